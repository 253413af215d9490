// Settings files of a database: golden round trips, short, long, over-full
// and damaged files, the dialog's writers and the category lists inside the
// database save.
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include "ScopedSaveFaults.h"
#include "ScriptedPrompt.h"
#include "TestDir.h"
#include "store/DataStore.h"
#include "store/Progress.h"
#include "store/SaveTransaction.h"
#include "store/SettingsFiles.h"

using namespace SettingsFiles;

namespace {

// Golden reference folder; the trailing slash matters because golden() appends bare file names to
// it.
const QString kGolden = QStringLiteral(KESTRIN_TEST_DATA "/settings/golden/");

// Files only, sorted by name, so the list can be compared as a whole with TestDir::names() after
// writing.
QStringList goldenNames() { return QDir(kGolden).entryList(QDir::Files, QDir::Name); }

// A golden file that cannot be opened reads as empty bytes, so a missing reference fails the byte
// comparison instead of throwing.
QByteArray golden(const QString& name) {
  QFile f(kGolden + name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds file bytes as the readers expect them: every item ends with CRLF, including the last,
// then the text is encoded with big5. For example, {"a", "b"} gives "a\r\nb\r\n".
QByteArray lines(const QStringList& items) { return big5(items.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")); }

// Each test gets its own empty temporary folder, a Database pointed at it and a prompt that
// records every message instead of showing it.
struct SettingsTest : ::testing::Test {
  TestDir dir;
  Database db;
  ScriptedPrompt prompt;
  // Every Init and Close call reads and writes under DataBasePath, so pointing it at the temporary
  // folder keeps each test apart from the others.
  void SetUp() override { db.DataBasePath = dir.path(); }
  // Loads the settings files, the import profiles and the category lists in the order the test
  // expectations below assume.
  void loadAll() {
    SetInit(db, prompt);
    ImportInit(db, prompt);
    CateInit(db, prompt);
  }
  // The load message a reader shows for one damaged file; tests compare whole message lists
  // against it.
  QString only(const QString& name) { return QStringLiteral("載入 ") + name + QStringLiteral(" 發生錯誤!"); }
};

}  // namespace

TEST_F(SettingsTest, GoldenFolderLoadsAndEveryWriterGivesItsBytesBack) {
  // The golden folder holds one file of each kind; all of them are copied in before a single load.
  for (const QString& n : goldenNames()) dir.put(n, golden(n));
  loadAll();
  // Nothing in the golden set may trigger a message; on failure the recorded texts are printed
  // joined by "|".
  EXPECT_TRUE(prompt.shown.empty()) << prompt.texts().join(u'|').toStdString();

  const DatabaseSettings& s = db.settings;
  EXPECT_EQ(s.AddrTemplate, QStringLiteral("收件人：$Name\r\n地址：$Addr, 電話 $Tel"));
  EXPECT_EQ(s.AddrFileExt, QStringLiteral("htm"));
  EXPECT_EQ(s.NoteTitle, QStringLiteral("出貨明細"));
  EXPECT_EQ(s.NoteShopInfo, QStringLiteral("<b>青鳥小舖</b><br>\r\n電話 02-1234, 週一公休"));
  // Eighteen column flags, read from Shop2.kdt.
  const std::array<bool, 18> fields{true, true, false, true, false, true, false, true, true,
                                    false, true, false, true, false, true, false, true, true};
  EXPECT_EQ(s.NoteFields, fields);
  // Element 0 stays 0 here; Shop3.kdt supplies the column percentages that follow it.
  const std::array<int, 10> pct{0, 40, 10, 15, 5, 10, 5, 15, 0, 0};
  EXPECT_EQ(s.NoteColPct, pct);
  EXPECT_EQ(s.NoteShopPct, 45);
  EXPECT_EQ(s.NoteWidth, 700);
  EXPECT_EQ(s.NoteSeparators, 1);
  EXPECT_EQ(s.CarryList, QStringList({QStringLiteral("寄郵局"), QStringLiteral("7-11 取貨"), QStringLiteral("黑貓宅急便")}));
  // Import map lines fill nine fields per profile, so [1][1] is the first line and [3][9] is the
  // twenty-seventh. Quoted or comma-holding cells keep their text as it was read.
  EXPECT_EQ(s.ImportMap[1][1], QStringLiteral("姓名,收件人"));
  EXPECT_EQ(s.ImportMap[1][4], QStringLiteral("\"Email\""));
  EXPECT_EQ(s.ImportMap[2][1], QStringLiteral(" "));
  EXPECT_EQ(s.ImportMap[3][9], QStringLiteral("i"));
  EXPECT_EQ(s.ImportName[1], QStringLiteral("露天格式"));
  EXPECT_EQ(s.ImportName[3], QStringLiteral("蝦皮格式"));
  EXPECT_EQ(s.ProductCategories, QStringList({QStringLiteral("飾品"), QStringLiteral("文具"), QStringLiteral("3C, 周邊")}));
  EXPECT_EQ(s.CustomerCategories.size(), 2);
  EXPECT_EQ(s.ExpenseCategories.size(), 2);
  EXPECT_EQ(s.SupplierNames, QStringList({QStringLiteral("大盤商"), QStringLiteral("小工廠")}));
  EXPECT_EQ(s.SupplierDetails, QStringList({QStringLiteral("電話 02-2222\r\n聯絡人 王先生"), QString()}));

  // Write everything into an empty folder: the same bytes come out.
  TestDir out;
  // The writers take their target folder from DataBasePath, so redirecting it sends every write
  // into the empty folder.
  db.DataBasePath = out.path();
  EXPECT_TRUE(AddrClose(db, prompt));
  // Shop files 0 to 6 each have their own writer, selected by number.
  for (int n = 0; n <= 6; ++n) EXPECT_TRUE(ShopClose(n, db, prompt));
  EXPECT_TRUE(CarryClose(db, prompt));
  EXPECT_TRUE(ImportClose(db, prompt));
  // CateClose writes only while SaveOK is set (see CateCloseStopsAtTheFirstFailedFile), so it is
  // raised first.
  db.SaveOK = true;
  // CateClose stages its files in the transaction, and nothing appears in the folder until commit.
  SaveTransaction t(out.path());
  ASSERT_TRUE(CateClose(db, t));
  ASSERT_TRUE(t.commit());
  EXPECT_TRUE(prompt.shown.empty());
  // The same set of names as the golden folder, so no writer may leave an extra or temporary file
  // behind.
  EXPECT_EQ(out.names(), goldenNames());
  for (const QString& n : goldenNames()) EXPECT_EQ(out.get(n), golden(n)) << n.toStdString();
}

TEST_F(SettingsTest, EmptyFolderGivesDefaultsAndWritesOnlyImportKdt) {
  // Values that differ from the defaults are planted first. If the loaders only filled in what
  // they found, these would survive.
  db.settings.CarryList.clear();  // something left from a database loaded before
  db.settings.NoteFields.fill(true);
  db.settings.ProductCategories << QStringLiteral("舊分類");
  loadAll();
  EXPECT_TRUE(prompt.shown.empty());
  const DatabaseSettings d;
  const DatabaseSettings& s = db.settings;
  EXPECT_EQ(s.NoteFields, d.NoteFields);
  // A missing Carry.kdt gives five default shipping methods.
  EXPECT_EQ(s.CarryList.size(), 5);
  EXPECT_TRUE(s.ProductCategories.isEmpty());
  EXPECT_EQ(s.SupplierNames, QStringList{QStringLiteral("廠商1")});
  EXPECT_EQ(s.AddrTemplate, QStringLiteral("姓名：$Name  電話：$Tel\r\n住址：$Addr"));
  EXPECT_EQ(s.NoteColPct, d.NoteColPct);
  // Loading from an empty folder creates only Import.kdt; every other missing file just leaves
  // defaults in memory.
  EXPECT_EQ(dir.names(), QStringList{QStringLiteral("Import.kdt")});
  QStringList expected;
  for (int i = 1; i <= 27; ++i) expected << (i == 10 ? QStringLiteral(" ") : QString());
  expected << QStringLiteral("-自訂1-") << QStringLiteral("-自訂2-") << QStringLiteral("-自訂3-");
  EXPECT_EQ(dir.get(QStringLiteral("Import.kdt")), lines(expected));
}

TEST_F(SettingsTest, FilesAreFoundWhateverTheirLetterCase) {
  // Both names differ only in letter case from those the loaders use, and both are found.
  dir.put(QStringLiteral("CATE1.KDT"), lines({QStringLiteral("\"飾品\"")}));
  dir.put(QStringLiteral("shop4.kdt"), lines({QStringLiteral("\"30\"")}));
  loadAll();
  EXPECT_EQ(db.settings.ProductCategories, QStringList{QStringLiteral("飾品")});
  EXPECT_EQ(db.settings.NoteShopPct, 30);
}

TEST_F(SettingsTest, AddrWithOnlyTheTemplateKeepsTxt) {
  // One quoted value with an embedded CRLF: the template keeps its line break and the extension
  // keeps its default.
  dir.put(QStringLiteral("Addr.kdt"), big5(QStringLiteral("\"$Name\r\n$Addr\"\r\n")));
  AddrInit(db, prompt);
  EXPECT_EQ(db.settings.AddrTemplate, QStringLiteral("$Name\r\n$Addr"));
  EXPECT_EQ(db.settings.AddrFileExt, QStringLiteral("txt"));
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(SettingsTest, ShopSwitchesLongAndShortFiles) {
  QStringList twenty;
  // Odd positions hold #TRUE#, so field i comes back true exactly when i is odd.
  for (int i = 0; i < 20; ++i) twenty << (i % 2 ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#"));
  dir.put(QStringLiteral("Shop2.kdt"), lines(twenty));
  ShopInit(2, db, prompt);
  for (size_t i = 0; i < 18; ++i) EXPECT_EQ(db.settings.NoteFields[i], i % 2 == 1) << i;
  // The two values after the eighteenth are not read: the file is read only
  // in part, so its original is kept before the settings dialog replaces it.
  EXPECT_EQ(prompt.texts(), QStringList{only(QStringLiteral("Shop2.kdt"))});
  // The name is recorded in damagedFiles so that a later writer sets the original aside before
  // replacing it.
  EXPECT_EQ(db.damagedFiles, QStringList{QStringLiteral("Shop2.kdt")});
  prompt.clear();
  db.damagedFiles.clear();

  // Five values: the rest take their defaults, never what the database
  // loaded before had.
  db.settings.NoteFields.fill(true);
  // Only the first five flags are in the file; a short file is not counted as damaged.
  dir.put(QStringLiteral("Shop2.kdt"), lines(twenty.mid(0, 5)));
  ShopInit(2, db, prompt);
  const DatabaseSettings d;
  // Positions 0 to 4 come from the file, and every later position matches a fresh
  // DatabaseSettings, not the true values planted just before.
  for (size_t i = 0; i < 18; ++i) EXPECT_EQ(db.settings.NoteFields[i], i < 5 ? i % 2 == 1 : d.NoteFields[i]) << i;
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_TRUE(db.damagedFiles.isEmpty());
}

TEST_F(SettingsTest, ShopNumbersRoundHalfToEvenAndRefuseOutOfRange) {
  // n picks Shop4, Shop5 or Shop6 and the field that file fills; error says whether the load
  // message must appear.
  struct Case {
    int n;
    const char* text;
    int expected;
    bool error;
  };
  // Exact halves round to even: 50.5 gives 50 and 51.5 gives 52. Text without a number gives 0,
  // while a number out of range, or no value at all, gives the field's default (50, 650 or 0 in
  // these cases), and either way the message is shown.
  const Case cases[] = {
      {4, "\"abc\"", 0, true},    {4, "\"\"", 0, true},  // no number: 0, and the file is kept       {4, "\"300\"", 50, true},
      {4, "\"50.5\"", 50, false}, {4, "\"51.5\"", 52, false},  {4, "\"-1\"", 50, true},
      {5, "\"-40000\"", 650, true}, {5, "\"-120\"", -120, false}, {6, "\"1\"", 1, false},
      {6, "\"256\"", 0, true},    {4, "", 50, true},  // an empty file holds no value
  };
  for (const Case& c : cases) {
    prompt.clear();
    db.damagedFiles.clear();
    // shopFile(n) gives the file name for shop setting n. The text goes in without a line end, so
    // a value needs no CRLF after it.
    dir.put(shopFile(c.n), big5(QString::fromUtf8(c.text)));
    ShopInit(c.n, db, prompt);
    // Shop4 fills NoteShopPct, Shop5 fills NoteWidth, and Shop6 fills NoteSeparators.
    const int got = c.n == 4 ? db.settings.NoteShopPct : c.n == 5 ? db.settings.NoteWidth : db.settings.NoteSeparators;
    EXPECT_EQ(got, c.expected) << c.n << " " << c.text;
    EXPECT_EQ(prompt.texts(), c.error ? QStringList{only(shopFile(c.n))} : QStringList()) << c.text;
    if (c.error) {
      // Load errors use the exclamation icon, unlike the lapsed backup notice below.
      EXPECT_EQ(prompt.shown.at(0).icon, Prompt::Icon::Exclamation);
    }
  }
}

TEST_F(SettingsTest, ShopPercentsShortBadAndOutOfRange) {
  // Three unquoted numbers fill elements 1 to 3: 12.5 rounds to 12 and 13.5 to 14 (half to even).
  // Element 0 and elements 4 to 9 take their defaults, replacing all the 99s.
  dir.put(QStringLiteral("Shop3.kdt"), lines({QStringLiteral("12.5"), QStringLiteral("13.5"), QStringLiteral("7")}));
  db.settings.NoteColPct.fill(99);
  ShopInit(3, db, prompt);
  const std::array<int, 10> shortFile{0, 12, 14, 7, 0, 10, 0, 15, 0, 0};
  EXPECT_EQ(db.settings.NoteColPct, shortFile);
  EXPECT_TRUE(prompt.shown.empty());

  const DatabaseSettings d;
  // One bad line anywhere throws away the whole file, including the good 40 before it: text, a
  // value out of range, and a flag where a number belongs.
  for (const char* bad : {"40\r\nabc\r\n", "40\r\n300\r\n", "40\r\n#TRUE#\r\n"}) {
    prompt.clear();
    dir.put(QStringLiteral("Shop3.kdt"), QByteArray(bad));
    ShopInit(3, db, prompt);
    EXPECT_EQ(db.settings.NoteColPct, d.NoteColPct) << bad;  // all nine defaults
    EXPECT_EQ(prompt.texts(), QStringList{only(QStringLiteral("Shop3.kdt"))});
  }
  prompt.clear();
  // A flag file with one value that is neither #TRUE# nor #FALSE# likewise falls back to all
  // defaults, not only from the bad line on.
  dir.put(QStringLiteral("Shop2.kdt"), QByteArray("#TRUE#\r\n#TRUE#\r\nyes\r\n"));
  db.settings.NoteFields.fill(true);
  ShopInit(2, db, prompt);
  EXPECT_EQ(db.settings.NoteFields, d.NoteFields);
  EXPECT_EQ(prompt.texts(), QStringList{only(QStringLiteral("Shop2.kdt"))});
}

TEST_F(SettingsTest, CarryFileCases) {
  // Bare lines are split at commas and trimmed of outer spaces, so two lines give three methods.
  dir.put(QStringLiteral("Carry.kdt"), big5(QStringLiteral("寄郵局,寄宅配\r\n  面交  \r\n")));
  CarryInit(db, prompt);
  EXPECT_EQ(db.settings.CarryList,
            QStringList({QStringLiteral("寄郵局"), QStringLiteral("寄宅配"), QStringLiteral("面交")}));

  // An empty file is a valid empty list, and only a missing file brings the defaults.
  dir.put(QStringLiteral("Carry.kdt"), QByteArray());
  CarryInit(db, prompt);
  EXPECT_TRUE(db.settings.CarryList.isEmpty());  // the defaults come only for a missing file
  EXPECT_TRUE(prompt.shown.empty());

  // A quoted method holding a comma is read as one, but the writer could
  // not give it back: the file is kept before the settings dialog rewrites it.
  dir.put(QStringLiteral("Carry.kdt"), big5(QStringLiteral("\"寄郵局,快遞\"\r\n面交\r\n")));
  // The quoted comma survives the read. The file is still marked damaged because the writer
  // removes commas (see WrittenTextsReadBackWhole).
  CarryInit(db, prompt);
  EXPECT_EQ(db.settings.CarryList, QStringList({QStringLiteral("寄郵局,快遞"), QStringLiteral("面交")}));
  EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("載入 Carry 檔案發生錯誤!")});
  EXPECT_EQ(db.damagedFiles, QStringList{QStringLiteral("Carry.kdt")});
  prompt.clear();
  db.damagedFiles.clear();

  // 51 methods: the 50 that fit stay (not the defaults), the message is
  // shown and the original is kept before anything replaces it.
  QStringList many;
  // One method more than the 50 the list holds.
  for (int i = 1; i <= 51; ++i) many << QStringLiteral("方式%1").arg(i);
  dir.put(QStringLiteral("Carry.kdt"), lines(many));
  CarryInit(db, prompt);
  EXPECT_EQ(db.settings.CarryList, many.mid(0, 50));
  EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("載入 Carry 檔案發生錯誤!")});
  EXPECT_EQ(db.damagedFiles, QStringList{QStringLiteral("Carry.kdt")});

  // The settings dialog's writer keeps the original beside the file first.
  prompt.clear();
  // The writer first renames the marked original to a name starting with Carry.kdt.damaged-,
  // reports that name once and clears the mark, then writes the list it holds.
  ASSERT_TRUE(CarryClose(db, prompt));
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_TRUE(prompt.shown[0].text.contains(QStringLiteral("Carry.kdt.damaged-")));
  EXPECT_TRUE(db.damagedFiles.isEmpty());
  QString kept;
  // The suffix after .damaged- is not fixed, so the kept copy is found by its prefix.
  for (const QString& n : dir.names()) {
    if (n.startsWith(QStringLiteral("Carry.kdt.damaged-"))) kept = n;
  }
  ASSERT_FALSE(kept.isEmpty());
  // The kept copy is byte for byte the over-full original; the new file holds only the first 50
  // methods.
  EXPECT_EQ(dir.get(kept), lines(many));
  EXPECT_EQ(dir.get(QStringLiteral("Carry.kdt")), lines(many.mid(0, 50)));
}

TEST_F(SettingsTest, ImportShortFiles) {
  QStringList l27;
  // Exactly the 27 map lines with no names, which counts as a complete map.
  for (int i = 1; i <= 27; ++i) l27 << QStringLiteral("k%1").arg(i);
  dir.put(QStringLiteral("Import.kdt"), lines(l27));
  ImportInit(db, prompt);
  EXPECT_EQ(db.settings.ImportMap[3][9], QStringLiteral("k27"));
  // With the name lines missing, the names become -1-, -2- and -3-, unlike the -自訂n- names written
  // when the file does not exist at all.
  EXPECT_EQ(db.settings.ImportName[1], QStringLiteral("-1-"));
  EXPECT_EQ(db.settings.ImportName[2], QStringLiteral("-2-"));
  EXPECT_EQ(db.settings.ImportName[3], QStringLiteral("-3-"));

  dir.put(QStringLiteral("Import.kdt"), lines(l27.mid(0, 12)));
  ImportInit(db, prompt);
  const auto& m = db.settings.ImportMap;
  EXPECT_EQ(m[1][1], QStringLiteral("k1"));
  EXPECT_EQ(m[1][9], QStringLiteral("k9"));
  EXPECT_EQ(m[2][1], QStringLiteral("k10"));
  EXPECT_EQ(m[2][3], QStringLiteral("k12"));
  EXPECT_EQ(m[2][4], QString());
  EXPECT_EQ(m[3][1], QString());
  EXPECT_EQ(db.settings.ImportName[3], QStringLiteral("-3-"));
  EXPECT_TRUE(prompt.shown.empty());
  // Reading a short file shows no message and never rewrites it, unlike the missing-file case.
  EXPECT_EQ(dir.get(QStringLiteral("Import.kdt")), lines(l27.mid(0, 12)));  // read, never rewritten
}

TEST_F(SettingsTest, CategoryCapacitiesAndOverFullLists) {
  QStringList cats;
  // 2001 quoted entries are built once; slices of it test each list's capacity.
  for (int i = 1; i <= 2001; ++i) cats << QStringLiteral("\"分類%1\"").arg(i);
  dir.put(QStringLiteral("Cate1.kdt"), lines(cats.mid(0, 2000)));
  CateInit(1, db, prompt);
  EXPECT_EQ(db.settings.ProductCategories.size(), 2000);
  EXPECT_TRUE(prompt.shown.empty());

  // One more: the 2000 that fit are kept, never an empty list.
  dir.put(QStringLiteral("Cate1.kdt"), lines(cats));
  // The overflow keeps the first 2000, marks the file and shows the message.
  CateInit(1, db, prompt);
  EXPECT_EQ(db.settings.ProductCategories.size(), 2000);
  EXPECT_EQ(db.settings.ProductCategories.last(), QStringLiteral("分類2000"));
  EXPECT_EQ(prompt.texts(), QStringList{only(QStringLiteral("Cate1.kdt"))});
  EXPECT_EQ(db.damagedFiles, QStringList{QStringLiteral("Cate1.kdt")});

  prompt.clear();
  // Customer categories hold 200, and the 201st entry makes the file damaged.
  dir.put(QStringLiteral("Cate2.kdt"), lines(cats.mid(0, 201)));
  CateInit(2, db, prompt);
  EXPECT_EQ(db.settings.CustomerCategories.size(), 200);
  dir.put(QStringLiteral("Cate3.kdt"), lines(cats.mid(0, 501)));
  // Expense categories hold 500. The messages from both loads pile up in order because the prompt
  // was not cleared in between.
  CateInit(3, db, prompt);
  EXPECT_EQ(db.settings.ExpenseCategories.size(), 500);
  EXPECT_EQ(prompt.texts(), QStringList({only(QStringLiteral("Cate2.kdt")), only(QStringLiteral("Cate3.kdt"))}));

  prompt.clear();
  // An empty category file gives an empty list without a message.
  dir.put(QStringLiteral("Cate2.kdt"), QByteArray());
  CateInit(2, db, prompt);
  EXPECT_TRUE(db.settings.CustomerCategories.isEmpty());
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(SettingsTest, SupplierFileCases) {
  // Each supplier line is "name","details". The second line has only a name.
  dir.put(QStringLiteral("Cate4.kdt"), big5(QStringLiteral("\"甲\",\"電話1\"\r\n\"乙\"\r\n")));
  CateInit(4, db, prompt);
  EXPECT_EQ(db.settings.SupplierNames, QStringList{QStringLiteral("甲")});  // a name without details is dropped
  EXPECT_EQ(db.settings.SupplierDetails, QStringList{QStringLiteral("電話1")});
  // ... and the file, read only in part, is kept before it is rewritten.
  EXPECT_EQ(prompt.texts(), QStringList{only(QStringLiteral("Cate4.kdt"))});
  EXPECT_EQ(db.damagedFiles, QStringList{QStringLiteral("Cate4.kdt")});
  prompt.clear();

  dir.put(QStringLiteral("Cate4.kdt"), QByteArray());
  CateInit(4, db, prompt);
  EXPECT_TRUE(db.settings.SupplierNames.isEmpty());
  EXPECT_TRUE(prompt.shown.empty());

  QStringList many;
  // Each line has a name and an empty quoted details field, so every line is a full pair and only
  // the count overflows.
  for (int i = 1; i <= 501; ++i) many << QStringLiteral("\"廠商%1\",\"\"").arg(i);
  dir.put(QStringLiteral("Cate4.kdt"), lines(many));
  CateInit(4, db, prompt);
  // Names and details stay the same length; the 501st pair is dropped from both.
  EXPECT_EQ(db.settings.SupplierNames.size(), 500);
  EXPECT_EQ(db.settings.SupplierDetails.size(), 500);
  EXPECT_EQ(prompt.texts(), QStringList{only(QStringLiteral("Cate4.kdt"))});
}

TEST_F(SettingsTest, DamagedBytesKeepTheEntriesReadAndMarkTheFile) {
  // Two good entries followed by a quoted entry holding bytes that decode to no character.
  QByteArray bytes = big5(QStringLiteral("\"運費\"\r\n\"包材\"\r\n\"")) + QByteArray("\xa1\x30") + QByteArray("\"\r\n");
  dir.put(QStringLiteral("Cate3.kdt"), bytes);
  CateInit(3, db, prompt);
  // Only the first two entries are pinned; what the bad entry becomes is checked in
  // SettingsDamagedFiles.
  ASSERT_GE(db.settings.ExpenseCategories.size(), 2);
  EXPECT_EQ(db.settings.ExpenseCategories.mid(0, 2), QStringList({QStringLiteral("運費"), QStringLiteral("包材")}));
  EXPECT_EQ(prompt.texts(), QStringList{only(QStringLiteral("Cate3.kdt"))});
  EXPECT_EQ(db.damagedFiles, QStringList{QStringLiteral("Cate3.kdt")});

  // A file cut inside a quoted entry: the entries before it stay.
  prompt.clear();
  // The second entry opens a quote and the file ends before it closes.
  dir.put(QStringLiteral("Cate1.kdt"), big5(QStringLiteral("\"飾品\"\r\n\"文")));
  CateInit(1, db, prompt);
  EXPECT_EQ(db.settings.ProductCategories, QStringList{QStringLiteral("飾品")});
  EXPECT_EQ(prompt.texts(), QStringList{only(QStringLiteral("Cate1.kdt"))});

  // Fixed-layout files fall back to their defaults.
  prompt.clear();
  // A single-value Shop file with undecodable bytes is not partly kept; the title takes its
  // default.
  dir.put(QStringLiteral("Shop0.kdt"), QByteArray("\"\xa1\x30\"\r\n"));
  ShopInit(0, db, prompt);
  EXPECT_EQ(db.settings.NoteTitle, QStringLiteral("出貨單"));
  EXPECT_EQ(prompt.texts(), QStringList{only(QStringLiteral("Shop0.kdt"))});
}

TEST_F(SettingsTest, LapsedAutoBackupFolderIsToldOnceAndSetAside) {
  TestDir backup;
  // The path is quoted on one line with CRLF, as the reader expects.
  dir.put(QStringLiteral("AutoBackup.kdt"), big5(QStringLiteral("\"") + backup.path() + QStringLiteral("\"\r\n")));
  AutoBackupInit(db, prompt);
  EXPECT_EQ(db.settings.AutoBackupPath, backup.path());
  EXPECT_TRUE(prompt.shown.empty());

  // Appending to the temporary folder's path names a folder that does not exist.
  const QString gone = backup.path() + QStringLiteral("已刪除");
  dir.put(QStringLiteral("AutoBackup.kdt"), big5(QStringLiteral("\"") + gone + QStringLiteral("\"\r\n")));
  // Pre-existing content in AutoBackup.123 shows that setting the file aside replaces it.
  dir.put(QStringLiteral("AutoBackup.123"), QByteArray("older"));
  AutoBackupInit(db, prompt);
  EXPECT_TRUE(db.settings.AutoBackupPath.isEmpty());
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text,
            QStringLiteral("您所指定的自動備份路徑已失效，請重新設定路徑:\r\n\r\n設定(S) -> 設定自動備份的儲存路徑(A)"));
  // This notice has no icon, unlike the load errors.
  EXPECT_EQ(prompt.shown[0].icon, Prompt::Icon::None);
  // AutoBackup.kdt is renamed to AutoBackup.123, so its bytes now sit there and the next load
  // finds no file.
  EXPECT_FALSE(dir.has(QStringLiteral("AutoBackup.kdt")));
  EXPECT_EQ(dir.get(QStringLiteral("AutoBackup.123")), big5(QStringLiteral("\"") + gone + QStringLiteral("\"\r\n")));

  // Loading again shows nothing: the file is gone.
  prompt.clear();
  AutoBackupInit(db, prompt);
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(SettingsTest, DialogWritersReportFailuresAndChangeNothing) {
  // failAfterBytes(0) makes the next write fail before any byte is written, and -1 lifts the
  // fault; the scope object ends any fault left set.
  ScopedSaveFaults faults;
  dir.put(QStringLiteral("Addr.kdt"), QByteArray("\"old\",\"txt\"\r\n"));
  db.settings.AddrTemplate = QStringLiteral("new");
  faults.failAfterBytes(0);
  EXPECT_FALSE(AddrClose(db, prompt));
  faults.failAfterBytes(-1);
  EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("儲存 Addr.kdt 發生錯誤!")});
  // The failed write leaves the old file exactly as it was.
  EXPECT_EQ(dir.get(QStringLiteral("Addr.kdt")), QByteArray("\"old\",\"txt\"\r\n"));

  prompt.clear();
  // A percentage of 300 is out of range, so ShopClose reports a failure and writes no file at all.
  db.settings.NoteColPct[4] = 300;
  EXPECT_FALSE(ShopClose(3, db, prompt));
  EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("儲存 Shop3.kdt 發生錯誤!")});
  EXPECT_FALSE(dir.has(QStringLiteral("Shop3.kdt")));
  // percentOfCell ignores a trailing % and rounds halves to even: 12.5 gives 12 and 13.5 gives 14.
  EXPECT_EQ(percentOfCell(QStringLiteral("12.5%")), 12);
  EXPECT_EQ(percentOfCell(QStringLiteral("13.5")), 14);

  // 51 methods: 50 are written, then the failure is reported.
  prompt.clear();
  db.settings.CarryList.clear();
  // One method over the limit.
  for (int i = 1; i <= 51; ++i) db.settings.CarryList << QStringLiteral("m%1").arg(i);
  EXPECT_FALSE(CarryClose(db, prompt));
  EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("儲存 Carry.kdt 發生錯誤!")});
  // The writer cuts the list to 50 in memory and writes those, yet still returns false and
  // reports. Reading the file back confirms it holds the 50.
  EXPECT_EQ(db.settings.CarryList.size(), 50);
  CarryInit(db, prompt);
  EXPECT_EQ(db.settings.CarryList.size(), 50);
}

