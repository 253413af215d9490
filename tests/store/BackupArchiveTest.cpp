#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "LeaseHolder.h"
#include "PeakMemory.h"
#include "ScopedSaveFaults.h"
#include "TestDir.h"
#include "store/BackupArchive.h"
#include "store/SaveTransaction.h"

namespace {

const QString kGolden = QStringLiteral(KESTRIN_TEST_DATA "/backup/");

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void copyFolder(const QString& from, const TestDir& to) {
  const QStringList names = QDir(from).entryList(QDir::Files | QDir::Hidden);
  for (const QString& n : names) to.put(n, readFile(from + u'/' + n));
}

// Every file of a folder (and its sub-folders) with its bytes.
std::map<QString, QByteArray> snapshot(const QString& folder) {
  std::map<QString, QByteArray> out;
  QDir dir(folder);
  const QFileInfoList all = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QFileInfo& fi : all) {
    if (fi.isDir()) {
      for (auto& [k, v] : snapshot(fi.absoluteFilePath())) out[fi.fileName() + u'/' + k] = v;
    } else {
      out[fi.fileName()] = readFile(fi.absoluteFilePath());
    }
  }
  return out;
}

// A small archive built by hand: list, then contents.
QByteArray archiveOf(const QByteArray& list, const QByteArray& contents) {
  return QByteArray::number(list.size()).leftJustified(10, ' ') + list + contents;
}

// A file of `size` bytes starting with head, the rest a hole that takes no
// room on disk; false where the file system cannot make one.
bool sparseFile(const QString& path, const QByteArray& head, qint64 size) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(head) == head.size() && f.resize(size);
}

constexpr qint64 kMB = 1024 * 1024;

