// The journal of a save, trusted only when it is whole: its text (the check,
// the mode no damaged byte turns into the other, the journals of earlier
// versions), and what the loads that find one in the folder make of it
// (the journal table): a save told failed shows the whole old set, one past
// its commit point the whole new set or every new file kept and told, no
// file the commit did not write is touched, every file kept aside is told
// once, also when the first load was cut short anywhere.
#include <QFile>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

#include "JournalOracle.h"
#include "LoadedDatabase.h"
#include "ScopedSaveFaults.h"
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
// versions is one; the version before this one's is damaged.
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
      {"the last version's, undoing", "-\r\n~Order1.kdt.tmp\tOrder1.kdt\tOrder1.kdt\r\n", Kind::Damaged},
      {"the last version's, going forward", "+\r\n~Order1.kdt.tmp\tOrder1.kdt\tOrder1.kdt\r\n", Kind::Damaged},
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
  StrayCopy,   // an expense table kept aside on an earlier day ("~Expend.kdt.old")
  SellersOwn,  // the seller's "Notes.kdt" and "~Notes.kdt.old"
  CutRecord,   // a record of kept files whose last line was cut short
};
const QString kStray = QStringLiteral("~Expend.kdt.old");
QByteArray strayBytes() { return changed(QStringLiteral("Expend.kdt"), QStringLiteral("-120"), QStringLiteral("-150")); }
const Files kSellers = {{QStringLiteral("Notes.kdt"), "my notes"}, {QStringLiteral("~Notes.kdt.old"), "my older notes"}};

// A folder as a commit left it.
struct Scene {
  Files old;   // before the commit
  Files neu;   // what the whole commit makes of it
  Files left;  // what the commit left: its journal, kept originals, temporary files, marks
  bool done = false;  // the commit was past its commit point (the save was told done)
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

// A commit of written() into the golden database in d with plant beside
// it, cut after `renames` renames of its five (its journal's switch and its
// undoing failing: the save is told failed) or, for -1, just past its
// commit point. Made anew for every case: the folder's files are what the
// commit left, not copies of them.
Scene leave(const TestDir& d, int renames, Plant plant) {
  put(d, loadedGolden());
  if (plant == Plant::StrayCopy) d.put(kStray, strayBytes());
  if (plant == Plant::SellersOwn) put(d, kSellers);
  if (plant == Plant::CutRecord) d.put(QString::fromLatin1(SaveTransaction::kKeptRecord), "newer\tOrder1.kdt.dam");
  Scene s;
  s.old = d.contents();
  s.neu = s.old;
  s.done = renames < 0;
  ScopedSaveFaults faults;
  faults.withoutDiskFlush();
  faults.cutCommit(renames);
  SaveTransaction t(d.path());
  for (const auto& [n, b] : written()) {
    EXPECT_TRUE(t.write(n, b));
    s.neu[n] = b;
  }
  EXPECT_EQ(t.commit(), s.done);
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
  JournalOracle::Commit c{s.old, s.neu, s.left, {}, s.done};
  c.left[kJournal] = journal;
  for (const auto& [n, b] : written()) c.written << n;
  EXPECT_EQ(JournalOracle::faults(c, now, told).join(u'|').toStdString(), "");
  // Beyond that: nothing of the commit's own is left after the load, and
  // nothing but the kept files is told.
  bool kept = false;
  for (const auto& [n, b] : now) {
    EXPECT_TRUE(!n.startsWith(u'~') || kSellers.count(n)) << "left: " << n.toStdString();
    kept = kept || (JournalOracle::keptName(n) && !s.left.count(n));
  }
  EXPECT_EQ(told.size(), kept ? 1 : 0) << told.join(u'|').toStdString();
}

// How the first load of a folder ends before the one that opens it.
struct FirstLoad {
  std::string what;
  std::function<void(ScopedSaveFaults&)> faults;  // null: there is no first load
};

// Loads the scene's folder with journal in it: a first load cut short as
// first says, then the load that opens the database and one more. Returns
// whether the first load was cut short (a load that completes tells alone).
bool loadAfter(int renames, Plant plant, const std::function<QByteArray(const QByteArray&)>& damage,
               const FirstLoad& first) {
  TestDir d;
  const Scene s = leave(d, renames, plant);
  const QByteArray journal = damage(s.journal());
  d.put(kJournal, journal);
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
  return cut;
}

// The commits of the table: told failed with two renames made (the
// original of Order1.kdt aside, the new one in place), with all five made
// (only the switch failed), and past the commit point.
const std::pair<const char*, int> kCommits[] = {{"told failed, 2 renames", 2}, {"told failed, 5 renames", 5}, {"done", -1}};

}  // namespace

