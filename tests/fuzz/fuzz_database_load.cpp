// The whole database load: a folder of table, one-column, settings, list,
// counter, journal and older-layout files built from the input, loaded by
// the real loader, then written back by every writer. Asserts: nothing
// crashes; a file that did not load whole is never replaced without a kept
// copy of its bytes; a settings or list file that was not reported reads
// whole; a file that loses nothing is not reported; whatever the writers
// wrote loads again without a report.
//
// Input: files separated by a NUL byte; the first byte of each picks its
// name from kNames. A chunk named "(commit)" is no file: beside the files,
// kept-aside originals, temporary files, marks and stray copies the others
// planted, a real commit writes some of the program's names and perhaps the
// seller's own "Notes.kdt" (as a restore does), cut where the chunk says
// (told failed after some renames, or past its commit point); its journal
// is then damaged as the chunk says, or written whole in the form of the
// version before (its marks then gone: that version wrote none); the
// folder's file system may keep no hard links (the commit's marks are then
// all lines), the folder may be copied without its times before the first
// recovery or after it, and the first recovery may be cut short. The folder the load opens must
// then be what the journal oracle asks (JournalOracle.h): the old set or
// the new, nothing of another name touched, nothing a damaged journal
// cannot vouch for deleted, every file kept aside told once.
//
// The writers do not flush to disk here (what they write, rename and keep
// aside is the same; that it would outlive a power cut is not checked), and
// one scratch folder, in memory where there is a memory file system, is
// emptied for each input.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/stat.h>

#include "FileOracle.h"
#include "JournalOracle.h"
#include "FuzzSupport.h"
#include "ScopedSaveFaults.h"
#include "platform/Codec.h"
#include "store/DataStore.h"
#include "store/Database.h"
#include "store/DatabaseList.h"
#include "store/Progress.h"
#include "store/SaveTransaction.h"
#include "store/SettingsFiles.h"

using namespace Qt::StringLiterals;

namespace {

const char* const kNames[] = {
    "Num.kdt",     "AutoBackup.kdt", "Addr.kdt",    "Shop0.kdt",      "Shop1.kdt",   "Shop2.kdt",    "Shop3.kdt",
    "Shop4.kdt",   "Shop5.kdt",      "Shop6.kdt",   "Carry.kdt",      "Import.kdt",  "Cate1.kdt",    "Cate2.kdt",
    "Cate3.kdt",   "Cate4.kdt",      "Images1.kdt", "Expend.kdt",     "Manuf1.kdt",  "Manuf2.kdt",   "Manuf3.kdt",
    "Stock1.kdt",  "Stock2.kdt",     "Member.kdt",  "Order1.kdt",     "ManufStock.kdt", "Order.kdt", "Stock.kdt",
    "Guest.kdt",   "Manuf.kdt",      "Images.kdt",  "List.dat",       "~Save.lst",   "~Order1.kdt.tmp", "~Member.kdt.tmp",
    "~Order1.kdt.old", "~Expend.kdt.old", "~Cate1.kdt.new", "~Member.kdt.old", "Notes.kdt", "~Notes.kdt.old", "~Save.kept",
    "(commit)"};
constexpr size_t kNameCount = sizeof(kNames) / sizeof(kNames[0]);

// The text a settings or list file's writer makes of the values loaded.
std::function<QString(const Database&)> writtenText(const QString& name) {
  using namespace SettingsFiles;
  if (name == u"Addr.kdt") return [](const Database& db) { return addrText(db.settings); };
  for (int n = 0; n <= 6; ++n)
    if (name == shopFile(n)) return [n](const Database& db) { return shopText(n, db.settings); };
  for (int n = 1; n <= 4; ++n)
    if (name == cateFile(n)) return [n](const Database& db) { return cateText(n, db.settings); };
  if (name == u"Carry.kdt") return [](const Database& db) { return carryText(db.settings); };
  if (name == u"Import.kdt") return [](const Database& db) { return importText(db.settings); };
  if (name == u"List.dat")
    return [](const Database& db) { return db.DataBaseList.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); };
  return {};
}