// The type and mode of what is at path itself (a link is not followed).
mode_t lmode(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

mode_t modeOf(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

bool makePipe(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

// Runs work and tells whether it ended within a limit far beyond its need.
// Should it not, a watchdog opens each of the pipes for writing and closes
// it again, which lets a reader waiting on one go on: a run that would hang
// fails instead of holding the test program.
bool endsPromptly(const QStringList& pipes, const std::function<void()>& work) {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  bool hung = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    while (!finished.wait_for(lock, std::chrono::seconds(5), [&] { return done; })) {
      hung = true;
      for (const QString& p : pipes) {
        const int fd = ::open(QFile::encodeName(p).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
      }
    }
  });
  work();
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  finished.notify_all();
  watchdog.join();
  return !hung;
}

}  // namespace

TEST(BackupArchive, GoldenFolderPacksToExpectedBytes) {
  TestDir db, out;
  copyFolder(kGolden + QStringLiteral("folder"), db);
  ASSERT_TRUE(WriteBackupArchive(db.path(), out.file(QStringLiteral("a.kbk"))));
  EXPECT_EQ(out.get(QStringLiteral("a.kbk")), readFile(kGolden + QStringLiteral("expected.kbk")));
  // Nothing left behind in either folder.
  EXPECT_EQ(out.names(), QStringList{QStringLiteral("a.kbk")});
  EXPECT_FALSE(db.has(QStringLiteral("~Backup.kbk")));
}

TEST(BackupArchive, DefaultTargetIsScratchArchiveInFolder) {
  TestDir db;
  db.put(QStringLiteral("Import.kdt"), "\"x\"\r\n");
  ASSERT_TRUE(WriteBackupArchive(db.path()));
  EXPECT_EQ(db.get(QStringLiteral("~Backup.kbk")), archiveOf("Import.kdt\x01" "5\r\n", "\"x\"\r\n"));
}

TEST(BackupArchive, WriteThenRestoreIntoEmptyFolderGivesSameFiles) {
  TestDir db, target;
  copyFolder(kGolden + QStringLiteral("folder"), db);
  const QByteArray archive = readFile(kGolden + QStringLiteral("expected.kbk"));
  ASSERT_EQ(RestoreBackupArchive(target.path(), archive), RestoreResult::Done);
  const auto restored = snapshot(target.path());
  std::map<QString, QByteArray> expected;
  for (const char* n : {"DataBase.pwd", "Empty.kdt", "Order1.kdt", "SETTING.PWD"})
    expected[QString::fromLatin1(n)] = db.get(QString::fromLatin1(n));
  expected[QStringLiteral("備註.kdt")] = db.get(QStringLiteral("備註.kdt"));
  EXPECT_EQ(restored, expected);
  // And the restored folder packs to the same archive again.
  TestDir again;
  ASSERT_TRUE(WriteBackupArchive(target.path(), again.file(QStringLiteral("b.kbk"))));
  EXPECT_EQ(again.get(QStringLiteral("b.kbk")), archive);
}

TEST(BackupArchive, ParseGivesOffsetsOfEveryMember) {
  const QByteArray list = "A.kdt\x01" "3\r\nB.pwd\x01" "0\r\nC.kdt\x01" "2\r\n";
  const QByteArray a = archiveOf(list, "abcde");
  std::vector<BackupArchive::Entry> e;
  ASSERT_TRUE(BackupArchive::parse(a, &e));
  ASSERT_EQ(e.size(), 3u);
  const qint64 start = 10 + list.size();
  EXPECT_EQ(e[0].name, QStringLiteral("A.kdt"));
  EXPECT_EQ(e[0].offset, start);
  EXPECT_EQ(e[0].length, 3);
  EXPECT_EQ(e[1].length, 0);
  EXPECT_EQ(e[2].offset, start + 3);
  EXPECT_EQ(a.mid(e[2].offset, e[2].length), QByteArray("de"));
}

// Every damaged archive is refused before any file of the folder changes.
TEST(BackupArchive, DamagedArchivesAreRefusedAndChangeNothing) {
  const QByteArray good = archiveOf("Order1.kdt\x01" "3\r\nDataBase.pwd\x01" "2\r\n", "newpw");
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  const std::vector<Case> cases = {
      {"empty file", QByteArray()},
      {"shorter than the header", QByteArray("12  ")},
      {"truncated contents", good.left(good.size() - 1)},
      {"truncated list", good.left(20)},
      {"bytes after the last member", good + "x"},
      {"parent folder in a name", archiveOf("../x.kdt\x01" "1\r\n", "a")},
      {"two dots alone", archiveOf("..\x01" "1\r\n", "a")},
      {"bare parent name", archiveOf("..kdt\x01" "1\r\n", "a")},
      {"slash in a name", archiveOf("sub/x.kdt\x01" "1\r\n", "a")},
      {"backslash in a name", archiveOf("sub\\x.kdt\x01" "1\r\n", "a")},
      {"absolute name", archiveOf("/tmp/x.kdt\x01" "1\r\n", "a")},
      {"other extension", archiveOf("run.sh\x01" "1\r\n", "a")},
      {"length past the end", archiveOf("Order1.kdt\x01" "999\r\n", "abc")},
      {"huge length", archiveOf("Order1.kdt\x01" "99999999999999999999\r\n", "abc")},
      {"negative length", archiveOf("Order1.kdt\x01-3\r\n", "abc")},
      {"line without separator", archiveOf("Order1.kdt 3\r\n", "abc")},
      {"two separators", archiveOf("Order1.kdt\x01" "3\x01" "3\r\n", "abc")},
      {"empty name", archiveOf("\x01" "3\r\n", "abc")},
      {"empty line", archiveOf("\r\nOrder1.kdt\x01" "3\r\n", "abc")},
      {"list without final line end", archiveOf("Order1.kdt\x01" "3", "abc")},
      {"same name twice", archiveOf("A.kdt\x01" "1\r\na.KDT\x01" "1\r\n", "ab")},
      {"list length zero", QByteArray("0         ")},
      {"header not a number", QByteArray("abc       Order1.kdt\x01" "1\r\nz")},
      {"header with digits after blanks", QByteArray("1 2       ")},
      {"header longer than the file", QByteArray("500       x")},
      {"name not code page 950", archiveOf("\xa4.kdt\x01" "1\r\n", "a")},
      {"drive letter in a name", archiveOf("C:Order1.kdt\x01" "1\r\n", "a")},
      {"colon in a name", archiveOf("Order1.kdt:x.kdt\x01" "1\r\n", "a")},
      {"device name", archiveOf("NUL.kdt\x01" "1\r\n", "a")},
      {"device name in small letters", archiveOf("con.KDT\x01" "1\r\n", "a")},
      {"numbered device", archiveOf("COM1.kdt\x01" "1\r\n", "a")},
      {"device before a second dot", archiveOf("AUX.old.pwd\x01" "1\r\n", "a")},
      {"bar in a name", archiveOf("a|b.kdt\x01" "1\r\n", "a")},
      {"list longer than any folder's", [] {
         QByteArray list;
         for (int i = 0; list.size() <= BackupArchive::kMaxListLength; ++i)
           list += "M" + QByteArray::number(i) + ".kdt\x01" "0\r\n";
         return archiveOf(list, {});
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDir db;
    db.put(QStringLiteral("Order1.kdt"), "old orders");
    db.put(QStringLiteral("DataBase.pwd"), "oldpw");
    db.put(QStringLiteral("Setting.pwd"), "setpw");
    const auto before = snapshot(db.path());
    std::vector<BackupArchive::Entry> e;
    EXPECT_FALSE(BackupArchive::parse(c.bytes, &e));
    EXPECT_EQ(RestoreBackupArchive(db.path(), c.bytes), RestoreResult::BadArchive);
    EXPECT_EQ(snapshot(db.path()), before);
  }
  // The good one of the same shape goes through.
  TestDir db;
  db.put(QStringLiteral("Order1.kdt"), "old orders");
  ASSERT_EQ(RestoreBackupArchive(db.path(), good), RestoreResult::Done);
  EXPECT_EQ(db.get(QStringLiteral("Order1.kdt")), QByteArray("new"));
  EXPECT_EQ(db.get(QStringLiteral("DataBase.pwd")), QByteArray("pw"));
}

TEST(BackupArchive, MemberNamesAreNamesAFileCanHaveOnEitherSystem) {
  const std::pair<const char*, bool> names[] = {
      {"Order1.kdt", true},    {"ORDER1.KDT", true},    {"Setting.pwd", true}, {"CONSOLE.kdt", true},
      {"NULL.kdt", true},      {"COM.kdt", true},       {"COM10.kdt", true},   {"LPT.pwd", true},
      {"a.CON.kdt", true},     {"CON.kdt", false},      {"Nul.kdt", false},    {"prn.pwd", false},
      {"CON .kdt", false},     {"com9.kdt", false},     {"LPT0.kdt", false},   {"AUX.tar.kdt", false},
      {"a:b.kdt", false},      {"a<b.kdt", false},      {"a>b.kdt", false},    {"a\"b.kdt", false},
      {"a?b.kdt", false},      {"a*b.kdt", false},      {"a|b.kdt", false},    {"Order1.txt", false},
  };
  for (const auto& [name, member] : names) EXPECT_EQ(BackupArchive::isMemberName(QString::fromLatin1(name)), member) << name;
  EXPECT_TRUE(BackupArchive::isMemberName(QStringLiteral("備註.kdt")));

  // Files of such names are never packed, so every archive written restores.
  TestDir db, out, target;
  db.put(QStringLiteral("Order1.kdt"), "orders");
  db.put(QStringLiteral("NUL.kdt"), "n");
  db.put(QStringLiteral("a:b.kdt"), "c");
  ASSERT_TRUE(WriteBackupArchive(db.path(), out.file(QStringLiteral("a.kbk"))));
  EXPECT_EQ(out.get(QStringLiteral("a.kbk")), archiveOf("Order1.kdt\x01" "6\r\n", "orders"));
  EXPECT_EQ(RestoreBackupArchive(target.path(), out.get(QStringLiteral("a.kbk"))), RestoreResult::Done);
}

TEST(BackupArchive, HeaderMayBeShortOrFillAllTenBytes) {
  std::vector<BackupArchive::Entry> e;
  QByteArray list = "A.kdt\x01" "0\r\n";
  EXPECT_TRUE(BackupArchive::parse(QByteArray::number(list.size()).leftJustified(10, ' ') + list, &e));
  // Ten digits with no blank: the list length is read from all of them.
  QByteArray padded = QByteArray("0000000009") + list;
  EXPECT_TRUE(BackupArchive::parse(padded, &e));
}

TEST(BackupArchive, RestoreReplacesFilesWhateverTheirLetterCase) {
  TestDir db;
  db.put(QStringLiteral("ORDER1.KDT"), "old");
  db.put(QStringLiteral("Expend.kdt"), "expenses stay");
  ASSERT_EQ(RestoreBackupArchive(db.path(), archiveOf("Order1.kdt\x01" "3\r\nEmpty.kdt\x01" "0\r\n", "new")),
            RestoreResult::Done);
  EXPECT_EQ(db.names(), (QStringList{QStringLiteral("Empty.kdt"), QStringLiteral("Expend.kdt"),
                                     QStringLiteral("ORDER1.KDT")}));
  EXPECT_EQ(db.get(QStringLiteral("ORDER1.KDT")), QByteArray("new"));
  EXPECT_EQ(db.get(QStringLiteral("Empty.kdt")), QByteArray());
  EXPECT_EQ(db.get(QStringLiteral("Expend.kdt")), QByteArray("expenses stay"));
}

TEST(BackupArchive, PasswordFilesAreRemovedOnlyWhenTheArchiveLacksThem) {
  {
    TestDir db;
    db.put(QStringLiteral("database.PWD"), "old");
    db.put(QStringLiteral("Setting.pwd"), "old");
    ASSERT_EQ(RestoreBackupArchive(db.path(), archiveOf("Order1.kdt\x01" "1\r\n", "x")), RestoreResult::Done);
    EXPECT_EQ(db.names(), QStringList{QStringLiteral("Order1.kdt")});
  }
  {
    TestDir db;
    db.put(QStringLiteral("DataBase.pwd"), "old");
    db.put(QStringLiteral("Setting.pwd"), "keep");
    ASSERT_EQ(RestoreBackupArchive(db.path(), archiveOf("DATABASE.PWD\x01" "3\r\nSetting.pwd\x01" "4\r\n", "newkeep")),
              RestoreResult::Done);
    EXPECT_EQ(db.get(QStringLiteral("DataBase.pwd")), QByteArray("new"));
    EXPECT_EQ(db.get(QStringLiteral("Setting.pwd")), QByteArray("keep"));
  }
}

TEST(BackupArchive, ScratchArchiveMissingChangesNothing) {
  TestDir db;
  db.put(QStringLiteral("DataBase.pwd"), "pw");
  EXPECT_EQ(RestoreBackupArchive(db.path()), RestoreResult::Missing);
  EXPECT_TRUE(db.has(QStringLiteral("DataBase.pwd")));
  db.put(QStringLiteral("~Backup.kbk"), archiveOf("Order1.kdt\x01" "1\r\n", "x"));
  EXPECT_EQ(RestoreBackupArchive(db.path()), RestoreResult::Done);
  EXPECT_FALSE(db.has(QStringLiteral("DataBase.pwd")));
  EXPECT_TRUE(db.has(QStringLiteral("~Backup.kbk")));  // left for the caller
}

TEST(BackupArchive, FailedWriteKeepsTheArchiveAlreadyThere) {
  ScopedSaveFaults faults;
  TestDir db, out;
  db.put(QStringLiteral("Order1.kdt"), QByteArray(5000, 'o'));
  out.put(QStringLiteral("good.kbk"), "good archive");
  faults.failArchiveAfterBytes(100);
  EXPECT_FALSE(WriteBackupArchive(db.path(), out.file(QStringLiteral("good.kbk"))));
  faults.failArchiveAfterBytes(-1);
  EXPECT_EQ(out.names(), QStringList{QStringLiteral("good.kbk")});
  EXPECT_EQ(out.get(QStringLiteral("good.kbk")), QByteArray("good archive"));
  // A folder with nothing to pack writes no archive at all.
  TestDir empty;
  EXPECT_FALSE(WriteBackupArchive(empty.path(), out.file(QStringLiteral("good.kbk"))));
  EXPECT_EQ(out.get(QStringLiteral("good.kbk")), QByteArray("good archive"));
}

TEST(BackupArchive, MemberThatCannotBeReadWholeGivesUpTheBackup) {
  TestDir db, out;
  db.put(QStringLiteral("Order1.kdt"), "orders");
  // A file that lists as a regular file but fails on reading.
  if (!QFile::link(QStringLiteral("/proc/self/mem"), db.file(QStringLiteral("Stock1.kdt"))))
    GTEST_SKIP() << "no /proc/self/mem";
  out.put(QStringLiteral("x.kbk"), "previous");
  EXPECT_FALSE(WriteBackupArchive(db.path(), out.file(QStringLiteral("x.kbk"))));
  EXPECT_EQ(out.get(QStringLiteral("x.kbk")), QByteArray("previous"));
}

TEST(BackupArchive, DailyBackupGoesToBackupFolderUnderTodaysDate) {
  TestDir db;
  db.put(QStringLiteral("Import.kdt"), "i");
  db.put(QStringLiteral("~Backup.kbk"), "left over");
  QString written;
  ASSERT_TRUE(AutoBackup(db.path(), QString(), &written, QDate(2024, 1, 31)));
  EXPECT_EQ(written, db.path() + QStringLiteral("Backup/20240131.kbk"));
  EXPECT_EQ(readFile(written), archiveOf("Import.kdt\x01" "1\r\n", "i"));
  EXPECT_FALSE(db.has(QStringLiteral("~Backup.kbk")));
  // A second backup the same day replaces the first.
  db.put(QStringLiteral("Import.kdt"), "ii");
  ASSERT_TRUE(AutoBackup(db.path(), QString(), nullptr, QDate(2024, 1, 31)));
  EXPECT_EQ(readFile(written), archiveOf("Import.kdt\x01" "2\r\n", "ii"));
  EXPECT_EQ(QDir(db.path() + QStringLiteral("Backup")).entryList(QDir::Files),
            QStringList{QStringLiteral("20240131.kbk")});
}

TEST(BackupArchive, DailyBackupUsesAutomaticFolderOnlyWhileItExists) {
  TestDir db, autoDir;
  db.put(QStringLiteral("Import.kdt"), "i");
  QDir().mkpath(db.path() + QStringLiteral("Backup"));
  for (int d = 1; d <= 16; ++d)
    QFile(db.path() + QStringLiteral("Backup/202301%1.kbk").arg(d, 2, 10, QChar(u'0'))).open(QIODevice::WriteOnly);
  for (int d = 1; d <= 20; ++d)
    autoDir.put(QStringLiteral("202302%1.kbk").arg(d, 2, 10, QChar(u'0')), "a");
  QString written;
  ASSERT_TRUE(AutoBackup(db.path(), autoDir.path(), &written, QDate(2024, 3, 1)));
  EXPECT_EQ(written, autoDir.file(QStringLiteral("20240301.kbk")));
  // The automatic folder is never pruned; the Backup folder is.
  EXPECT_EQ(autoDir.names().size(), 21);
  const QStringList left = QDir(db.path() + QStringLiteral("Backup")).entryList(QDir::Files);
  EXPECT_EQ(left.size(), 15);
  EXPECT_FALSE(left.contains(QStringLiteral("20230101.kbk")));
  // A folder that is gone sends the archive to the Backup folder.
  ASSERT_TRUE(AutoBackup(db.path(), db.path() + QStringLiteral("gone/"), &written, QDate(2024, 3, 2)));
  EXPECT_EQ(written, db.path() + QStringLiteral("Backup/20240302.kbk"));
}

TEST(BackupArchive, PruningKeepsTheFifteenHighestNames) {
  struct Case {
    int dated;
    bool mydata;
    int deleted;  // oldest dated archives expected gone
  };
  for (const Case c : {Case{15, false, 0}, Case{16, false, 1}, Case{20, false, 5}, Case{15, true, 1}}) {
    SCOPED_TRACE(c.dated);
    TestDir b;
    for (int d = 1; d <= c.dated; ++d) b.put(QStringLiteral("202401%1.kbk").arg(d, 2, 10, QChar(u'0')), "x");
    if (c.mydata) b.put(QStringLiteral("mydata.kbk"), "x");
    b.put(QStringLiteral("notes.txt"), "x");
    b.put(QStringLiteral("20000101.KBK.bak"), "x");
    PruneBackups(b.path());
    const QStringList left = b.names();
    for (int d = 1; d <= c.dated; ++d) {
      EXPECT_EQ(left.contains(QStringLiteral("202401%1.kbk").arg(d, 2, 10, QChar(u'0'))), d > c.deleted) << d;
    }
    if (c.mydata) {
      EXPECT_TRUE(left.contains(QStringLiteral("mydata.kbk")));
    }
    EXPECT_TRUE(left.contains(QStringLiteral("notes.txt")));
    EXPECT_TRUE(left.contains(QStringLiteral("20000101.KBK.bak")));
  }
}

TEST(BackupArchive, PruningCountsCapitalisedNamesAndSparesTodaysArchive) {
  TestDir b;
  for (int d = 1; d <= 16; ++d) b.put(QStringLiteral("MY%1.KBK").arg(d, 2, 10, QChar(u'0')), "x");
  b.put(QStringLiteral("20240101.kbk"), "today");
  PruneBackups(b.path(), 15, QStringLiteral("20240101.kbk"));
  const QStringList left = b.names();
  EXPECT_TRUE(left.contains(QStringLiteral("20240101.kbk")));
  EXPECT_FALSE(left.contains(QStringLiteral("MY01.KBK")));
  EXPECT_EQ(left.size(), 16);
}

TEST(BackupArchive, DailyBackupOfAFolderWithNothingToPackWritesNothing) {
  TestDir db;
  db.put(QStringLiteral("notes.txt"), "x");
  QString written;
  EXPECT_TRUE(AutoBackup(db.path(), QString(), &written, QDate(2024, 1, 31)));
  EXPECT_TRUE(written.isEmpty());
  EXPECT_TRUE(QDir(db.path() + QStringLiteral("Backup")).entryList(QDir::Files).isEmpty());
}

TEST(BackupArchive, DailyBackupOfAMissingDatabaseFolderCreatesNothing) {
  TestDir parent;
  const QString gone = parent.path() + QStringLiteral("gone/");
  QString written;
  EXPECT_TRUE(AutoBackup(gone, QString(), &written, QDate(2024, 1, 31)));
  EXPECT_TRUE(written.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(gone));
}

// A file chosen as an archive is judged by its header and list against its
// size: one of hundreds of megabytes is refused without being read.
TEST(BackupArchive, HugeFilesAreRefusedFromTheirHeaderAndList) {
  const qint64 size = 600 * kMB;
  const QByteArray list = "Order1.kdt\x01" + QByteArray::number(size - 10 - 22) + "\r\n";
  ASSERT_EQ(list.size(), 22);
  const QByteArray longer = "Order1.kdt\x01" + QByteArray::number(size - 10 - 22 + 1) + "\r\n";
  const QByteArray past = "Order1.kdt\x01" + QByteArray::number(BackupArchive::kMaxMemberLength + 1) + "\r\n";
  struct Case {
    const char* what;
    QByteArray head;
    qint64 size;
  };
  const Case cases[] = {
      {"no archive at all", QByteArray(), size},
      {"a list as long as the file", QByteArray::number(size - 10).leftJustified(10, ' '), size},
      {"lengths adding up to more than the file",
       QByteArray::number(longer.size()).leftJustified(10, ' ') + longer, size},
      {"a member longer than any table file",
       QByteArray::number(past.size()).leftJustified(10, ' ') + past, 10 + past.size() + BackupArchive::kMaxMemberLength + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDir files, db;
    db.put(QStringLiteral("Order1.kdt"), "old orders");
    db.put(QStringLiteral("DataBase.pwd"), "pw");
    const auto before = snapshot(db.path());
    if (!sparseFile(files.file(QStringLiteral("big.kbk")), c.head, c.size)) GTEST_SKIP() << "no sparse files here";
    PeakMemory::reset();
    const qint64 peak = PeakMemory::bytes();
    const auto archive = BackupArchive::Source::open(files.file(QStringLiteral("big.kbk")));
    EXPECT_EQ(archive.state(), BackupArchive::Source::State::Damaged);
    EXPECT_EQ(RestoreBackupArchive(db.path(), archive), RestoreResult::BadArchive);
    EXPECT_LT(PeakMemory::bytes() - peak, 64 * kMB);
    EXPECT_EQ(snapshot(db.path()), before);
  }
  // The same file with lengths that add up is an archive: what refused the
  // others was their header and list.
  TestDir files;
  ASSERT_TRUE(sparseFile(files.file(QStringLiteral("big.kbk")), QByteArray::number(list.size()).leftJustified(10, ' ') + list, size));
  const auto archive = BackupArchive::Source::open(files.file(QStringLiteral("big.kbk")));
  ASSERT_EQ(archive.state(), BackupArchive::Source::State::Good);
  EXPECT_EQ(archive.entries().front().length, size - 32);
  // Nor is such an archive ever written: a backup that could not be
  // restored fails.
  TestDir db;
  ASSERT_TRUE(sparseFile(db.file(QStringLiteral("Order1.kdt")), QByteArray(), BackupArchive::kMaxMemberLength + 1));
  EXPECT_FALSE(WriteBackupArchive(db.path(), files.file(QStringLiteral("out.kbk"))));
  EXPECT_FALSE(files.has(QStringLiteral("out.kbk")));
}

// A pipe or a folder chosen in place of a file is no archive, and is never
// waited on.
TEST(BackupArchive, OnlyARegularFileIsReadAsAnArchive) {
  TestDir files;
  ASSERT_EQ(::mkfifo(QFile::encodeName(files.file(QStringLiteral("pipe.kbk"))).constData(), 0600), 0);
  ASSERT_TRUE(QDir().mkpath(files.file(QStringLiteral("folder.kbk"))));
  for (const char* name : {"pipe.kbk", "folder.kbk"})
    EXPECT_EQ(BackupArchive::Source::open(files.file(QString::fromLatin1(name))).state(),
              BackupArchive::Source::State::Damaged)
        << name;
  EXPECT_EQ(BackupArchive::Source::open(files.file(QStringLiteral("gone.kbk"))).state(),
            BackupArchive::Source::State::Unreadable);
}

// Another program holds a lease on the archive chosen (a file server sharing
// its folder holds one for a client): the open waits until it is given
// back, as any program's open does, and every member is restored.
TEST(BackupArchive, AnArchiveAnotherProgramHoldsIsWaitedForAndRestoredWhole) {
  TestDir files, target;
  files.put(QStringLiteral("a.kbk"), readFile(kGolden + QStringLiteral("expected.kbk")));
  LeaseHolder holder(files.file(QStringLiteral("a.kbk")));
  ASSERT_TRUE(holder.held()) << "no lease could be taken on this file system";
  const auto archive = BackupArchive::Source::open(files.file(QStringLiteral("a.kbk")));
  EXPECT_TRUE(holder.gaveBack()) << "the restore never asked for the archive";
  ASSERT_EQ(archive.state(), BackupArchive::Source::State::Good);
  ASSERT_EQ(RestoreBackupArchive(target.path(), archive), RestoreResult::Done);
  std::map<QString, QByteArray> expected;
  for (const char* n : {"DataBase.pwd", "Empty.kdt", "Order1.kdt", "SETTING.PWD", "備註.kdt"}) {
    const QString name = QString::fromUtf8(n);
    expected[name] = readFile(kGolden + QStringLiteral("folder/") + name);
  }
  EXPECT_EQ(snapshot(target.path()), expected);
}

// A large member goes to its file a piece at a time.
TEST(BackupArchive, RestoreNeverHoldsAMemberWhole) {
  const qint64 length = 64 * kMB;
  const QByteArray list = "Order1.kdt\x01" + QByteArray::number(length) + "\r\nImport.kdt\x01" "3\r\n";
  const QByteArray head = QByteArray::number(list.size()).leftJustified(10, ' ') + list;
  TestDir files, db;
  db.put(QStringLiteral("Order1.kdt"), "old orders");
  const QString path = files.file(QStringLiteral("a.kbk"));
  ASSERT_TRUE(sparseFile(path, head + "first", head.size() + length + 3));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(head.size() + length - 4));
    f.write("lastimp");
  }
  PeakMemory::reset();
  const qint64 peak = PeakMemory::bytes();
  ASSERT_EQ(RestoreBackupArchive(db.path(), BackupArchive::Source::open(path)), RestoreResult::Done);
  EXPECT_LT(PeakMemory::bytes() - peak, 32 * kMB);
  QFile restored(db.file(QStringLiteral("Order1.kdt")));
  ASSERT_TRUE(restored.open(QIODevice::ReadOnly));
  EXPECT_EQ(restored.size(), length);
  EXPECT_EQ(restored.read(5), QByteArray("first"));
  ASSERT_TRUE(restored.seek(length - 4));
  EXPECT_EQ(restored.readAll(), QByteArray("last"));
  EXPECT_EQ(db.get(QStringLiteral("Import.kdt")), QByteArray("imp"));
}

// The password files and the archives that carry them are readable by their
// owner only; the other files keep the usual permissions.
TEST(BackupArchive, PasswordsStayWithTheirOwner) {
  const mode_t mask = ::umask(022);
  TestDir db, out, target;
  db.put(QStringLiteral("Order1.kdt"), "orders");
  ASSERT_TRUE(WriteBackupArchive(db.path(), out.file(QStringLiteral("plain.kbk"))));
  EXPECT_EQ(modeOf(out.file(QStringLiteral("plain.kbk"))), 0644u);
  // One that replaces an archive keeps that archive's mode.
  ASSERT_EQ(::chmod(QFile::encodeName(out.file(QStringLiteral("plain.kbk"))).constData(), 0640), 0);
  ASSERT_TRUE(WriteBackupArchive(db.path(), out.file(QStringLiteral("plain.kbk"))));
  EXPECT_EQ(modeOf(out.file(QStringLiteral("plain.kbk"))), 0640u);
  db.put(QStringLiteral("DataBase.pwd"), "0041\r\n");
  out.put(QStringLiteral("a.kbk"), "an older archive of the same name");
  ASSERT_TRUE(WriteBackupArchive(db.path(), out.file(QStringLiteral("a.kbk"))));
  EXPECT_EQ(modeOf(out.file(QStringLiteral("a.kbk"))), 0600u);

  // Restored: the password file is its owner's from the start, even where a
  // temporary file of its name was left readable by all.
  target.put(QStringLiteral("~DataBase.pwd.tmp"), "left");
  target.put(QStringLiteral("DataBase.pwd"), "old");
  ASSERT_EQ(RestoreBackupArchive(target.path(), out.get(QStringLiteral("a.kbk"))), RestoreResult::Done);
  EXPECT_EQ(target.get(QStringLiteral("DataBase.pwd")), QByteArray("0041\r\n"));
  EXPECT_EQ(modeOf(target.file(QStringLiteral("DataBase.pwd"))), 0600u);
  EXPECT_EQ(modeOf(target.file(QStringLiteral("Order1.kdt"))), 0644u);
  EXPECT_FALSE(target.has(QStringLiteral("~DataBase.pwd.tmp")));
  ::umask(mask);
}

// Only the archive writer's own temporary files are cleaned up, by their
// form "<archive>.~kestrin-XXXXXX.tmp": the seller's copies beside the
// archives, whatever their suffix, stay, and so do leftovers of the earlier
// form, which cannot be told from them.
TEST(BackupArchive, TheNextArchiveRemovesOnlyTheWritersOwnLeftovers) {
  const std::pair<const char*, bool> names[] = {  // name, removed
      {"20261211.kbk.backup", false},
      {"20261201.kbk.copy01", false},
      {"20261201.kbk.BACKUP", false},
      {"20261211.kbk.old123", false},
      {"20261201.kbk.ABCDEF", false},
      {"20261130.kbk.Ab3dEf", false},  // a leftover of the earlier form
      {"20261201.kbk.~kestrin-Ab3dEf", false},
      {"20261201.kbk.~kestrin-Ab3dE.tmp", false},
      {"20261201.kbk.~kestrin-Ab3dEf.tmp.txt", false},
      {"notes.kbk.~kestrin-Ab3dEf.tmp", false},  // no daily archive's
      {"20261201.kbk.~kestrin-Ab3dEf.tmp", true},
      {"20261212.kbk.~kestrin-QWERTY.tmp", true},  // today's
  };
  const QString link = QStringLiteral("20261210.kbk.~kestrin-Zz9zZz.tmp");
  for (const bool chosenFolder : {false, true}) {
    SCOPED_TRACE(chosenFolder ? "in a chosen folder and in Backup" : "in Backup");
    TestDir db, chosen, elsewhere;
    db.put(QStringLiteral("Order1.kdt"), "orders");
    QDir(db.path()).mkdir(QStringLiteral("Backup"));
    QStringList folders = {db.file(QStringLiteral("Backup/"))};
    if (chosenFolder) folders << chosen.path();
    elsewhere.put(QStringLiteral("victim"), "not yours");
    for (const QString& folder : folders) {
      for (const auto& [name, removed] : names) {
        QFile f(folder + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a seller's file");
      }
      // A link of the writer's form is nobody's leftover: neither removed nor followed.
      ASSERT_TRUE(QFile::link(elsewhere.file(QStringLiteral("victim")), folder + link));
    }
    QString written;
    ASSERT_TRUE(AutoBackup(db.path(), chosenFolder ? chosen.path() : QString(), &written, QDate(2026, 12, 12)));
    EXPECT_EQ(written, folders.last() + QStringLiteral("20261212.kbk"));
    for (const QString& folder : folders) {
      for (const auto& [name, removed] : names)
        EXPECT_EQ(QFileInfo::exists(folder + QString::fromLatin1(name)), !removed) << folder.toStdString() << name;
      EXPECT_TRUE(S_ISLNK(lmode(folder + link)));
    }
    EXPECT_EQ(elsewhere.get(QStringLiteral("victim")), QByteArray("not yours"));
  }

  // A backup to a file of the seller's choosing removes only what a write of
  // that very archive left.
  TestDir db, out;
  db.put(QStringLiteral("Order1.kdt"), "orders");
  const std::pair<const char*, bool> beside[] = {
      {"mybooks.kbk.backup", false},
      {"mybooks.kbk.Ab3dEf", false},
      {"other.kbk.~kestrin-Ab3dEf.tmp", false},
      {"20261201.kbk.~kestrin-Ab3dEf.tmp", false},
      {"mybooks.kbk.~kestrin-Ab3dEf.tmp", true},
  };
  for (const auto& [name, removed] : beside) out.put(QString::fromLatin1(name), "a seller's file");
  ASSERT_TRUE(WriteBackupArchive(db.path(), out.file(QStringLiteral("mybooks.kbk"))));
  for (const auto& [name, removed] : beside) EXPECT_EQ(out.has(QString::fromLatin1(name)), !removed) << name;
}

// What a write killed before its rename leaves has the form the next write
// removes: the temporary file seen while the archive is written is gone
// after the next write when it is put back as a leftover.
TEST(BackupArchive, TheWritersTemporaryFileIsOfTheFormItCleansUp) {
  TestDir db, out;
  db.put(QStringLiteral("Order1.kdt"), QByteArray(100000, 'o'));
  QStringList seen;
  ASSERT_TRUE(WriteBackupArchive(db.path(), out.file(QStringLiteral("mybooks.kbk")),
                                 [&](qint64, qint64) { seen = out.names(); }));
  seen.removeAll(QStringLiteral("mybooks.kbk"));
  ASSERT_EQ(seen.size(), 1);
  const QString temporary = seen.first();
  EXPECT_TRUE(temporary.startsWith(QStringLiteral("mybooks.kbk.~kestrin-")) && temporary.endsWith(QStringLiteral(".tmp")))
      << temporary.toStdString();
  EXPECT_EQ(out.names(), QStringList{QStringLiteral("mybooks.kbk")});
  out.put(temporary, "what a killed write left");
  ASSERT_TRUE(WriteBackupArchive(db.path(), out.file(QStringLiteral("mybooks.kbk"))));
  EXPECT_EQ(out.names(), QStringList{QStringLiteral("mybooks.kbk")});
}

// The disk does not keep the folder's new entry: the write is reported
// failed, and the name holds what it held before.
TEST(BackupArchive, AFailedFolderSyncIsAFailedBackup) {
  ScopedSaveFaults faults;
  for (const bool archiveThere : {true, false}) {
    SCOPED_TRACE(archiveThere ? "replacing an archive" : "a new archive");
    TestDir db, out;
    db.put(QStringLiteral("Order1.kdt"), "orders");
    if (archiveThere) out.put(QStringLiteral("a.kbk"), "the good archive");
    const auto before = out.contents();
    faults.failArchiveFolderSync();
    EXPECT_FALSE(WriteBackupArchive(db.path(), out.file(QStringLiteral("a.kbk"))));
    EXPECT_EQ(out.contents(), before);
    faults.failArchiveFolderSync(false);
    ASSERT_TRUE(WriteBackupArchive(db.path(), out.file(QStringLiteral("a.kbk"))));
    EXPECT_EQ(out.get(QStringLiteral("a.kbk")), archiveOf("Order1.kdt\x01" "6\r\n", "orders"));
    EXPECT_EQ(out.names(), QStringList{QStringLiteral("a.kbk")});
  }
  // The daily archive reports it to its caller.
  TestDir db;
  db.put(QStringLiteral("Order1.kdt"), "orders");
  faults.failArchiveFolderSync();
  QString written;
  EXPECT_FALSE(AutoBackup(db.path(), QString(), &written, QDate(2024, 1, 31)));
  EXPECT_TRUE(written.isEmpty());
  EXPECT_FALSE(db.has(QStringLiteral("Backup/20240131.kbk")));
}

// A pipe, a device or a folder at a member's name holds no data: it is left
// out and never waited on, and the real tables are archived. A restore over
// a folder holding such a name refuses at once and changes nothing.
TEST(BackupArchive, WhatIsNoRegularFileIsNeverWaitedOn) {
  TestDir db, other, out;
  db.put(QStringLiteral("Order1.kdt"), "orders");
  db.put(QStringLiteral("Stock1.kdt"), "lines");
  const QStringList pipes = {db.file(QStringLiteral("Cate4.kdt")), other.file(QStringLiteral("pipe"))};
  for (const QString& p : pipes) ASSERT_TRUE(makePipe(p));
  ASSERT_TRUE(QFile::link(other.file(QStringLiteral("pipe")), db.file(QStringLiteral("Num.kdt"))));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), db.file(QStringLiteral("Manuf2.kdt"))));
  ASSERT_TRUE(QDir(db.path()).mkdir(QStringLiteral("Images1.kdt")));
  const QByteArray expected = archiveOf("Order1.kdt\x01" "6\r\nStock1.kdt\x01" "5\r\n", "orderslines");

  bool daily = false, written = false, packed = false;
  std::vector<BackupArchive::Member> members;
  EXPECT_TRUE(endsPromptly(pipes, [&] {
    daily = AutoBackup(db.path(), QString(), nullptr, QDate(2024, 1, 31));
    written = WriteBackupArchive(db.path(), out.file(QStringLiteral("a.kbk")));
    packed = BackupArchive::pack(db.path(), &members);
  }));
  EXPECT_TRUE(daily);
  EXPECT_EQ(db.get(QStringLiteral("Backup/20240131.kbk")), expected);
  EXPECT_TRUE(written);
  EXPECT_EQ(out.get(QStringLiteral("a.kbk")), expected);
  EXPECT_TRUE(packed);
  EXPECT_EQ(BackupArchive::build(members), expected);

  // Nothing regular to pack is nothing to pack.
  TestDir onlyPipes;
  ASSERT_TRUE(makePipe(onlyPipes.file(QStringLiteral("Order1.kdt"))));
  EXPECT_FALSE(BackupArchive::hasMembers(onlyPipes.path()));

  // A restore meets a pipe where a member goes.
  TestDir target;
  target.put(QStringLiteral("Stock1.kdt"), "old lines");
  ASSERT_TRUE(makePipe(target.file(QStringLiteral("Order1.kdt"))));
  RestoreResult restored = RestoreResult::Done;
  EXPECT_TRUE(endsPromptly({target.file(QStringLiteral("Order1.kdt"))},
                           [&] { restored = RestoreBackupArchive(target.path(), expected); }));
  EXPECT_EQ(restored, RestoreResult::Failed);
  EXPECT_EQ(target.get(QStringLiteral("Stock1.kdt")), QByteArray("old lines"));
  EXPECT_TRUE(S_ISFIFO(lmode(target.file(QStringLiteral("Order1.kdt")))));
}

