// The journal of a save, trusted only when it is whole: its text (the check,
// the mode no damaged byte turns into the other, the journals of earlier
// versions), and what the loads that find one in the folder make of it
// (the journal table): a save told failed shows the whole old set, one past
// its commit point the whole new set or every new file kept and told, no
// file the commit did not write is touched, every file kept aside is told
// once, also when the first load was cut short anywhere.
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <iterator>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "JournalOracle.h"
#include "LoadedDatabase.h"
#include "ScopedSaveFaults.h"
#include "platform/AppPaths.h"
#include "store/BackupArchive.h"
#include "store/SaveJournal.h"
#include "store/SaveTransaction.h"

namespace {

using Files = std::map<QString, QByteArray>;
using SaveJournal::Mode;
using Kind = SaveJournal::Read::Kind;

const QString kJournal = QString::fromLatin1(SaveTransaction::kJournal);

const std::vector<SaveJournal::Line> kLines = {
    {QStringLiteral("~Order1.kdt.tmp"), QStringLiteral("Order1.kdt"), QStringLiteral("ORDER1.KDT")},
    {QStringLiteral("~Member.kdt.tmp"), QStringLiteral("Member.kdt"), QStringLiteral("Member.kdt")},
    {QStringLiteral("~Cate1.kdt.tmp"), QStringLiteral("Cate1.kdt"), QString()},
};

// The damages every byte of a journal gets in turn: a line end, a lead
// byte of code page 950, and a value two bits away.
struct ByteDamage {
  const char* what;
  std::function<char(char)> to;
};
const ByteDamage kByteDamages[] = {
    {"LF", [](char) { return '\n'; }},
    {"0x81", [](char) { return '\x81'; }},
    {"two bits away", [](char c) { return static_cast<char>(c ^ 0x21); }},
};

// Each damaged copy of journal: what it is, and its bytes.
std::vector<std::pair<std::string, QByteArray>> everyByteDamaged(const QByteArray& journal) {
  std::vector<std::pair<std::string, QByteArray>> out;
  for (qsizetype i = 0; i < journal.size(); ++i) {
    for (const ByteDamage& d : kByteDamages) {
      QByteArray j = journal;
      j[i] = d.to(j[i]);
      if (j != journal) out.push_back({"byte " + std::to_string(i) + " to " + d.what, j});
    }
  }
  return out;
}

}  // namespace