// The table files: table, first column written, columns.
struct TableFile {
  const char* name;
  Table Database::*table;
  int first;
  int columns;
};
const TableFile kTables[] = {
    {"Order1.kdt", &Database::Order, 0, 13},      {"Stock1.kdt", &Database::Stock, 0, 8},
    {"Stock2.kdt", &Database::Stock, 8, 1},       {"Member.kdt", &Database::Guest, 0, 9},
    {"Manuf1.kdt", &Database::Manuf, 0, 6},       {"Manuf2.kdt", &Database::Manuf, 6, 1},
    {"Manuf3.kdt", &Database::Manuf, 7, 1},       {"ManufStock.kdt", &Database::ManufStock, 0, 10},
    {"Expend.kdt", &Database::Expend, 0, 5},      {"Images1.kdt", &Database::Images, 0, 3},
};

bool readWhole(const QString& name, const QByteArray& bytes, const Database& db) {
  bool clean = true;
  const QString text = Codec::decode(bytes, &clean);
  for (const TableFile& t : kTables) {
    if (name != QLatin1String(t.name)) continue;
    return clean && FileOracle::tableReadWhole(text, DataStore::tableText(db.*t.table, t.first, t.columns), t.columns == 1);
  }
  const auto written = writtenText(name);
  if (!written) return true;  // no oracle of its own: only the report counts
  return clean && FileOracle::readWhole(name, text, written(db));
}

void writeEverything(Database& db, FuzzPrompt& prompt, DataStore& store) {
  using namespace SettingsFiles;
  store.DataBaseSave();
  AddrClose(db, prompt);
  for (int n = 0; n <= 6; ++n) ShopClose(n, db, prompt);
  CarryClose(db, prompt);
  ImportClose(db, prompt);
  DatabaseList::write(db.AppPath, db.DataBaseList);
}

// The names a commit chunk may write, picked by the bits of its first byte.
const char* const kCommitNames[] = {"Order1.kdt", "Member.kdt", "Expend.kdt", "Cate1.kdt",
                                    "Num.kdt",    "List.dat",   "Notes.kdt"};

// Every file of folder written anew, as a copy that keeps no times makes
// it: new inode numbers, in the reverse order of names, each modified at
// one time of the copy's.
void copyWithoutTimes(const QString& folder) {
  QStringList names = FuzzSupport::listing(folder);
  std::map<QString, QByteArray> files;
  for (const QString& n : names) {
    if (!QFileInfo(folder + n).isFile() || QFileInfo(folder + n).isSymLink()) continue;
    files[n] = FuzzSupport::bytesOf(folder + n);
    QFile::remove(folder + n);
  }
  const struct timespec when[2] = {{1767225600, 0}, {1767225600, 0}};
  for (auto it = files.rbegin(); it != files.rend(); ++it) {
    FuzzSupport::put(folder + it->first, it->second);
    ::utimensat(AT_FDCWD, QFile::encodeName(folder + it->first).constData(), when, 0);
  }
}

// The journal of this version as the version before wrote it: a one-byte
// mode line, the same lines; its marks gone.
void asPrevious(const QString& folder, QByteArray* journal, bool done) {
  if (journal->size() < 19) return;
  *journal = QByteArray(done ? "+\r\n" : "-\r\n") + journal->mid(19);
  for (const QString& n : FuzzSupport::listing(folder))
    if (n.startsWith(u'~') && n.endsWith(QStringLiteral(".new"))) QFile::remove(folder + n);
}

