// The routines every window shares.
#include <QDir>
#include <gtest/gtest.h>

#include "ScriptedPrompt.h"
#include "TestDir.h"
#include "platform/Numbers.h"
#include "platform/SettingsStore.h"
#include "store/SharedRoutines.h"
#include "store/Table.h"

// RoundHalfUp and Num::roundHalfUp must agree on every case. Halves move toward positive infinity,
// so -2.5 gives -2 and -0.125 at two digits gives -0.12, while -2.51 still gives -3.
TEST(RoundHalfUp, HalvesGoTowardPositiveInfinity) {
  struct Case {
    double v;
    int digits;
    double expected;
  };
  const Case cases[] = {
      {2.5, 0, 3},          {-2.5, 0, -2},           {-2.51, 0, -3},    {0.125, 2, 0.13},
      {-0.125, 2, -0.12},   {12.345, 2, 12.35},      {-12.345, 2, -12.34}, {3.14159, 2, 3.14},
      {1.005, 2, 1},        {-2.45, 1, -2.5},        {1234.5, 0, 1235}, {0.5, 0, 1},
      {-0.5, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(RoundHalfUp(c.v, c.digits), c.expected) << c.v << " " << c.digits;
    EXPECT_DOUBLE_EQ(Num::roundHalfUp(c.v, c.digits), c.expected) << c.v << " " << c.digits;
  }
  EXPECT_DOUBLE_EQ(RoundHalfUp(QStringLiteral("12.5"), 0), 13);
  EXPECT_DOUBLE_EQ(RoundHalfUp(QStringLiteral("-2.5"), 0), -2);
  // The text form accepts only a whole number: text with trailing letters gives 0, just like text
  // with no digits at all.
  EXPECT_DOUBLE_EQ(RoundHalfUp(QStringLiteral("abc"), 0), 0);
  EXPECT_DOUBLE_EQ(RoundHalfUp(QStringLiteral("12abc"), 0), 0);
  // A digit count or result that cannot be handled gives 0 rather than an error.
  EXPECT_DOUBLE_EQ(RoundHalfUp(5.5, 32767), 0);  // digits + 1 beyond 16 bits
  EXPECT_DOUBLE_EQ(RoundHalfUp(1e308, 2), 0);    // no finite result
}

TEST(RoundHalfEven, ExactHalves) {
  // Unlike RoundHalfUp, exact halves go to the even neighbour, and -0.5 goes to 0.
  EXPECT_EQ(Num::roundHalfEven(50.5), 50);
  EXPECT_EQ(Num::roundHalfEven(51.5), 52);
  EXPECT_EQ(Num::roundHalfEven(-0.5), 0);
}

TEST(MaskPhoneNumber, Cases) {
  struct Case {
    const char* in;
    bool mask;
    const char* out;
  };
  const Case cases[] = {
      {"0912345678", true, "0912***678"},  {"09123456", true, "0912*456"},
      {"0912345", true, "0912345"},        {"  0912345  ", true, "0912345"},
      {"  0912345678 ", false, "0912345678"}, {"", true, ""},
      {"\t0912345678", true, "\t091****678"},  // only spaces are outer blanks
  };
  for (const Case& c : cases) {
    const QString in = QString::fromUtf8(c.in);
    const QString before = in;
    EXPECT_EQ(MaskPhoneNumber(in, c.mask), QString::fromUtf8(c.out)) << c.in;
    // The argument is left unchanged; only the returned copy is trimmed and masked.
    EXPECT_EQ(in, before);
  }
}

TEST(MaskPhoneNumber, ReadsTheSettingOnEveryCall) {
  const QString number = QStringLiteral(" 0912345678 ");
  // Removing the key first means the first call sees no value, which masks nothing.
  SettingsStore::remove(QStringLiteral("Setting"), QStringLiteral("MaskPhone"));
  EXPECT_EQ(MaskPhoneNumber(number), QStringLiteral("0912345678"));
  SettingsStore::setBool(QStringLiteral("Setting"), QStringLiteral("MaskPhone"), true);
  EXPECT_EQ(MaskPhoneNumber(number), QStringLiteral("0912***678"));
  // A value that is not a boolean counts as off. The key is removed at the end so other tests see
  // no leftover setting.
  SettingsStore::set(QStringLiteral("Setting"), QStringLiteral("MaskPhone"), QStringLiteral("abc"));
  EXPECT_EQ(MaskPhoneNumber(number), QStringLiteral("0912345678"));
  SettingsStore::remove(QStringLiteral("Setting"), QStringLiteral("MaskPhone"));
}

TEST(FirstLine, OnlyCrLfEndsTheLine) {
  EXPECT_EQ(FirstLine(QStringLiteral("甲\r\n乙")), QStringLiteral("甲"));
  EXPECT_EQ(FirstLine(QStringLiteral("\r\n乙")), QString());
  // A lone LF or CR does not end the line; only CRLF does.
  EXPECT_EQ(FirstLine(QStringLiteral("甲\n乙")), QStringLiteral("甲\n乙"));
  EXPECT_EQ(FirstLine(QStringLiteral("甲\r乙\r\n丙")), QStringLiteral("甲\r乙"));
  EXPECT_EQ(FirstLine(QString()), QString());
}

namespace {
Table products(std::initializer_list<std::pair<const char*, const char*>> rows) {
  Table t(ManufCell::Count);
  for (const auto& [name, category] : rows) {
    // append returns the new row number, which the category cell is then set on.
    const int r = t.append(QString::fromUtf8(name));
    t.setCell(r, ManufCell::ProductCategory, QString::fromUtf8(category));
  }
  return t;
}
}  // namespace

TEST(FindProductRow, ScanAndIndexAgree) {
  // Two rows share 筆/飾品, and the last row has an empty name and category.
  const Table manuf = products({{"筆", "文具"}, {"筆", "飾品"}, {"Pen", "文具"}, {"筆", "飾品"}, {"", ""}});
  const ProductIndex index(manuf);
  struct Case {
    const char* name;
    const char* category;
    int row;
  };
  // Row numbers count from 1, and 0 means no match; an exact match in both name and category is
  // required.
  const Case cases[] = {
      {"筆", "文具", 1}, {"筆", "飾品", 2},  // the first of two equal rows
      {"筆", "3C", 0},   {"pen", "文具", 0},  // letter case counts
      {"Pen", "文具", 3}, {"", "", 5},
  };
  for (const Case& c : cases) {
    const QString n = QString::fromUtf8(c.name), k = QString::fromUtf8(c.category);
    EXPECT_EQ(FindProductRow(manuf, n, k), c.row) << c.name << "/" << c.category;
    EXPECT_EQ(index.find(n, k), c.row) << c.name << "/" << c.category;
  }
  const Table empty(ManufCell::Count);
  EXPECT_EQ(FindProductRow(empty, QStringLiteral("筆"), QStringLiteral("文具")), 0);
  // An empty table gives 0 from both the scan and the index.
  EXPECT_EQ(ProductIndex(empty).find(QStringLiteral("筆"), QStringLiteral("文具")), 0);
}

TEST(OrderNumbers, ExistsAndNextFree) {
  Table order(OrderCell::Count);
  EXPECT_FALSE(OrderNumberExists(order, QStringLiteral("2612000001")));
  long long num = 1;
  // With no orders, the first number tried is free and num is left at it.
  EXPECT_EQ(NextFreeOrderNumber(order, QStringLiteral("2612"), num), QStringLiteral("2612000001"));
  EXPECT_EQ(num, 1);

  // 26120000030 has one digit too many, and 2611000003 has another prefix, so neither one takes
  // number 3.
  for (const char* no : {"2612000001", "2612000002", "2612000004", "26120000030", "2611000003"})
    order.append(QString::fromUtf8(no));
  EXPECT_TRUE(OrderNumberExists(order, QStringLiteral("2612000002")));
  EXPECT_FALSE(OrderNumberExists(order, QStringLiteral("261200000")));  // whole keys only
  num = 1;
  // The search starts at num, skips the numbers already taken and leaves num at the one it
  // returns.
  EXPECT_EQ(NextFreeOrderNumber(order, QStringLiteral("2612"), num), QStringLiteral("2612000003"));
  EXPECT_EQ(num, 3);
  // The counter is padded to six digits after the prefix. Wider counters are appended in full, as
  // 1234567 shows.
  EXPECT_EQ(OrderNumberText(QStringLiteral("2612"), 42), QStringLiteral("2612000042"));
  EXPECT_EQ(OrderNumberText(QStringLiteral("2612"), 1234567), QStringLiteral("26121234567"));
}

TEST(FolderExists, OnlyExistingFolders) {
  TestDir dir;
  dir.put(QStringLiteral("a.txt"), "x");
  EXPECT_TRUE(FolderExists(dir.path()));
  EXPECT_TRUE(FolderExists(dir.dir.path()));  // without the final "/"
  EXPECT_FALSE(FolderExists(dir.file(QStringLiteral("a.txt"))));
  EXPECT_FALSE(FolderExists(dir.file(QStringLiteral("missing"))));
  // A wildcard name is taken literally and matches no folder.
  EXPECT_FALSE(FolderExists(dir.file(QStringLiteral("*"))));
  EXPECT_FALSE(FolderExists(QString()));
}

TEST(BrowseForFolder, ChosenFolderOrEmpty) {
  ScriptedPrompt prompt;
  // An empty answer, as when the dialog is cancelled, gives an empty path.
  prompt.answerPath(QString());
  EXPECT_EQ(BrowseForFolder(prompt, QStringLiteral("選擇資料夾")), QString());
  prompt.answerPath(QStringLiteral("/home/賣家/資料庫/"));
  // A trailing slash is removed from the answer, except for the root itself.
  EXPECT_EQ(BrowseForFolder(prompt, QStringLiteral("選擇資料夾")), QStringLiteral("/home/賣家/資料庫"));
  prompt.answerPath(QStringLiteral("/"));
  EXPECT_EQ(BrowseForFolder(prompt, QStringLiteral("選擇資料夾")), QStringLiteral("/"));
  // A relative answer names a folder from the working folder, kept absolute.
  prompt.answerPath(QStringLiteral("./"));
  EXPECT_EQ(BrowseForFolder(prompt, QStringLiteral("選擇資料夾")), QDir::currentPath());
  ASSERT_EQ(prompt.shown.size(), 4u);
  // Each request is recorded as a folder dialog with the title it was given.
  EXPECT_EQ(prompt.shown[0].kind, QStringLiteral("folder"));
  EXPECT_EQ(prompt.shown[0].title, QStringLiteral("選擇資料夾"));
}