// A journal as a commit writes it reads back whole in both modes, and the
// switch rewrites its head alone. Every damaged byte makes it damaged, and
// none turns one mode into the other. Only a whole journal of the first
// versions is one, and only a whole one of the version before this one
// gives its lines (never its mode).
TEST(SaveJournalText, OnlyAWholeJournalIsBelievedAndNoDamagedByteSwitchesItsMode) {
  for (const Mode mode : {Mode::Back, Mode::Forward}) {
    const QByteArray text = SaveJournal::text(mode, kLines);
    const SaveJournal::Read r = SaveJournal::read(text);
    ASSERT_EQ(r.kind, Kind::Intact);
    EXPECT_EQ(r.mode, mode);
    ASSERT_EQ(r.lines.size(), kLines.size());
    for (size_t i = 0; i < kLines.size(); ++i) {
      EXPECT_EQ(r.lines[i].temp, kLines[i].temp);
      EXPECT_EQ(r.lines[i].name, kLines[i].name);
      EXPECT_EQ(r.lines[i].original, kLines[i].original);
    }
    const QByteArray other = SaveJournal::head(mode == Mode::Back ? Mode::Forward : Mode::Back, kLines);
    EXPECT_EQ(other.size(), SaveJournal::head(mode, kLines).size());
    EXPECT_LE(other.size(), 512);
    for (const auto& [what, damaged] : everyByteDamaged(text)) {
      SCOPED_TRACE(what);
      const SaveJournal::Read d = SaveJournal::read(damaged);
      EXPECT_EQ(d.kind, Kind::Damaged);
      EXPECT_TRUE(d.lines.empty());
      EXPECT_TRUE(d.mode == mode || d.mode == Mode::Neither);
    }
  }
  const QByteArray earlier = "~Order1.kdt.tmp\tOrder1.kdt\r\n~Member.kdt.tmp\tMember.kdt\r\n";
  struct Case {
    const char* what;
    QByteArray text;
    Kind kind;
  };
  const Case cases[] = {
      {"a journal of the first versions", earlier, Kind::Earlier},
      {"with a line of junk", earlier + "\xa4 \x80\xff\r\n", Kind::Damaged},
      {"with its last line end lost", earlier.chopped(2), Kind::Damaged},
      {"with bare LF line ends", QByteArray(earlier).replace("\r\n", "\n"), Kind::Damaged},
      {"with a line of another file", earlier + "Member.kdt\tOrder1.kdt\r\n", Kind::Damaged},
      {"with a path", "~..\\Order1.kdt.tmp\t..\\Order1.kdt\r\n", Kind::Damaged},
      {"the last version's, undoing", "-\r\n~Order1.kdt.tmp\tOrder1.kdt\tOrder1.kdt\r\n", Kind::Previous},
      {"the last version's, going forward", "+\r\n~Order1.kdt.tmp\tOrder1.kdt\tOrder1.kdt\r\n~Cate1.kdt.tmp\tCate1.kdt\t\r\n",
       Kind::Previous},
      {"the last version's with bare LF line ends", "-\n~Order1.kdt.tmp\tOrder1.kdt\tOrder1.kdt\n", Kind::Damaged},
      {"the last version's with a line of two fields", "-\r\n~Order1.kdt.tmp\tOrder1.kdt\r\n", Kind::Damaged},
      {"the last version's with a line of junk", "+\r\n~Order1.kdt.tmp\tOrder1.kdt\tOrder1.kdt\r\n\xa4 \x80\r\n", Kind::Damaged},
      // Two damaged bytes of the last version's, the mode and a tab, each to
      // LF: what was left read as the first versions' then.
      {"the last version's made like the first's", "\n\r\n~Cate1.kdt.tmp\tCate1.kdt\n\r\n", Kind::Damaged},
      {"empty", "", Kind::Damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SaveJournal::Read r = SaveJournal::read(c.text);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.mode, c.kind == Kind::Earlier ? Mode::Forward : Mode::Neither);
    EXPECT_EQ(r.lines.empty(), c.kind == Kind::Damaged);
  }
  const SaveJournal::Read previous =
      SaveJournal::read("+\r\n~Order1.kdt.tmp\tOrder1.kdt\tORDER1.KDT\r\n~Cate1.kdt.tmp\tCate1.kdt\t\r\n");
  ASSERT_EQ(previous.lines.size(), 2u);
  EXPECT_EQ(previous.lines[0].original, QStringLiteral("ORDER1.KDT"));
  EXPECT_EQ(previous.lines[1].name, QStringLiteral("Cate1.kdt"));
  EXPECT_TRUE(previous.lines[1].original.isEmpty());  // made new by its save
}