// Makes the commit a chunk asks for in folder (see above); what it left is
// in the returned commit, whose journal is damaged as the chunk says. Then
// cuts the first recovery short where the chunk says.
JournalOracle::Commit commitOf(const QString& folder, const QByteArray& chunk) {
  const auto byte = [&](qsizetype i) { return i < chunk.size() ? static_cast<uint8_t>(chunk[i]) : uint8_t{0}; };
  JournalOracle::Commit c;
  // A journal planted beside it is another's: the commit's own is the one.
  QFile::remove(folder + QString::fromLatin1(SaveTransaction::kJournal));
  for (const QString& n : FuzzSupport::listing(folder)) c.old[n] = FuzzSupport::bytesOf(folder + n);
  c.neu = c.old;
  const int cut = byte(0) % 8;  // 0..5 renames made, then told failed; 6, 7: past the commit point
  c.done = cut >= 6;
  {
    ScopedSaveFaults faults;
    faults.withoutDiskFlush();
    if (byte(3) & 0x08) faults.withoutHardLinks();
    faults.cutCommit(c.done ? -1 : cut);
    SaveTransaction t(folder);
    for (size_t i = 0; i < std::size(kCommitNames); ++i) {
      if (!(byte(1) >> i & 1)) continue;
      const QString name = QString::fromLatin1(kCommitNames[i]);
      const QByteArray bytes = "new " + name.toLatin1() + " " + chunk.mid(4, 8).toHex() + "\r\n";
      if (!t.write(name, bytes)) return {};
      c.written << name;
      c.neu[name] = bytes;
    }
    if (c.written.isEmpty()) return {};  // a commit of nothing writes no journal
    if (t.commit() != c.done) abort();
  }
  // The journal as it is found: whole, of the version before (a damaged one
  // of that version, which left no marks, cannot say which files its save
  // made), or damaged at the places the chunk gives.
  const QString journalPath = folder + QString::fromLatin1(SaveTransaction::kJournal);
  QByteArray journal = FuzzSupport::bytesOf(journalPath);
  if (byte(3) & 0x04)
    asPrevious(folder, &journal, c.done);
  else
    for (qsizetype i = 12; i + 1 < chunk.size() && !journal.isEmpty(); i += 2)
      journal[static_cast<uint8_t>(chunk[i]) % journal.size()] = chunk[i + 1];
  if (QFile::exists(journalPath)) FuzzSupport::put(journalPath, journal);
  for (const QString& n : FuzzSupport::listing(folder)) c.left[n] = FuzzSupport::bytesOf(folder + n);
  if (byte(3) & 0x01) copyWithoutTimes(folder);
  // The first recovery, cut short after some of its steps (or not).
  ScopedSaveFaults first;
  first.withoutDiskFlush();
  if (byte(2) & 0x80) first.failRecoveryFolderSync();
  first.crashRecoveryAfter(byte(2) & 0x40 ? -1 : byte(2) % 32);
  SaveTransaction::recover(folder);
  if (byte(3) & 0x02) copyWithoutTimes(folder);
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSupport::start();
  static ScopedSaveFaults* const noFlush = [] {
    auto* f = new ScopedSaveFaults;
    f->withoutDiskFlush();
    return f;
  }();
  (void)noFlush;
  static QTemporaryDir dir;
  if (!dir.isValid()) return 0;
  const QString folder = dir.path() + u'/';
  // The previous input's files and folders go (the folder itself stays).
  FuzzSupport::empty(dir.path());
  const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QByteArray commitChunk;
  bool commits = false;
  for (const QByteArray& chunk : input.split('\0')) {
    if (chunk.isEmpty()) continue;
    const QString name = QString::fromLatin1(kNames[static_cast<uint8_t>(chunk[0]) % kNameCount]);
    if (name == u"(commit)") {
      if (!commits) commitChunk = chunk.mid(1);
      commits = true;
      continue;
    }
    FuzzSupport::put(folder + name, chunk.mid(1));
  }
  JournalOracle::Commit commit;
  if (commits) commit = commitOf(folder, commitChunk);
  // The load first finishes an interrupted save; what it leaves is the
  // folder the readers see.
  SaveTransaction::recover(folder);
  std::map<QString, QByteArray> before, recovered;
  for (const QString& n : FuzzSupport::listing(dir.path())) {
    recovered[n] = FuzzSupport::bytesOf(folder + n);
    if (!n.startsWith(u'~')) before[n] = recovered[n];
  }

  Database db;
  db.AppPath = folder;
  db.DataBasePath = folder;
  FuzzPrompt prompt;
  SilentProgress progress;
  DataStore store(db, prompt, progress);
  DatabaseList::DataBaseInit(db, prompt);
  // The folder takes writes: whatever journal it holds is finished or
  // undone, and the database opens.
  if (!store.loadDatabase()) abort();

  // What the recoveries made of the commit's folder (before the load's own
  // conversions), as the journal oracle asks; the load told the kept files.
  if (commits && !commit.left.empty()) {
    const QStringList faults = JournalOracle::faults(commit, recovered, prompt.texts);
    if (!faults.isEmpty()) {
      fprintf(stderr, "journal oracle: %s\n", qPrintable(faults.join(QStringLiteral(" | "))));
      for (const auto& [n, b] : commit.left) fprintf(stderr, "left %s %s\n", qPrintable(n), b.left(60).toHex().constData());
      for (const auto& [n, b] : recovered) fprintf(stderr, "now %s %s\n", qPrintable(n), b.left(60).toHex().constData());
      abort();
    }
  }

  QStringList reported = db.damagedFiles;
  const QStringList loaded = FuzzSupport::listing(folder);
  for (const auto& [name, bytes] : before)
    if (FuzzSupport::kept(folder, loaded, name, bytes)) reported << name;
  // A file read only in part is reported. (A table file is judged only when
  // its table was filled by it alone: a one-column file also needs its main
  // file whole, and an older file converted in its place fills it instead.)
  const auto present = [&](const char* n) { return before.count(QString::fromLatin1(n)) > 0; };
  for (const auto& [name, bytes] : before) {
    if (reported.contains(name)) continue;
    const bool oneColumn = name == u"Stock2.kdt" || name.startsWith(u"Manuf2") || name.startsWith(u"Manuf3");
    if (oneColumn && (reported.contains(name.startsWith(u"Stock") ? u"Stock1.kdt"_s : u"Manuf1.kdt"_s) ||
                      !present(name.startsWith(u"Stock") ? "Stock1.kdt" : "Manuf1.kdt")))
      continue;
    if (!readWhole(name, bytes, db)) abort();
  }
  // A file that loses nothing when read loads quietly: the counter always
  // (the next order number skips the numbers in use), a one-column file in
  // the writers' layout whenever it reads whole.
  if (reported.contains(u"Num.kdt"_s)) abort();
  static const QRegularExpression writersLayout(QStringLiteral("^(\"[^\"]*\"\r\n)*$"));
  for (const char* n : {"Manuf2.kdt", "Manuf3.kdt", "Stock2.kdt"}) {
    const QString name = QString::fromLatin1(n);
    if (!present(n) || !reported.contains(name)) continue;
    bool clean = true;
    const QString text = Codec::decode(before[name], &clean);
    if (clean && writersLayout.match(text).hasMatch() && readWhole(name, before[name], db)) abort();
  }

  writeEverything(db, prompt, store);

  // Nothing that did not load whole was replaced without a kept copy.
  const bool images1 = before.count(QStringLiteral("Images1.kdt")) > 0;
  QStringList rewritten;
  const QStringList written = FuzzSupport::listing(folder);
  for (const auto& [name, bytes] : before) {
    const QString path = folder + name;
    const bool same = QFileInfo::exists(path) && FuzzSupport::bytesOf(path) == bytes;
    if (same) continue;
    rewritten << name;
    if (FuzzSupport::kept(folder, written, name, bytes)) continue;
    // Set aside as the program always has: a converted older file or a lapsed
    // backup folder as "<base>.123"; an older picture file the newer one replaced.
    const QString aside = folder + QFileInfo(name).completeBaseName() + QStringLiteral(".123");
    if (QFileInfo::exists(aside) && FuzzSupport::bytesOf(aside) == bytes) continue;
    if (name == u"Images.kdt" && images1) continue;
    if (reported.contains(name)) abort();
  }

  // What the writers wrote loads again without a report.
  Database again;
  again.AppPath = folder;
  again.DataBasePath = folder;
  FuzzPrompt quiet;
  DataStore second(again, quiet, progress);
  DatabaseList::DataBaseInit(again, quiet);
  second.loadDatabase();
  for (const QString& name : rewritten)
    if (again.damagedFiles.contains(name, Qt::CaseInsensitive) && QFileInfo::exists(folder + name)) abort();
  return 0;
}