TEST_F(SettingsTest, WrittenTextsReadBackWhole) {
  // Written values are quoted, so an inner double quote cannot be written as it is.
  db.settings.NoteTitle = QStringLiteral("出貨單 \"特價\"");
  db.settings.CarryList = {QStringLiteral("寄郵局,快遞"), QStringLiteral("  面交 ")};
  ASSERT_TRUE(ShopClose(0, db, prompt));
  ASSERT_TRUE(CarryClose(db, prompt));
  // ShopClose changes the setting in memory too, turning double quotes into single ones.
  EXPECT_EQ(db.settings.NoteTitle, QStringLiteral("出貨單 '特價'"));
  // Resetting first ensures the checks below see what was read from the files, not what was left
  // in memory.
  db.settings.reset();
  ShopInit(0, db, prompt);
  CarryInit(db, prompt);
  EXPECT_EQ(db.settings.NoteTitle, QStringLiteral("出貨單 '特價'"));
  // Commas are dropped from a method, and outer blanks are trimmed, so each one reads back as a
  // single entry.
  EXPECT_EQ(db.settings.CarryList, QStringList({QStringLiteral("寄郵局快遞"), QStringLiteral("面交")}));

  // Category entries are written without their outer blanks.
  db.settings.ProductCategories = {QStringLiteral("  飾品 ")};
  db.settings.SupplierNames = {QStringLiteral(" 甲 ")};
  db.settings.SupplierDetails = {QStringLiteral(" 電話 ")};
  // cateText builds a category file's text, quoting each entry after trimming its outer blanks.
  EXPECT_EQ(cateText(1, db.settings), QStringLiteral("\"飾品\"\r\n"));
  EXPECT_EQ(cateText(4, db.settings), QStringLiteral("\"甲\",\"電話\"\r\n"));
}