// A file's CRC-32 is taken a piece at a time, the pieces on several
// threads: the CRC of the pieces put together is that of the whole, a CRC
// taken on from a piece's is that of the whole, and the eight-bytes-a-step
// CRC, in quarters side by side for a long run, is the plain one.
TEST(SaveJournalText, TheCrcOfPiecesIsTheCrcOfTheWhole) {
  EXPECT_EQ(SaveJournal::crc32("123456789", 9), 0xCBF43926u);
  QByteArray bytes;
  uint32_t seed = 12345;
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
  const auto byteByByte = [](const QByteArray& b) {
    uint32_t crc = ~0u;
    for (const char c : b) {
      crc ^= static_cast<unsigned char>(c);
      for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
  };
  for (const qsizetype size : {0, 1, 7, 8, 9, 15, 16, 17, 63, 4999, 5000}) {
    SCOPED_TRACE(size);
    const QByteArray whole = bytes.left(size);
    const uint32_t crc = SaveJournal::crc32(whole.constData(), static_cast<size_t>(whole.size()));
    EXPECT_EQ(crc, byteByByte(whole));
    for (const qsizetype cut : {qsizetype{0}, size / 3, size - 1, size}) {
      if (cut < 0) continue;
      const QByteArray a = whole.left(cut), b = whole.mid(cut);
      const uint32_t first = SaveJournal::crc32(a.constData(), static_cast<size_t>(a.size()));
      EXPECT_EQ(SaveJournal::crc32(b.constData(), static_cast<size_t>(b.size()), first), crc);
      EXPECT_EQ(SaveJournal::crc32Combine(SaveJournal::crc32(a.constData(), static_cast<size_t>(a.size())),
                                          SaveJournal::crc32(b.constData(), static_cast<size_t>(b.size())), b.size()),
                crc);
    }
  }
}

// A mark is read only as a commit writes it (or as the version before
// did, naming the file by its time); anything else at its name is no mark.
TEST(SaveJournalText, AMarkIsReadOnlyAsACommitWritesIt) {
  using MarkKind = SaveJournal::Mark::Kind;
  const SaveJournal::Mark made = SaveJournal::readMark(SaveJournal::madeMark(1234, 0x0abcdef0u));
  EXPECT_EQ(made.kind, MarkKind::Made);
  EXPECT_EQ(made.size, 1234);
  EXPECT_EQ(made.crc, 0x0abcdef0u);
  EXPECT_EQ(made.seconds, -1);
  EXPECT_EQ(SaveJournal::readMark(SaveJournal::replacesMark()).kind, MarkKind::Replaces);
  const SaveJournal::Mark timed = SaveJournal::readMark("1234 1765000000.123456789\r\n");
  EXPECT_EQ(timed.kind, MarkKind::Made);
  EXPECT_EQ(timed.size, 1234);
  EXPECT_EQ(timed.seconds, 1765000000);
  EXPECT_EQ(timed.nanoseconds, 123456789);
  for (const char* text : {"", "keep me", "replaces", "replaces\n", "replaces \r\n", "new 1234 0abcdef0",
                           "new 1234 abcdef0\r\n", "new -12 0abcdef0\r\n", "new 1234 0abcdefg\r\n",
                           "new 1234 0abcdef0 9\r\n", "new  0abcdef0\r\n", "1234 1765000000\r\n", "1234 17.6.5\r\n"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(SaveJournal::readMark(text).kind, MarkKind::None);
  }
}

namespace {

// Bytes of a golden file with one text in it changed.
QByteArray changed(const QString& name, const QString& from, const QString& to) {
  QFile f(QStringLiteral(KESTRIN_TEST_DATA "/golden-db/") + name);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = f.readAll();
  return bytes.replace(big5(from), big5(to));
}

// What the commit of every case writes: orders and customers replacing
// their files, a category list made new.
Files written() {
  return {{QStringLiteral("Order1.kdt"), changed(QStringLiteral("Order1.kdt"), QStringLiteral("2024/03/09"), QStringLiteral("2024/03/19"))},
          {QStringLiteral("Member.kdt"), changed(QStringLiteral("Member.kdt"), QStringLiteral("02-1234"), QStringLiteral("02-9999"))},
          {QStringLiteral("Cate1.kdt"), big5(QStringLiteral("\"茶具\"\r\n"))}};
}

// Files of the folder beside the database's that the cases plant.
enum class Plant {
  None,
  StrayCopy,      // an expense table kept aside on an earlier day ("~Expend.kdt.old")
  SellersOwn,     // the seller's "Notes.kdt" and "~Notes.kdt.old"
  CutRecord,      // a record of kept files whose last line was cut short
  LinkedInside,   // hard links to the seller's "Notes.kdt" at the save's own names
  LinkedOutside,  // hard links to a file outside the folder at the save's own names
  WindowsNames,   // the tables named as Windows made them ("ORDER1.KDT"): a restore writes those names
};
const Plant kPlants[] = {Plant::None,       Plant::StrayCopy,    Plant::SellersOwn,
                         Plant::CutRecord,  Plant::LinkedInside, Plant::LinkedOutside};
const char* nameOf(Plant p) {
  switch (p) {
    case Plant::None: return "nothing planted";
    case Plant::StrayCopy: return "a stray copy";
    case Plant::SellersOwn: return "the seller's Notes pair";
    case Plant::CutRecord: return "a record cut short";
    case Plant::LinkedInside: return "links to Notes.kdt";
    case Plant::LinkedOutside: return "links to a file outside";
    case Plant::WindowsNames: return "names as Windows made them";
  }
  return "";
}
const QString kStray = QStringLiteral("~Expend.kdt.old");
QByteArray strayBytes() { return changed(QStringLiteral("Expend.kdt"), QStringLiteral("-120"), QStringLiteral("-150")); }
const Files kSellers = {{QStringLiteral("Notes.kdt"), "my notes"}, {QStringLiteral("~Notes.kdt.old"), "my older notes"}};

// The file outside every folder of the cases that links are planted to.
const TestDir& outside() {
  static const TestDir* const dir = [] {
    auto* d = new TestDir;
    d->put(QStringLiteral("elsewhere.txt"), "not the program's");
    return d;
  }();
  return *dir;
}

// A folder as a commit left it.
struct Scene {
  Files old;   // before the commit
  Files neu;   // what the whole commit makes of it
  Files left;  // what the commit left: its journal, kept originals, temporary files, marks
  bool done = false;    // the commit was past its commit point (the save was told done)
  QStringList written;  // the names the commit writes
  QStringList sellers;  // names beginning with "~" that are the seller's and stay
  QByteArray journal() const { return left.at(kJournal); }
};

void put(const TestDir& d, const Files& files) {
  for (const auto& [n, b] : files) d.put(n, b);
}

// The golden database as a load leaves it (with the import settings it
// writes of its own).
const Files& loadedGolden() {
  static const Files files = [] {
    TestDir d;
    copyGolden(d);
    { Loaded first(d.path()); }
    return d.contents();
  }();
  return files;
}

// Plants plant in d, beside the database; links at the names of the save's
// own files for written, the names its commit writes.
void plantIn(const TestDir& d, Plant plant, const QStringList& written) {
  if (plant == Plant::StrayCopy) d.put(kStray, strayBytes());
  if (plant == Plant::SellersOwn) put(d, kSellers);
  if (plant == Plant::CutRecord) d.put(QString::fromLatin1(SaveTransaction::kKeptRecord), "newer\tOrder1.kdt.dam");
  if (plant != Plant::LinkedInside && plant != Plant::LinkedOutside) return;
  // At the record of kept files and its new file, the journal, and every
  // temporary file and mark of the names the commits of the cases write.
  QStringList at = {QString::fromLatin1(SaveTransaction::kKeptRecord),
                    QString::fromLatin1(SaveTransaction::kKeptRecordTemp), kJournal};
  for (const QString& n : written) at << u'~' + n + QStringLiteral(".tmp") << u'~' + n + QStringLiteral(".new");
  if (plant == Plant::LinkedInside && !d.has(QStringLiteral("Notes.kdt"))) d.put(QStringLiteral("Notes.kdt"), "my notes");
  const QString target = plant == Plant::LinkedInside ? d.file(QStringLiteral("Notes.kdt"))
                                                      : outside().file(QStringLiteral("elsewhere.txt"));
  for (const QString& n : at)
    EXPECT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(d.file(n)).constData()), 0);
}

// How a commit of the cases ends: cut after `renames` renames of its five
// (its journal's switch and its undoing failing: the save is told failed),
// or, for -1, just past its commit point; crashed: stopped by a crash as
// soon as every new file is in place (nothing undone).
struct Cut {
  const char* what;
  int renames;
  bool crashed = false;
};
const Cut kCommits[] = {{"told failed, 2 renames", 2},
                        {"told failed, 5 renames", 5},
                        {"crashed with every file in place", 5, true},
                        {"done", -1}};

// A commit of written() into the golden database in d with plant beside
// it, cut as cut says. Made anew for every case: the folder's files are
// what the commit left, not copies of them.
Scene leave(const TestDir& d, const Cut& cut, Plant plant) {
  put(d, loadedGolden());
  QStringList names;
  for (const auto& [n, b] : written()) names << n;
  plantIn(d, plant, names);
  Scene s;
  s.old = d.contents();
  s.neu = s.old;
  s.done = cut.renames < 0;
  if (plant == Plant::SellersOwn) s.sellers << QStringLiteral("~Notes.kdt.old");
  ScopedSaveFaults faults;
  faults.withoutDiskFlush();
  if (cut.crashed)
    faults.crashAfterRenames(static_cast<int>(written().size()));
  else
    faults.cutCommit(cut.renames);
  SaveTransaction t(d.path());
  for (const auto& [n, b] : written()) {
    EXPECT_TRUE(t.write(n, b));
    s.neu[n] = b;
    s.written << n;
  }
  EXPECT_EQ(t.commit(), s.done);
  s.left = d.contents();
  EXPECT_TRUE(s.left.count(kJournal));
  return s;
}

// The archive a restore's cases restore: the golden database with the
// seller's own "Notes.kdt" (its first version) and "Extra.kdt".
const QByteArray& sellersArchive() {
  static const QByteArray archive = [] {
    TestDir d, to;
    put(d, loadedGolden());
    d.put(QStringLiteral("Notes.kdt"), "my notes, first version");
    d.put(QStringLiteral("Extra.kdt"), "my extra notes");
    EXPECT_TRUE(WriteBackupArchive(d.path(), to.file(QStringLiteral("a.kbk"))));
    return to.get(QStringLiteral("a.kbk"));
  }();
  return archive;
}

// The folder of that database since the archive was made: an order and
// Notes.kdt changed, the expenses and Extra.kdt gone; then the archive
// restored into it, stopped as a crash would after `files` of its files
// were put in place, or, for -1, just past its commit point.
Scene leaveRestore(const TestDir& d, int files, Plant plant) {
  put(d, loadedGolden());
  QFile::remove(d.file(QStringLiteral("Expend.kdt")));
  d.put(QStringLiteral("Order1.kdt"), written().at(QStringLiteral("Order1.kdt")));
  d.put(QStringLiteral("Notes.kdt"), "my notes, second version");
  if (plant == Plant::WindowsNames)
    for (const QString& n : {QStringLiteral("Order1.kdt"), QStringLiteral("Member.kdt")})
      QFile::rename(d.file(n), d.file(n.toUpper()));
  Scene s;
  const BackupArchive::Source archive(sellersArchive());
  Files restored;
  for (const BackupArchive::Entry& e : archive.entries()) {
    // Written over the file of that name in whatever letter case it has.
    const QString name = QFileInfo(AppPaths::find(d.path(), e.name)).fileName();
    EXPECT_TRUE(archive.read(e.offset, e.length, &restored[name]));
    s.written << name;
  }
  plantIn(d, plant, s.written);
  s.old = d.contents();
  s.neu = s.old;
  for (const auto& [n, b] : restored) s.neu[n] = b;
  s.done = files < 0;
  ScopedSaveFaults faults;
  faults.withoutDiskFlush();
  if (s.done)
    faults.crashAfterCommitPoint();
  else
    faults.crashAfterRenames(files);
  EXPECT_EQ(RestoreBackupArchive(d.path(), sellersArchive()), s.done ? RestoreResult::Done : RestoreResult::Failed);
  s.left = d.contents();
  EXPECT_TRUE(s.left.count(kJournal));
  return s;
}

// The names not starting with "~" and not kept: what the load shows.
Files liveOf(const Files& f) {
  Files live;
  for (const auto& [n, b] : f)
    if (!n.startsWith(u'~') && !n.contains(QStringLiteral(".damaged-"))) live[n] = b;
  return live;
}

// The names of files and, for those whose bytes differ from base's, a mark:
// what a failed comparison of two folders prints.
std::string namesOf(const Files& f, const Files& base = {}) {
  std::string out;
  for (const auto& [n, b] : f) out += n.toStdString() + (base.count(n) && base.at(n) != b ? "(changed) " : " ");
  return out;
}

// The outcome of a completed load of a scene's folder whose journal was
// `journal`: now is the folder after it, told what that load showed.
void expectOutcome(const Scene& s, const QByteArray& journal, const Files& now, const QStringList& told) {
  JournalOracle::Commit c{s.old, s.neu, s.left, s.written, s.done};
  c.left[kJournal] = journal;
  EXPECT_EQ(JournalOracle::faults(c, now, told).join(u'|').toStdString(), "");
  // Beyond that: nothing of the commit's own is left after the load, and
  // nothing but the kept files is told.
  bool kept = false;
  for (const auto& [n, b] : now) {
    EXPECT_TRUE(!n.startsWith(u'~') || s.sellers.contains(n)) << "left: " << n.toStdString();
    kept = kept || (JournalOracle::keptName(n) && !s.left.count(n));
  }
  EXPECT_EQ(told.size(), kept ? 1 : 0) << told.join(u'|').toStdString();
}

// How the first load of a folder ends before the one that opens it.
struct FirstLoad {
  std::string what;
  std::function<void(ScopedSaveFaults&)> faults;  // null: there is no first load
};

// What becomes of a journal a scene left, and of its folder, before the
// loads.
struct Damage {
  std::string what;
  std::function<QByteArray(const QByteArray&)> apply;
  bool dropMarks = false;  // the marks are gone too (a version that wrote none left the folder)
};

// Copies folder into a new one as a copy that keeps no times would: every
// file written anew (new inode numbers), in the reverse order of names,
// each modified at one time of the copy's, at a whole even second as a FAT
// stick keeps it.
std::unique_ptr<TestDir> copiedWithoutTimes(const TestDir& folder) {
  auto copy = std::make_unique<TestDir>();
  const Files files = folder.contents();
  for (auto it = files.rbegin(); it != files.rend(); ++it) {
    copy->put(it->first, it->second);
    const struct timespec when[2] = {{1767225600, 0}, {1767225600, 0}};  // 2026-01-01
    ::utimensat(AT_FDCWD, QFile::encodeName(copy->file(it->first)).constData(), when, 0);
  }
  return copy;
}

// Loads the folder a scene left, with its journal damaged as damage says
// and, when copied, copied without times first: a first load cut short as
// first says, then the load that opens the database and one more. Returns
// whether the first load was cut short (a load that completes tells alone).
bool loadAfter(const std::function<Scene(const TestDir&)>& scene, const Damage& damage, bool copied,
               const FirstLoad& first) {
  TestDir made;
  const Scene s = scene(made);
  const QByteArray journal = damage.apply(s.journal());
  made.put(kJournal, journal);
  if (damage.dropMarks)
    for (const QString& n : made.names())
      if (n.startsWith(u'~') && n.endsWith(QStringLiteral(".new"))) QFile::remove(made.file(n));
  const std::unique_ptr<TestDir> copy = copied ? copiedWithoutTimes(made) : nullptr;
  const TestDir& d = copy ? *copy : made;
  ScopedSaveFaults faults;
  faults.withoutDiskFlush();
  bool cut = false;
  if (first.faults) {
    first.faults(faults);
    Loaded l(d.path());
    cut = !l.loaded;
    if (!cut) {
      // Nothing cut it short: it is the load that opens the database.
      expectOutcome(s, journal, d.contents(), l.prompt.texts());
    }
  }
  ScopedSaveFaults none;
  none.withoutDiskFlush();
  if (cut || !first.faults) {
    Loaded l(d.path());
    EXPECT_TRUE(l.loaded);
    expectOutcome(s, journal, d.contents(), l.prompt.texts());
  }
  Loaded again(d.path());
  EXPECT_TRUE(again.prompt.shown.empty()) << again.prompt.texts().join(u'|').toStdString();
  EXPECT_FALSE(d.has(QString::fromLatin1(SaveTransaction::kKeptRecord)));
  // Nothing was written through a link.
  EXPECT_EQ(outside().get(QStringLiteral("elsewhere.txt")), "not the program's");
  return cut;
}

// The first loads of every case: none, one whose folder syncs fail, and
// one killed after each step, or with each of its renames failing, until
// one meets none.
std::vector<FirstLoad> firstLoads(int steps) {
  std::vector<FirstLoad> firsts = {{"no first load", {}}, {"first load's folder syncs failing", [](ScopedSaveFaults& f) {
                                                             f.failRecoveryFolderSync();
                                                           }}};
  for (int k = 0; k < steps; ++k) {
    firsts.push_back({"first load killed after " + std::to_string(k) + " steps", [k](ScopedSaveFaults& f) { f.crashRecoveryAfter(k); }});
    firsts.push_back({"first load's rename " + std::to_string(k) + " failing", [k](ScopedSaveFaults& f) { f.failRenames(k, 1); }});
  }
  return firsts;
}

// Loads a scene after each first load: the kills and failures end where
// the first load no longer meets one.
void loadAfterEachFirst(const std::string& what, const std::function<Scene(const TestDir&)>& scene,
                        const Damage& damage, bool copied, const std::vector<FirstLoad>& firsts) {
  bool killedLast = true, failedLast = true;
  for (const FirstLoad& first : firsts) {
    const bool kill = first.what.find("killed") != std::string::npos;
    const bool fail = first.what.find("failing") != std::string::npos && first.what.find("rename") != std::string::npos;
    if ((kill && !killedLast) || (fail && !failedLast)) continue;
    SCOPED_TRACE(what + ", " + damage.what + (copied ? ", copied without times" : "") + ", " + first.what);
    const bool cut = loadAfter(scene, damage, copied, first);
    if (kill) killedLast = cut;
    if (fail) failedLast = cut;
  }
}


// The journal with its head line in the version before's form: a one-byte
// mode line and lines of three fields.
QByteArray asPrevious(const QByteArray& j, const char* mode) { return mode + QByteArray("\r\n") + j.mid(j.indexOf("\r\n") + 2); }

// A damaged byte in the line of name.
QByteArray damagedLineOf(QByteArray j, const char* name) {
  const qsizetype at = j.indexOf(QByteArray("\t") + name + "\t");
  return j.replace(j.lastIndexOf("\r\n", at) + 2 + 3, 1, "\xff");
}

}  // namespace