// A save interrupted in the folder left its journal and a mix of old and
// new files: the archive is written only once the journal is finished, and
// then holds one whole set; while the folder takes no writes, none is written.
TEST(BackupArchive, NoArchiveOfAFolderWhoseSaveIsUnfinished) {
  ScopedSaveFaults faults;
  TestDir db, out;
  db.put(QStringLiteral("Order1.kdt"), "old orders");
  db.put(QStringLiteral("Stock1.kdt"), "old lines");
  {
    faults.crashAfterRenames(1);  // Order1.kdt is new, Stock1.kdt still old
    SaveTransaction t(db.path());
    ASSERT_TRUE(t.write(QStringLiteral("Order1.kdt"), QByteArray("new orders")));
    ASSERT_TRUE(t.write(QStringLiteral("Stock1.kdt"), QByteArray("new lines")));
    ASSERT_FALSE(t.commit());
    faults.crashAfterRenames(-1);
  }
  ASSERT_TRUE(db.has(QString::fromLatin1(SaveTransaction::kJournal)));
  ASSERT_EQ(db.get(QStringLiteral("Order1.kdt")), QByteArray("new orders"));

  // The folder takes no writes: the journal cannot be undone.
  faults.failRenames(0, 1000);
  out.put(QStringLiteral("a.kbk"), "the good archive");
  EXPECT_FALSE(WriteBackupArchive(db.path(), out.file(QStringLiteral("a.kbk"))));
  EXPECT_FALSE(AutoBackup(db.path(), QString(), nullptr, QDate(2024, 1, 31)));
  EXPECT_EQ(out.names(), QStringList{QStringLiteral("a.kbk")});
  EXPECT_EQ(out.get(QStringLiteral("a.kbk")), QByteArray("the good archive"));
  EXPECT_FALSE(db.has(QStringLiteral("Backup/20240131.kbk")));

  // It takes writes again: the save is undone first, and the archive holds
  // the old set whole.
  faults.failRenames(-1);
  ASSERT_TRUE(AutoBackup(db.path(), QString(), nullptr, QDate(2024, 1, 31)));
  EXPECT_EQ(db.get(QStringLiteral("Backup/20240131.kbk")),
            archiveOf("Order1.kdt\x01" "10\r\nStock1.kdt\x01" "9\r\n", "old ordersold lines"));
  EXPECT_FALSE(db.has(QString::fromLatin1(SaveTransaction::kJournal)));
}