// A damaged settings file is reported and kept aside once. What the writers
// then make of the values read loads again without a report, so the next
// start keeps no second copy: bytes that were no character come back as
// "?", as in the table files; a line break a quoted value held stays where
// the value is quoted and goes where it is a bare line (a shipping method
// split by it would be a method too many for a full list). The other values
// stay as they were.
TEST(SettingsDamagedFiles, WrittenBackTheyLoadAgainQuietly) {
  // 47 plus the three quoted methods of the second case make 50.
  QStringList methods;  // 50 methods in all, the most Carry.kdt holds
  for (int i = 1; i <= 47; ++i) methods << QStringLiteral("方式%1").arg(i);
  QStringList importLines;
  for (int i = 1; i <= 30; ++i) importLines << QStringLiteral("欄%1").arg(i);
  struct Case {
    const char* what;
    QString name;
    QByteArray bytes;
    // Runs against the settings of the second, quiet load, after the writers have rewritten the
    // file.
    std::function<void(const DatabaseSettings&)> check;  // the values loaded again
  };
  const std::vector<Case> cases = {
      {"shipping methods with bytes that are no character", QStringLiteral("Carry.kdt"),
       big5(QStringLiteral("寄郵局\r\n")) + "\xa3\xc0" + big5(QStringLiteral("面交\r\n")) + "\x81\r\n" +
           big5(QStringLiteral("寄宅配")) + "\xa4",  // a lone lead byte at the very end is dropped
       [](const DatabaseSettings& s) {
         // Each undecodable pair becomes "?", so the byte pair on the second line shows up in
         // front of 面交 and the lone byte after it stands alone.
         EXPECT_EQ(s.CarryList, QStringList({QStringLiteral("寄郵局"), QStringLiteral("?面交"), QStringLiteral("?"),
                                             QStringLiteral("寄宅配")}));
       }},
      {"a full list of shipping methods with line breaks inside quotes", QStringLiteral("Carry.kdt"),
       big5(QStringLiteral("\"寄郵局\r\n快遞\"\r\n\"貨\n運\"\r\n\"7-11\r取貨\"\r\n")) + lines(methods),
       [methods](const DatabaseSettings& s) {
         EXPECT_EQ(s.CarryList, QStringList({QStringLiteral("寄郵局快遞"), QStringLiteral("貨運"), QStringLiteral("7-11取貨")}) +
                                    methods);
       }},
      {"import profiles with bytes that are no character", QStringLiteral("Import.kdt"),
       QByteArray("\xa3\xc0") + lines(importLines),
       [importLines](const DatabaseSettings& s) {
         EXPECT_EQ(s.ImportMap[1][1], QStringLiteral("?欄1"));
         EXPECT_EQ(s.ImportMap[3][9], importLines[26]);
         EXPECT_EQ(s.ImportName[3], importLines[29]);
       }},
      {"suppliers with bytes that are no character and a line break inside quotes", QStringLiteral("Cate4.kdt"),
       big5(QStringLiteral("\"大盤商")) + "\xa3\xc0" + big5(QStringLiteral("\",\"電話\r\n王先生\"\r\n\"小工廠\",\"\"\r\n")),
       [](const DatabaseSettings& s) {
         EXPECT_EQ(s.SupplierNames, QStringList({QStringLiteral("大盤商?"), QStringLiteral("小工廠")}));
         EXPECT_EQ(s.SupplierDetails, QStringList({QStringLiteral("電話\r\n王先生"), QString()}));
       }},
  };
  SilentProgress progress;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDir dir;
    dir.put(c.name, c.bytes);
    Database db;
    db.DataBasePath = dir.path();
    ScriptedPrompt prompt;
    // A full database load, running every settings reader alongside the table files.
    DataStore store(db, prompt, progress);
    store.loadDatabase();
    EXPECT_EQ(prompt.shown.size(), 1u);  // the load's message
    EXPECT_EQ(db.damagedFiles, QStringList{c.name});

    // The writers the program runs: the settings dialog, the import-profile
    // dialog, the database save (the category lists).
    DatabaseSettings next = db.settings;
    ASSERT_TRUE(SetClose(db, next, prompt));
    db.settings = next;
    ASSERT_TRUE(ImportClose(db, prompt));
    // The database save writes the category lists, setting aside a marked Cate4.kdt just as the
    // dialog writers do.
    ASSERT_TRUE(store.DataBaseSave());
    QStringList kept;
    for (const QString& n : dir.names())
      if (n.startsWith(c.name + QStringLiteral(".damaged-"))) kept << n;
    // The three writers together set the original aside exactly once.
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(dir.get(kept[0]), c.bytes);

    Database again;
    again.DataBasePath = dir.path();
    ScriptedPrompt quiet;
    DataStore second(again, quiet, progress);
    second.loadDatabase();
    // If a rewritten file were still damaged, this second load would show a message and mark it
    // again.
    EXPECT_TRUE(quiet.shown.empty()) << quiet.texts().join(u'|').toStdString();
    EXPECT_TRUE(again.damagedFiles.isEmpty());
    c.check(again.settings);
  }

  // A profile line holding a line break stays one line of Import.kdt.
  DatabaseSettings s;
  // The CRLF inside the value is dropped, not written, so it cannot split the line.
  s.ImportMap[1][1] = QStringLiteral("姓名\r\n收件人");
  const QString text = importText(s);
  // 30 lines, each ending in CRLF, means 30 of each character; the value's own break adds none.
  EXPECT_EQ(text.count(u'\n'), 30);
  EXPECT_EQ(text.count(u'\r'), 30);
  EXPECT_TRUE(text.startsWith(QStringLiteral("姓名收件人\r\n")));
}