// The journal table: every byte of a real journal damaged in turn, and
// damages of its structure, beside commits told failed and done, each
// loaded once, and loaded after a first load cut short: killed after each
// step, one of its renames failing, its folder syncs failing; and the
// same folders copied without their times and inode numbers first.
TEST(SaveJournalTable, EveryJournalEndsWithTheOldOrTheNewSetAndKeepsAndTellsTheRest) {
  const auto lineOf = [](const QByteArray& j, const char* name) {
    const qsizetype at = j.indexOf(QByteArray("\t") + name + "\t");
    return j.lastIndexOf("\r\n", at) + 2;
  };
  const std::vector<Damage> damages = {
      {"intact", [](QByteArray j) { return j; }},
      {"a damaged byte in the line of Order1.kdt", [](QByteArray j) { return damagedLineOf(j, "Order1.kdt"); }},
      {"the third field of Member.kdt's line begun by LF",
       [&](QByteArray j) { return j.replace(j.indexOf("Member.kdt\tMember.kdt") + 11, 1, "\n"); }},
      {"bare LF line ends", [](QByteArray j) { return j.replace("\r\n", "\n"); }},
      {"junk appended", [](QByteArray j) { return j + "\x81\x40\xff junk\t~Order1.kdt.tmp\r\n\t\t\r\n"; }},
      {"the line of Order1.kdt missing",
       [&](QByteArray j) {
         const qsizetype at = lineOf(j, "Order1.kdt");
         return j.remove(at, j.indexOf("\r\n", at) + 2 - at);
       }},
      {"a damaged mode byte", [](QByteArray j) { return j.replace(0, 1, "\xa4"); }},
      {"the head line lost", [](QByteArray j) { return j.mid(j.indexOf("\r\n") + 2); }},
      {"written by the last version: undoing", [](QByteArray j) { return asPrevious(j, "-"); }},
      {"written by the last version: going forward", [](QByteArray j) { return asPrevious(j, "+"); }},
      // As the version before left its folder: no marks beside its journal.
      {"written by the last version, no marks: undoing", [](QByteArray j) { return asPrevious(j, "-"); }, true},
      {"written by the last version, no marks: going forward", [](QByteArray j) { return asPrevious(j, "+"); }, true},
      {"written by the last version, its mode and a tab damaged to LF",
       [](QByteArray j) {
         j = "\n\r\n" + j.mid(j.indexOf("\r\n") + 2);
         return j.replace("\tCate1.kdt\t", "\tCate1.kdt\n");
       }},
  };
  const std::vector<FirstLoad> firsts = firstLoads(40);
  for (const Cut& commit : kCommits) {
    for (const Plant plant : kPlants) {
      for (const Damage& damage : damages) {
        for (const bool copied : {false, true}) {
          // A copy breaks the links: those folders are loaded where they are.
          if (copied && (plant == Plant::LinkedInside || plant == Plant::LinkedOutside)) continue;
          const auto scene = [&commit, plant](const TestDir& d) { return leave(d, commit, plant); };
          loadAfterEachFirst(std::string(commit.what) + ", " + nameOf(plant), scene, damage, copied, firsts);
        }
      }
    }
  }
}

