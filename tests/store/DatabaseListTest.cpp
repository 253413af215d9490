// List.dat and the order-number counter Num.kdt.
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ScriptedPrompt.h"
#include "TestDir.h"
#include "Watchdog.h"
#include "store/DataStore.h"
#include "store/Database.h"
#include "store/DatabaseList.h"
#include "store/Progress.h"

namespace {

// The separator between a database's name and its folder in each List.dat entry; nameOf and
// folderOf split an entry at it.
const QChar k1(1);

// With no List.dat, DataBaseInit builds one entry (the default name, k1, then AppPath), writes it
// as Big5 ending in CRLF, and shows no prompt.
TEST(DatabaseList, MissingFileIsCreatedWithTheDefaultEntry) {
  TestDir d;
  Database db;
  db.AppPath = d.path();
  ScriptedPrompt p;
  DatabaseList::DataBaseInit(db, p);
  const QString entry = QStringLiteral("預設資料庫") + k1 + d.path();
  EXPECT_EQ(db.DataBaseList, QStringList{entry});
  EXPECT_EQ(d.get(QStringLiteral("List.dat")), big5(entry + QStringLiteral("\r\n")));
  EXPECT_TRUE(p.shown.empty());
}

TEST(DatabaseList, LinesReadBackExactlyAndEmptyFileGivesEmptyList) {
  TestDir d;
  Database db;
  db.AppPath = d.path();
  ScriptedPrompt p;
  const QStringList lines = {QStringLiteral("店A") + k1 + QStringLiteral("/data/a/"),
                             QStringLiteral("  \"b,c\"") + k1 + QStringLiteral("/data/b,c/"),
                             QStringLiteral("許功蓋") + k1 + QStringLiteral("/data/x/")};
  d.put(QStringLiteral("List.dat"), big5(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
  DatabaseList::DataBaseInit(db, p);
  EXPECT_EQ(db.DataBaseList, lines);
  EXPECT_EQ(DatabaseList::nameOf(db.DataBaseList[1]), QStringLiteral("  \"b,c\""));
  EXPECT_EQ(DatabaseList::folderOf(db.DataBaseList[1]), QStringLiteral("/data/b,c/"));

  // An empty file is an empty list, not a damaged one: no prompt follows.
  d.put(QStringLiteral("List.dat"), QByteArray());
  DatabaseList::DataBaseInit(db, p);
  EXPECT_TRUE(db.DataBaseList.isEmpty());
  EXPECT_TRUE(p.shown.empty());
}

TEST(DatabaseList, OverFullFileKeepsTheFirstHundredAndTheOriginal) {
  TestDir d;
  Database db;
  db.AppPath = d.path();
  ScriptedPrompt p;
  QByteArray bytes;
  // Builds 101 entries, one more than the list holds, so the list keeps db1 to db100 and tells
  // once.
  for (int i = 1; i <= 101; ++i) bytes += big5(QStringLiteral("db%1").arg(i) + k1 + QStringLiteral("/d%1/\r\n").arg(i));
  d.put(QStringLiteral("List.dat"), bytes);
  DatabaseList::DataBaseInit(db, p);
  ASSERT_EQ(db.DataBaseList.size(), 100);
  EXPECT_EQ(DatabaseList::nameOf(db.DataBaseList.last()), QStringLiteral("db100"));
  ASSERT_EQ(p.shown.size(), 1u);
  bool kept = false;
  // The whole file must survive byte for byte under a name starting "List.dat.damaged-".
  for (const QString& n : d.names()) kept = kept || (n.startsWith(QStringLiteral("List.dat.damaged-")) && d.get(n) == bytes);
  EXPECT_TRUE(kept);
}

// A pipe or a folder at List.dat is never opened: it is moved aside as a
// list that could not be read, and the name is free for the manager's list.
TEST(DatabaseList, WhatIsNoFileAtItsNameIsMovedAsideUnopened) {
  for (const bool pipe : {true, false}) {
    SCOPED_TRACE(pipe ? "pipe" : "folder");
    TestDir d;
    const QString list = d.file(QStringLiteral("List.dat"));
    if (pipe)
      ASSERT_EQ(::mkfifo(QFile::encodeName(list).constData(), 0600), 0);
    else
      ASSERT_TRUE(QDir(d.path()).mkdir(QStringLiteral("List.dat")));
    Database db;
    db.AppPath = d.path();
    ScriptedPrompt p;
    {
      // Opening a FIFO for reading blocks until a writer appears, so the call runs inside a
      // Watchdog scope named for the case.
      Watchdog guard(pipe ? "List.dat a pipe" : "List.dat a folder");
      DatabaseList::DataBaseInit(db, p);
    }
    ASSERT_EQ(p.shown.size(), 1u);
    const QString kept = QStringLiteral("載入時發生錯誤的檔案，原檔已保留為:\r\nList.dat.damaged-");
    EXPECT_TRUE(p.shown[0].text.startsWith(kept)) << p.shown[0].text.toStdString();
    // The kept name is the prompt text after its first LF, resolved inside the test folder.
    EXPECT_TRUE(QFileInfo::exists(d.file(p.shown[0].text.mid(p.shown[0].text.indexOf(u'\n') + 1))));
    EXPECT_FALSE(QFileInfo::exists(list));
    const QStringList entries{QStringLiteral("店") + k1 + d.path()};
    // Writing succeeds only because the pipe or folder no longer sits at the name.
    EXPECT_TRUE(DatabaseList::write(d.path(), entries));
    EXPECT_EQ(d.get(QStringLiteral("List.dat")), big5(entries[0] + QStringLiteral("\r\n")));
  }
}

struct CounterCase {
  QByteArray file;  // null = no Num.kdt
  int expected;
};

// The counter only tells where the month's numbering goes on (the next
// number skips the ones in use): whatever the file holds, it loads quietly.
TEST(Counter, NumInitTakesTheCounterOnlyInTheSameMonthAndNeverComplains) {
  // "yyMM" of the current date, e.g. March 2025 gives "2503"; other is the month before, whose
  // counter must be ignored.
  const QByteArray month = QDate::currentDate().toString(QStringLiteral("yyMM")).toLatin1();
  const QByteArray other = QDate::currentDate().addMonths(-1).toString(QStringLiteral("yyMM")).toLatin1();
  // Leading digits are taken and the rest dropped ("16.5" gives 16, "17x" gives 17), but zero,
  // negative, overflowing, non-numeric or non-ASCII values, a missing field or another month fall
  // back to 1.
  const std::vector<CounterCase> cases = {
      {QByteArray(), 1},
      {"", 1},
      {month + ",17\r\n", 17},
      {month + ",17", 17},
      {" " + month + " , 17 \r\n", 17},
      {month + ",16.5\r\n", 16},
      {other + ",17\r\n", 1},
      {month + "\r\n", 1},
      {month + ",abc\r\n", 1},
      {month + ",17x\r\n", 17},
      {month + ",0\r\n", 1},
      {month + ",-5\r\n", 1},
      {month + ",99999999999\r\n", 1},
      {"\r\n", 1},
      {month + ",1\xa4\r\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    TestDir d;
    if (!c.file.isNull()) d.put(QStringLiteral("Num.kdt"), c.file);
    Database db;
    db.DataBasePath = d.path();
    ScriptedPrompt p;
    SilentProgress pr;
    DataStore s(db, p, pr);
    s.NumInit();
    // NumStr is the current month in every case, even when the file names another month.
    EXPECT_EQ(db.NumStr, QString::fromLatin1(month));
    EXPECT_EQ(db.num, c.expected);
    EXPECT_TRUE(p.shown.empty());
    // No case counts Num.kdt as damaged, so nothing is kept aside.
    EXPECT_TRUE(db.damagedFiles.isEmpty());
  }
}

}  // namespace