// The journal table: every byte of a real journal damaged in turn, and
// damages of its structure, beside commits told failed and done, each
// loaded once, and loaded after a first load cut short: killed after each
// step, one of its renames failing, its folder syncs failing.
TEST(SaveJournalTable, EveryJournalEndsWithTheOldOrTheNewSetAndKeepsAndTellsTheRest) {
  struct Damage {
    std::string what;
    std::function<QByteArray(const QByteArray&)> apply;
  };
  const auto lineOf = [](const QByteArray& j, const char* name) {
    const qsizetype at = j.indexOf(QByteArray("\t") + name + "\t");
    return j.lastIndexOf("\r\n", at) + 2;
  };
  const std::vector<Damage> damages = {
      {"intact", [](QByteArray j) { return j; }},
      {"a damaged byte in the line of Order1.kdt", [&](QByteArray j) { return j.replace(lineOf(j, "Order1.kdt") + 3, 1, "\xff"); }},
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
      {"written by the last version: undoing", [](QByteArray j) { return "-\r\n" + j.mid(j.indexOf("\r\n") + 2); }},
      {"written by the last version: going forward", [](QByteArray j) { return "+\r\n" + j.mid(j.indexOf("\r\n") + 2); }},
      {"written by the last version, its mode and a tab damaged to LF",
       [](QByteArray j) {
         j = "\n\r\n" + j.mid(j.indexOf("\r\n") + 2);
         return j.replace("\tCate1.kdt\t", "\tCate1.kdt\n");
       }},
  };
  std::vector<FirstLoad> firsts = {{"no first load", {}}, {"first load's folder syncs failing", [](ScopedSaveFaults& f) {
                                                             f.failRecoveryFolderSync();
                                                           }}};
  for (int k = 0; k < 40; ++k) {
    firsts.push_back({"first load killed after " + std::to_string(k) + " steps", [k](ScopedSaveFaults& f) { f.crashRecoveryAfter(k); }});
    firsts.push_back({"first load's rename " + std::to_string(k) + " failing", [k](ScopedSaveFaults& f) { f.failRenames(k, 1); }});
  }
  for (const auto& [commit, renames] : kCommits) {
    for (const Plant plant : {Plant::None, Plant::StrayCopy, Plant::SellersOwn, Plant::CutRecord}) {
      for (const Damage& damage : damages) {
        bool killedLast = true, failedLast = true;
        for (const FirstLoad& first : firsts) {
          // The kills and failures end where the first load no longer meets one.
          const bool kill = first.what.find("killed") != std::string::npos;
          const bool fail = first.what.find("failing") != std::string::npos && first.what.find("rename") != std::string::npos;
          if ((kill && !killedLast) || (fail && !failedLast)) continue;
          SCOPED_TRACE(std::string(commit) + ", plant " + std::to_string(static_cast<int>(plant)) + ", " + damage.what + ", " +
                       first.what);
          const bool cut = loadAfter(renames, plant, damage.apply, first);
          if (kill) killedLast = cut;
          if (fail) failedLast = cut;
        }
      }
    }
  }
}

// Every byte of the same real journals damaged in turn, loaded once and
// after a first load whose folder syncs failed.
TEST(SaveJournalTable, EveryDamagedByteOfARealJournal) {
  const FirstLoad firsts[] = {{"no first load", {}},
                              {"first load's folder syncs failing", [](ScopedSaveFaults& f) { f.failRecoveryFolderSync(); }}};
  for (const auto& [commit, renames] : kCommits) {
    TestDir d;
    const QByteArray journal = leave(d, renames, Plant::None).journal();
    for (const auto& [what, damaged] : everyByteDamaged(journal)) {
      for (const FirstLoad& first : firsts) {
        SCOPED_TRACE(std::string(commit) + ", " + what + ", " + first.what);
        loadAfter(renames, Plant::None, [&](const QByteArray&) { return damaged; }, first);
      }
    }
  }
}

// A journal the disk cannot read refuses the load with what is true, and
// touches nothing; once it reads, the load goes on.
TEST(SaveJournalTable, AJournalTheDiskCannotReadIsToldAsSuch) {
  TestDir d;
  const Scene s = leave(d, 2, Plant::None);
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