TEST_F(SettingsTest, CateCloseStopsAtTheFirstFailedFile) {
  ScopedSaveFaults faults;
  db.SaveOK = true;
  db.settings.ProductCategories = {QStringLiteral("飾品")};
  // The first write fails after three bytes.
  faults.failAfterBytes(3);
  SaveTransaction t(dir.path());
  EXPECT_FALSE(CateClose(db, t));
  faults.failAfterBytes(-1);
  // A failed file also clears SaveOK, which makes any later writer in the same save skip its work.
  EXPECT_FALSE(db.SaveOK);
  // Discarding the transaction leaves the folder as it was, with no partial or staged file.
  t.discard();
  EXPECT_TRUE(dir.names().isEmpty());

  db.SaveOK = false;  // an earlier writer failed: nothing is written
  SaveTransaction t2(dir.path());
  EXPECT_FALSE(CateClose(db, t2));
  // With SaveOK already false, nothing is staged at all.
  EXPECT_TRUE(t2.empty());
}

// The category lists survive a load and a save of the whole database, and
// an over-full list file is kept beside the one the save writes.
TEST_F(SettingsTest, DataStoreLoadAndSaveKeepTheCategoryLists) {
  // All four golden category files go in, then Cate2.kdt is replaced with 201 entries.
  for (int n = 1; n <= 4; ++n) dir.put(cateFile(n), golden(cateFile(n)));
  QStringList over;
  for (int i = 1; i <= 201; ++i) over << QStringLiteral("\"站%1\"").arg(i);
  dir.put(QStringLiteral("Cate2.kdt"), lines(over));
  SilentProgress progress;
  {
    DataStore store(db, prompt, progress);
    store.loadDatabase();
    EXPECT_EQ(prompt.texts(), QStringList{only(QStringLiteral("Cate2.kdt"))});
    prompt.clear();
    // The damaged copy is set aside and reported during this save, not during the load.
    ASSERT_TRUE(store.DataBaseSave());
  }
  // The untouched lists come out byte for byte the same as the golden files.
  for (int n : {1, 3, 4}) EXPECT_EQ(dir.get(cateFile(n)), golden(cateFile(n))) << n;
  // Cate2.kdt now holds the 200 entries that fit.
  EXPECT_EQ(dir.get(QStringLiteral("Cate2.kdt")), lines(over.mid(0, 200)));
  ASSERT_EQ(prompt.shown.size(), 1u);  // told once, at the first save
  EXPECT_TRUE(prompt.shown[0].text.contains(QStringLiteral("Cate2.kdt.damaged-")));
  bool kept = false;
  for (const QString& name : dir.names()) {
    if (name.startsWith(QStringLiteral("Cate2.kdt.damaged-"))) kept = dir.get(name) == lines(over);
  }
  EXPECT_TRUE(kept);

  // Loaded again, the lists come back as saved.
  Database again;
  again.DataBasePath = dir.path();
  prompt.clear();
  DataStore store(again, prompt, progress);
  store.loadDatabase();
  // The rewritten Cate2.kdt fits its capacity, so a second load shows no message.
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_EQ(again.settings.ProductCategories, db.settings.ProductCategories);
  EXPECT_EQ(again.settings.CustomerCategories.size(), 200);
  EXPECT_EQ(again.settings.SupplierDetails, db.settings.SupplierDetails);
}