// A restore writes every member of its archive, the seller's own files
// too: stopped after each of its files (or just past its commit point), its
// journal intact or damaged, the folder shows every name as it was before
// (the seller's newer Notes.kdt too) or as the archive has it, and keeps
// and tells the rest; no temporary file of it is left.
TEST(SaveJournalTable, ARestoreStoppedAfterEachOfItsFilesShowsEveryNameAsItWasOrAsRestored) {
  const Damage intact = {"intact", [](QByteArray j) { return j; }};
  const Damage damagedLine = {"a damaged byte in the line of Notes.kdt",
                              [](QByteArray j) { return damagedLineOf(j, "Notes.kdt"); }};
  const Damage damagedMode = {"a damaged mode byte", [](QByteArray j) { return j.replace(0, 1, "\xa4"); }};
  // Each journal in the folder as the restore left it; the damaged ones in
  // a copy without times too (an intact one goes by its lines alone); links
  // at the restore's own names beside a damaged one, whose recovery keeps
  // files and records them; and tables named as Windows made them.
  struct Case {
    const Damage& damage;
    bool copied;
    Plant plant;
  };
  const Case cases[] = {{intact, false, Plant::None},        {damagedLine, false, Plant::None},
                        {damagedMode, false, Plant::None},   {damagedLine, true, Plant::None},
                        {damagedMode, true, Plant::None},    {damagedMode, false, Plant::LinkedInside},
                        {damagedMode, false, Plant::WindowsNames}};
  // Every first load of the table after each stop; the first loads whose
  // renames fail (the journal table's own rows go through every rename)
  // after the first and last files and past the commit point only.
  const std::vector<FirstLoad> firsts = firstLoads(120);
  std::vector<FirstLoad> killed;
  std::copy_if(firsts.begin(), firsts.end(), std::back_inserter(killed),
               [](const FirstLoad& f) { return f.what.find("rename") == std::string::npos; });
  const BackupArchive::Source archive(sellersArchive());
  ASSERT_EQ(archive.state(), BackupArchive::Source::State::Good);
  const int members = static_cast<int>(archive.entries().size());
  for (int files = -1; files <= members; ++files) {
    for (const Case& c : cases) {
      const auto scene = [files, plant = c.plant](const TestDir& d) { return leaveRestore(d, files, plant); };
      const std::string what =
          files < 0 ? std::string("restore done") : "restore stopped after " + std::to_string(files) + " files";
      const bool everyFirst = files <= 1 || files >= members - 1;
      loadAfterEachFirst(what + ", " + nameOf(c.plant), scene, c.damage, c.copied, everyFirst ? firsts : killed);
    }
  }
}

