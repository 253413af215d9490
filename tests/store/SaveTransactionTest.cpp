// The temporary files of the save, the restore and the archive writer in a
// folder someone else may reach, the save's commit on a disk that stops
// taking writes in the middle of it, and what is no file at a name of the
// database folder.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "LeaseHolder.h"
#include "LoadedDatabase.h"
#include "ScopedSaveFaults.h"
#include "Watchdog.h"
#include "store/BackupArchive.h"
#include "store/SaveTransaction.h"

namespace {

// The golden database with a counter of this month.
void copyGoldenNow(const TestDir& d) {
  copyGolden(d);
  d.put(QStringLiteral("Num.kdt"), big5(QDate::currentDate().toString(QStringLiteral("yyMM")) + QStringLiteral(",3\r\n")));
}

bool isLink(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool isRegularFile(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// A change to orders, customers, order lines and the counter, so that the
// save writes each of their files.
void changeEveryTable(Database& db) {
  db.Order.setCell(1, OrderCell::OrderNote, QStringLiteral("changed"));
  db.Guest.setCell(1, GuestCell::CustomerNote, QStringLiteral("changed"));
  db.Stock.setCell(1, StockCell::LineNote, QStringLiteral("changed"));
  ++db.num;
}

}  // namespace

// A link planted at a temporary name (or the journal's, or the archive's)
// pointing outside the folder: the writer replaces it with a file of its
// own, the file outside keeps its bytes, and what ends in the folder is a
// regular file with the new data.
TEST(PlantedLinks, NoWriterWritesThroughALinkAtItsNames) {
  struct Case {
    const char* name;      // where the link is planted
    const char* writer;    // save, restore or archive
    const char* written;   // a file that must end up a regular file with new bytes
  };
  const Case cases[] = {
      {"~Order1.kdt.tmp", "save", "Order1.kdt"},   {"~Member.kdt.tmp", "save", "Member.kdt"},
      {"~Stock1.kdt.tmp", "save", "Stock1.kdt"},   {"~Num.kdt.tmp", "save", "Num.kdt"},
      {"~Save.lst", "save", "Order1.kdt"},         {"~Order1.kdt.old", "save", "Order1.kdt"},
      {"~Order1.kdt.tmp", "restore", "Order1.kdt"}, {"~DataBase.pwd.tmp", "restore", "DataBase.pwd"},
      {"~Save.lst", "restore", "Order1.kdt"},       {"Backup/20240131.kbk", "archive", "Backup/20240131.kbk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.writer) + " " + c.name);
    TestDir d, outside, source;
    copyGoldenNow(d);
    QDir(d.path()).mkdir(QStringLiteral("Backup"));
    outside.put(QStringLiteral("victim"), "not yours");
    const QString planted = d.file(QString::fromLatin1(c.name));
    const QString written = d.file(QString::fromLatin1(c.written));
    const auto plant = [&] { ASSERT_TRUE(QFile::link(outside.file(QStringLiteral("victim")), planted)); };
    const std::string writer = c.writer;
    QByteArray expected;
    if (writer == "save") {
      Loaded l(d.path());
      plant();  // while the program runs: the load cleared what it found
      changeEveryTable(l.db);
      ASSERT_TRUE(l.store.DataBaseSave());
      Loaded again(d.path());
      EXPECT_EQ(again.db.Order.cell(1, OrderCell::OrderNote), QStringLiteral("changed"));
      EXPECT_EQ(again.db.Guest.cell(1, GuestCell::CustomerNote), QStringLiteral("changed"));
      EXPECT_EQ(again.db.Stock.cell(1, StockCell::LineNote), QStringLiteral("changed"));
    } else if (writer == "restore") {
      plant();
      source.put(QStringLiteral("Order1.kdt"), "restored orders");
      source.put(QStringLiteral("DataBase.pwd"), "0041\r\n");
      ASSERT_TRUE(WriteBackupArchive(source.path()));
      ASSERT_EQ(RestoreBackupArchive(d.path(), source.get(QString::fromLatin1(BackupArchive::kScratchName))),
                RestoreResult::Done);
      expected = written.endsWith(QStringLiteral(".pwd")) ? QByteArray("0041\r\n") : QByteArray("restored orders");
    } else {
      plant();
      ASSERT_TRUE(AutoBackup(d.path(), QString(), nullptr, QDate(2024, 1, 31)));
      ASSERT_TRUE(WriteBackupArchive(d.path(), outside.file(QStringLiteral("expected.kbk"))));
      expected = outside.get(QStringLiteral("expected.kbk"));
    }
    EXPECT_EQ(outside.get(QStringLiteral("victim")), QByteArray("not yours"));
    EXPECT_TRUE(isRegularFile(written));
    if (!expected.isEmpty()) {
      EXPECT_EQ(d.get(QString::fromLatin1(c.written)), expected);
    }
    if (writer != "archive") {
      EXPECT_FALSE(isLink(planted));
    }
    EXPECT_FALSE(d.has(QString::fromLatin1(SaveTransaction::kJournal)));
  }
}

namespace {

// A save told failed on a disk that stopped taking writes after k renames,
// so that its undoing failed too: where the commit got as far as its
// journal, the journal says undoing and the originals it moved are aside
// as "~X.old". Returns the old set.
std::map<QString, QByteArray> leaveAnUndoingJournal(const TestDir& d, int k) {
  copyGoldenNow(d);
  ScopedSaveFaults faults;
  Loaded l(d.path());
  const auto before = d.contents();
  changeEveryTable(l.db);
  l.db.ExpendDirty = true;
  faults.failRenames(k, 1000000);
  faults.failJournalSwitch();
  l.prompt.answer(Prompt::Answer::No);
  EXPECT_FALSE(l.store.DataBaseSave());
  EXPECT_EQ(l.prompt.texts(), QStringList{QStringLiteral("儲存失敗，請按「是(Y)」再試一次")});
  return before;
}

}  // namespace

// The disk stops taking writes in the middle of a commit: renames fail from
// the k-th on, and the journal cannot be switched either. The user is told
// the save failed, and the next load finds the old files, whatever k.
TEST(SaveCommit, ASaveToldFailedNeverTakesEffectLater) {
  // 0: the first rename fails; 26: every rename succeeded (eleven files kept
  // aside and replaced, four made new) and only the switch fails.
  for (const int k : {0, 1, 2, 5, 6, 13, 25, 26}) {
    SCOPED_TRACE(k);
    TestDir d;
    const auto before = leaveAnUndoingJournal(d, k);
    // A commit that could not even be undone left its journal, undoing.
    if (d.has(QString::fromLatin1(SaveTransaction::kJournal))) {
      const SaveJournal::Read j = SaveJournal::read(d.get(QString::fromLatin1(SaveTransaction::kJournal)));
      EXPECT_EQ(j.kind, SaveJournal::Read::Kind::Intact);
      EXPECT_EQ(j.mode, SaveJournal::Mode::Back);
    }
    Loaded again(d.path());
    EXPECT_NE(again.db.Order.cell(1, OrderCell::OrderNote), QStringLiteral("changed"));
    EXPECT_EQ(d.contents(), before);
  }
}

// How many files the commit of the tables puts in place: the most a commit
// reports to the seam.
struct PlacedCounter : ScopedSaveFaults {
  int most = 0;
  bool crashesAfter(int placed) override {
    most = std::max(most, placed);
    return ScopedSaveFaults::crashesAfter(placed);
  }
};

// Adds an order with a line, the change every case below saves.
void addOrder(Database& db) {
  const int r = db.Order.append(QStringLiteral("2403000003"));
  db.Order.setCell(r, OrderCell::OrderDate, QStringLiteral("2024/03/10"));
  db.Stock.append(QStringLiteral("2403000003"));
}

// A kill before the journal's switch leaves the old files at the next load,
// also when every new file was already in place; one after it (the save
// was done) the new files.
TEST(SaveCommit, AKillEndsWithTheOldFilesBeforeTheSwitchAndTheNewAfterIt) {
  int files = 0;
  {
    PlacedCounter counter;
    TestDir d;
    copyGoldenNow(d);
    Loaded l(d.path());
    addOrder(l.db);
    ASSERT_TRUE(l.store.saveAttempt());
    files = counter.most;
    ASSERT_GT(files, 3);
  }
  struct Case {
    int crashAfterRenames;  // -1: none
    bool crashAfterSwitch;
    bool saved;
  };
  for (const Case c : {Case{0, false, false}, Case{1, false, false}, Case{3, false, false}, Case{files, false, false},
                       Case{-1, true, true}}) {
    SCOPED_TRACE(c.crashAfterRenames);
    ScopedSaveFaults faults;
    TestDir d;
    copyGoldenNow(d);
    std::map<QString, QByteArray> before;
    {
      Loaded l(d.path());
      before = d.contents();
      addOrder(l.db);
      faults.crashAfterRenames(c.crashAfterRenames);
      faults.crashAfterCommitPoint(c.crashAfterSwitch);
      EXPECT_EQ(l.store.saveAttempt(), c.saved);
      faults.crashAfterRenames(-1);
      faults.crashAfterCommitPoint(false);
    }
    EXPECT_TRUE(d.has(QString::fromLatin1(SaveTransaction::kJournal)));
    Loaded again(d.path());
    EXPECT_FALSE(d.has(QString::fromLatin1(SaveTransaction::kJournal)));
    EXPECT_EQ(again.db.Order.count(), c.saved ? 3 : 2);
    EXPECT_EQ(again.db.Stock.count(), c.saved ? 3 : 2);
    if (!c.saved) {
      EXPECT_EQ(d.contents(), before);
    }
    for (const QString& n : d.names()) {
      EXPECT_FALSE(n.endsWith(QStringLiteral(".tmp"))) << n.toStdString();
      EXPECT_FALSE(n.endsWith(QStringLiteral(".old"))) << n.toStdString();
    }
  }
}

namespace {

const QString kJournal = QString::fromLatin1(SaveTransaction::kJournal);

// Every table of db is empty.
bool nothingRead(const Database& db) {
  for (const Table* t : {&db.Order, &db.Stock, &db.Manuf, &db.Guest, &db.ManufStock, &db.Expend, &db.Images})
    if (t->count() != 0) return false;
  return db.settings.SupplierNames == DatabaseSettings().SupplierNames;
}

}  // namespace

// The disk stops taking writes in the middle of a commit and still takes
// none at the next load, so the journal can be neither finished nor undone:
// the folder holds a table moved aside (1), new files beside old ones (3) or
// the whole new set (26). The load reads nothing of it and says so once;
// once the disk takes writes again, the next load finds the old files.
TEST(SaveCommit, ALoadThatCannotFinishTheJournalShowsNothingOfTheFolder) {
  const QString refusal = QStringLiteral(
      "這個資料庫的資料夾目前無法寫入，上次儲存在資料夾中的工作無法完成。資料沒有遺失，但為免顯示不完整的資料，"
      "這個資料庫沒有開啟。\r\n請確認資料夾可以寫入後，再重新開啟資料庫!");
  for (const int k : {1, 3, 26}) {
    SCOPED_TRACE(k);
    ScopedSaveFaults faults;
    TestDir d;
    copyGoldenNow(d);
    std::map<QString, QByteArray> before;
    {
      Loaded l(d.path());
      before = d.contents();
      changeEveryTable(l.db);
      faults.failRenames(k, 1000000);
      faults.failJournalSwitch();
      l.prompt.answer(Prompt::Answer::No);
      ASSERT_FALSE(l.store.DataBaseSave());
    }
    ASSERT_TRUE(d.has(kJournal));

    DataStore::readAhead(d.path());
    Loaded refused(d.path());
    EXPECT_FALSE(refused.loaded);
    ASSERT_EQ(refused.prompt.shown.size(), 1u);
    EXPECT_EQ(refused.prompt.shown[0].text, QStringLiteral("[：") + d.path() + QStringLiteral("]\r\n\r\n") + refusal);
    EXPECT_EQ(refused.prompt.shown[0].title, QStringLiteral("注意"));
    EXPECT_EQ(refused.prompt.shown[0].icon, Prompt::Icon::Exclamation);
    EXPECT_TRUE(nothingRead(refused.db));
    EXPECT_TRUE(refused.db.damagedFiles.isEmpty());
    EXPECT_TRUE(d.has(kJournal));

    faults.failRenames(-1);
    faults.failJournalSwitch(false);
    Loaded again(d.path());
    EXPECT_TRUE(again.loaded);
    EXPECT_TRUE(again.prompt.shown.empty()) << again.prompt.texts().join(u'|').toStdString();
    EXPECT_NE(again.db.Order.cell(1, OrderCell::OrderNote), QStringLiteral("changed"));
    EXPECT_EQ(again.db.Order.count(), 2);
    EXPECT_EQ(d.contents(), before);
  }
}

// What is no file, a pipe or a folder, at a name of the database folder is
// never waited on: the load, the save, the daily archive and the restore
// each end. At a table's, the counter's or a category list's name it is
// damage: that file's load message once (the counter takes none), and it is
// moved aside before the first save writes the name. At a name of the
// save's own files a pipe is removed; a folder, which no writer removes, is
// named at the load, and the saves and the restore are refused while it
// stands.
TEST(FilesOfTheFolder, WhatIsNoFileAtANameIsNeverWaitedOn) {
  struct Case {
    const char* name;
    const char* loadMessage;  // nullptr: none
    bool saved = true;        // the database save writes a file at the name
  };
  const Case cases[] = {
      {"~Save.lst", nullptr},
      {"~Order1.kdt.tmp", nullptr},
      {"~Order1.kdt.old", nullptr},
      {"Order1.kdt", "載入 Order 檔案發生錯誤!"},
      {"Stock2.kdt", "載入 Stock2 檔案發生錯誤!"},
      {"Cate4.kdt", "載入 Cate4.kdt 發生錯誤!"},
      {"Num.kdt", nullptr},
      {"Setting.pwd", "載入 Setting.pwd 發生錯誤!", false},
      {"DataBase.pwd", "載入 DataBase.pwd 發生錯誤!", false},
  };
  TestDir source;
  copyGoldenNow(source);
  ASSERT_TRUE(WriteBackupArchive(source.path()));
  const QByteArray archive = source.get(QString::fromLatin1(BackupArchive::kScratchName));
  const QByteArray goldenOrders = source.get(QStringLiteral("Order1.kdt"));

  for (const Case& c : cases) {
    for (const bool pipe : {true, false}) {
      const QString name = QString::fromLatin1(c.name);
      const bool ours = name.startsWith(u'~');
      const std::string label = std::string(pipe ? "a pipe at " : "a folder at ") + c.name;
      SCOPED_TRACE(label);
      const auto plant = [&](const TestDir& d) {
        QFile::remove(d.file(name));
        if (pipe)
          ASSERT_EQ(::mkfifo(QFile::encodeName(d.file(name)).constData(), 0600), 0);
        else
          ASSERT_TRUE(QDir(d.path()).mkdir(name));
      };
      const auto standing = [&](const TestDir& d) { return QFileInfo::exists(d.file(name)) && !isRegularFile(d.file(name)); };

      // A folder opened before, with the settings files its first load writes.
      const auto opened = [](const TestDir& d) {
        copyGoldenNow(d);
        Loaded first(d.path());
      };
      TestDir d;
      opened(d);
      plant(d);
      std::unique_ptr<Loaded> l;
      {
        Watchdog guard("load with " + label);
        DataStore::readAhead(d.path());
        l = std::make_unique<Loaded>(d.path());
      }
      EXPECT_TRUE(l->loaded);
      QStringList told;
      if (c.loadMessage) told << QString::fromUtf8(c.loadMessage);
      if (ours && !pipe)
        told << QStringLiteral("資料庫的資料夾中，儲存資料要用到的下列名稱已被資料夾或其他不是檔案的項目佔用，"
                               "移走之前資料都無法儲存:\r\n") + name;
      EXPECT_EQ(l->prompt.texts(), told);
      if (ours) {
        EXPECT_EQ(standing(d), !pipe);
        if (pipe) plant(d);  // the save meets one too
      }

      // The save, as at exit, and the daily archive after it.
      changeEveryTable(l->db);
      l->prompt.clear();
      if (ours && !pipe) l->prompt.answer(Prompt::Answer::No);
      bool saved = false;
      {
        Watchdog guard("save with " + label);
        saved = l->store.DataBaseSave();
      }
      {
        Watchdog guard("daily archive with " + label);
        AutoBackup(d.path(), QString(), nullptr, QDate(2024, 1, 31));
      }
      if (ours && !pipe) {
        EXPECT_FALSE(saved);
        EXPECT_TRUE(standing(d));
        EXPECT_EQ(d.get(QStringLiteral("Order1.kdt")), goldenOrders);
      } else {
        EXPECT_TRUE(saved);
        EXPECT_FALSE(standing(d));
        EXPECT_FALSE(d.has(kJournal));
        if (!ours) {
          EXPECT_EQ(isRegularFile(d.file(name)), c.saved);
          ASSERT_EQ(l->prompt.texts().size(), 1);
          const QString kept = QStringLiteral("載入時發生錯誤的檔案，原檔已保留為:\r\n") + name + QStringLiteral(".damaged-");
          EXPECT_TRUE(l->prompt.texts()[0].startsWith(kept)) << l->prompt.texts()[0].toStdString();
          const QString aside = l->prompt.texts()[0].mid(l->prompt.texts()[0].indexOf(u'\n') + 1);
          EXPECT_TRUE(QFileInfo::exists(d.file(aside)) && !isRegularFile(d.file(aside)));
        }
        Loaded again(d.path());
        EXPECT_TRUE(again.prompt.shown.empty()) << again.prompt.texts().join(u'|').toStdString();
        EXPECT_EQ(again.db.Guest.cell(1, GuestCell::CustomerNote), QStringLiteral("changed"));
      }

      // The restore.
      TestDir r;
      opened(r);
      plant(r);
      RestoreResult restored;
      {
        Watchdog guard("restore with " + label);
        restored = RestoreBackupArchive(r.path(), archive);
      }
      if (ours) {
        EXPECT_EQ(restored, pipe ? RestoreResult::Done : RestoreResult::Failed);
        EXPECT_EQ(standing(r), !pipe);
      }
      // Once the save moved it aside, a restore writes the archive's file.
      if (!ours && !c.saved) {
        EXPECT_EQ(RestoreBackupArchive(d.path(), archive), RestoreResult::Done);
      }
    }
  }
}

// A commit that fails before it kept an original aside puts back only what
// it kept: a file or a pipe someone left at the name it keeps an original
// under never takes the original's place.
TEST(SaveCommit, AnUndoingPutsBackOnlyTheOriginalsItKeptAside) {
  for (const bool pipe : {false, true}) {
    SCOPED_TRACE(pipe ? "pipe" : "file");
    ScopedSaveFaults faults;
    TestDir d;
    copyGoldenNow(d);
    Loaded l(d.path());
    const auto before = d.contents();
    const QString aside = d.file(QStringLiteral("~Member.kdt.old"));
    if (pipe)
      ASSERT_EQ(::mkfifo(QFile::encodeName(aside).constData(), 0600), 0);
    else
      d.put(QStringLiteral("~Member.kdt.old"), "left over");
    changeEveryTable(l.db);
    faults.failRenames(0, 1);
    l.prompt.answer(Prompt::Answer::No);
    EXPECT_FALSE(l.store.DataBaseSave());
    EXPECT_TRUE(isRegularFile(d.file(QStringLiteral("Member.kdt"))));
    EXPECT_EQ(d.contents(), before);
  }
}

// Another program holds a write lease on a table (a file server sharing the
// folder does so for a client) while the load reads it, and gives it back a
// second after it is asked to: the load waits for it, as any program's open
// does, and reads the table whole. Nothing is reported or kept aside, and
// the next save leaves the intact table as it is.
TEST(FilesOfTheFolder, ATableAnotherProgramHoldsIsWaitedForAndReadWhole) {
  TestDir d;
  copyGoldenNow(d);
  const QByteArray orders = d.get(QStringLiteral("Order1.kdt"));
  LeaseHolder holder(d.file(QStringLiteral("Order1.kdt")));
  ASSERT_TRUE(holder.held()) << "no lease could be taken on this file system";

  Loaded l(d.path());
  EXPECT_TRUE(holder.gaveBack()) << "the load never asked for the table";
  EXPECT_TRUE(l.loaded);
  EXPECT_TRUE(l.prompt.shown.empty()) << l.prompt.texts().join(u'|').toStdString();
  EXPECT_TRUE(l.db.damagedFiles.isEmpty());
  EXPECT_EQ(l.db.Order.count(), 2);
  EXPECT_EQ(l.db.Stock.count(), 2);
  l.db.Guest.setCell(1, GuestCell::CustomerNote, QStringLiteral("changed"));
  ASSERT_TRUE(l.store.DataBaseSave());
  EXPECT_TRUE(l.prompt.shown.empty()) << l.prompt.texts().join(u'|').toStdString();
  for (const QString& n : d.names()) EXPECT_FALSE(n.contains(QStringLiteral(".damaged-"))) << n.toStdString();
  EXPECT_EQ(d.get(QStringLiteral("Order1.kdt")), orders);
}

// A file a commit makes new is known by its bytes, however it was written:
// whole, or in pieces put by several threads out of their order, and
// whether its mark is a hard link to it or, where the file system keeps no
// hard links (a FAT stick), its size and CRC-32. The commit crashes with it
// in place, its journal is damaged, and the folder is copied without times
// and inode numbers: the recovery still keeps that very file aside, and
// nothing else. A commit refused leaves no mark behind.
TEST(SaveCommit, AFileMadeNewIsKnownByItsBytesHoweverItWasWritten) {
  QByteArray bytes;
  for (int i = 0; i < 20000; ++i) bytes += static_cast<char>('a' + (i * 7919) % 26);
  const QString name = QStringLiteral("Expend.kdt");
  for (const bool hardLinks : {true, false}) {
    for (const bool inPieces : {false, true}) {
      SCOPED_TRACE(std::string(hardLinks ? "hard links" : "no hard links") + (inPieces ? ", in pieces" : ", whole"));
      TestDir d;
      d.put(QStringLiteral("Order1.kdt"), "orders");
      {
        ScopedSaveFaults faults;
        faults.withoutDiskFlush();
        if (!hardLinks) faults.withoutHardLinks();
        faults.crashAfterRenames(1);
        SaveTransaction t(d.path());
        if (inPieces) {
          constexpr size_t kPieces = 37;
          const auto writer = t.open(name, kPieces);
          ASSERT_TRUE(writer);
          const qsizetype size = bytes.size() / static_cast<qsizetype>(kPieces);
          std::vector<std::thread> threads;
          for (size_t i = kPieces; i-- > 0;) {
            threads.emplace_back([&, i] {
              const qsizetype at = static_cast<qsizetype>(i) * size;
              const qsizetype len = i + 1 == kPieces ? bytes.size() - at : size;
              EXPECT_TRUE(writer->put(i, bytes.constData() + at, len));
            });
          }
          for (std::thread& th : threads) th.join();
          ASSERT_TRUE(t.close(writer));
        } else {
          ASSERT_TRUE(t.write(name, bytes));
        }
        ASSERT_TRUE(t.write(QStringLiteral("Order1.kdt"), "new orders"));
        EXPECT_FALSE(t.commit());  // crashed with the new expenses in place
      }
      ASSERT_EQ(d.get(name), bytes);
      EXPECT_EQ(d.get(QStringLiteral("~Expend.kdt.new")) == bytes, hardLinks);
      QByteArray journal = d.get(QString::fromLatin1(SaveTransaction::kJournal));
      journal[0] = '\xa4';
      d.put(QString::fromLatin1(SaveTransaction::kJournal), journal);
      TestDir copy;
      for (const QString& n : d.names()) {
        copy.put(n, d.get(n));
        const struct timespec when[2] = {{1767225600, 0}, {1767225600, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(copy.file(n)).constData(), when, 0);
      }
      EXPECT_EQ(SaveTransaction::recover(copy.path()), SaveTransaction::Recovery::Done);
      EXPECT_FALSE(copy.has(name));
      EXPECT_EQ(copy.get(QStringLiteral("Order1.kdt")), "orders");
      const SaveJournal::Kept kept = SaveTransaction::keptAside(copy.path());
      ASSERT_EQ(kept.newer.size(), 1) << kept.newer.join(u'|').toStdString();
      EXPECT_TRUE(kept.newer[0].startsWith(name + QStringLiteral(".damaged-")));
      EXPECT_EQ(copy.get(kept.newer[0]), bytes);
    }
  }
  // A folder where the commit would keep the original orders aside: the
  // commit is refused, and leaves neither the new file nor its mark.
  TestDir d;
  d.put(QStringLiteral("Order1.kdt"), "orders");
  ASSERT_TRUE(QDir(d.path()).mkdir(QStringLiteral("~Order1.kdt.old")));
  {
    SaveTransaction t(d.path());
    ASSERT_TRUE(t.write(name, bytes));
    ASSERT_TRUE(t.write(QStringLiteral("Order1.kdt"), "new orders"));
    EXPECT_FALSE(t.commit());
  }
  EXPECT_EQ(d.names(), QStringList{QStringLiteral("Order1.kdt")});
  EXPECT_EQ(d.get(QStringLiteral("Order1.kdt")), "orders");
}