// Every byte of the same real journals damaged in turn, loaded once and
// after a first load whose folder syncs failed.
TEST(SaveJournalTable, EveryDamagedByteOfARealJournal) {
  const FirstLoad firsts[] = {{"no first load", {}},
                              {"first load's folder syncs failing", [](ScopedSaveFaults& f) { f.failRecoveryFolderSync(); }}};
  for (const Cut& commit : kCommits) {
    TestDir d;
    const QByteArray journal = leave(d, commit, Plant::None).journal();
    for (const auto& [what, damaged] : everyByteDamaged(journal)) {
      for (const FirstLoad& first : firsts) {
        SCOPED_TRACE(std::string(commit.what) + ", " + what + ", " + first.what);
        const auto scene = [&commit](const TestDir& folder) { return leave(folder, commit, Plant::None); };
        loadAfter(scene, {what, [&](const QByteArray&) { return damaged; }}, false, first);
      }
    }
  }
}

// A journal the disk cannot read refuses the load with what is true, and
// touches nothing; once it reads, the load goes on.
TEST(SaveJournalTable, AJournalTheDiskCannotReadIsToldAsSuch) {
  TestDir d;
  const Scene s = leave(d, kCommits[0], Plant::None);
  ScopedSaveFaults faults;
  faults.withoutDiskFlush();
  faults.failJournalRead();
  {
    Loaded l(d.path());
    EXPECT_FALSE(l.loaded);
    ASSERT_EQ(l.prompt.shown.size(), 1u);
    EXPECT_EQ(l.prompt.shown[0].text,
              QStringLiteral("[：") + d.path() +
                  QStringLiteral("]\r\n\r\n這個資料庫上次儲存的記錄檔(~Save.lst)無法從磁碟讀取，上次儲存在資料夾中的工作無法完成。"
                                 "資料沒有遺失，但為免顯示不完整的資料，這個資料庫沒有開啟。\r\n請檢查磁碟是否損壞後，再重新開啟資料庫!"));
    EXPECT_TRUE(d.contents() == s.left) << namesOf(d.contents(), s.left);
  }
  faults.failJournalRead(false);
  Loaded l(d.path());
  EXPECT_TRUE(l.loaded);
  EXPECT_TRUE(liveOf(d.contents()) == liveOf(s.old)) << namesOf(liveOf(d.contents()), s.old);
}
