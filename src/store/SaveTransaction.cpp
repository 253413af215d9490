#include "store/SaveTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <future>
#include <optional>
#include <sys/stat.h>
#include <vector>
#include <unistd.h>

#include "platform/AppPaths.h"
#include "platform/Codec.h"
#include "platform/OwnerOnlyFile.h"
#include "platform/RegularFile.h"
#include "store/DamagedFiles.h"
#include "store/SaveFaults.h"
#include "store/SaveJournal.h"

namespace {

// Whether files are flushed to disk: always, unless a test's SaveFaults say
// otherwise.
bool flushing() {
  SaveFaults* faults = SaveFaults::current();
  return !faults || faults->flushesToDisk();
}

bool flushFd(int fd) { return !flushing() || ::fsync(fd) == 0; }

// The threads that flush files to disk and close the originals a commit
// replaced, while the save goes on. They are kept between saves (idle ones
// end after a while): starting a thread for every file costs more than the
// flush of a small file.
QThreadPool& flushers() {
  static QThreadPool* const pool = [] {
    auto* p = new QThreadPool;  // never destroyed: work may still run at exit
    p->setMaxThreadCount(std::max(32, 2 * QThread::idealThreadCount()));
    return p;
  }();
  return *pool;
}

// Runs work on a flusher thread; the future tells its outcome.
std::shared_future<bool> inBackground(std::function<bool()> work) {
  auto task = std::make_shared<std::packaged_task<bool()>>(std::move(work));
  std::shared_future<bool> done = task->get_future().share();
  flushers().start([task] { (*task)(); });
  return done;
}

// The flush of a written file: begun at once on a flusher thread, or, when
// files are not flushed to disk, already done.
std::shared_future<bool> flushLater(std::function<bool()> flush) {
  if (flushing()) return inBackground(std::move(flush));
  std::promise<bool> done;
  done.set_value(true);
  return done.get_future().share();
}

// The flush of the file open as fd, which is then closed, the same way.
std::shared_future<bool> flushAndClose(int fd) {
  if (flushing()) {
    return inBackground([fd] {
      const bool flushed = ::fsync(fd) == 0;
      return ::close(fd) == 0 && flushed;
    });
  }
  std::promise<bool> done;
  done.set_value(::close(fd) == 0);
  return done.get_future().share();
}

QString tempNameFor(const QString& name) { return QStringLiteral("~") + name + QStringLiteral(".tmp"); }
// Where a commit keeps the file it replaces until every file is in place.
QString asideNameFor(const QString& name) { return QStringLiteral("~") + name + QStringLiteral(".old"); }

// Where a commit marks a file it makes new (one that replaces nothing), or
// one it writes whose name is none of the program's own, before its first
// rename, so that the folder itself tells which files a commit wrote when
// its journal cannot: a hard link to the file, or a line (SaveJournal::Mark).
QString markNameFor(const QString& name) { return QStringLiteral("~") + name + QStringLiteral(".new"); }

// The CRC-32 and size of the regular file at path, read through from its
// start; false when it cannot be read whole.
bool checksumOf(const QString& path, uint32_t* crc, qint64* size) {
  const int fd = RegularFile::openForReading(path);
  if (fd < 0) return false;
  *crc = 0;
  *size = 0;
  std::vector<char> buffer(1 << 20);
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    *crc = SaveJournal::crc32(buffer.data(), static_cast<size_t>(n), *crc);
    *size += n;
  }
  ::close(fd);
  return ok;
}

// Whether the regular files at a and b hold the same bytes (two names of
// one file do).
bool sameBytes(const QString& a, const QString& b) {
  struct stat x{}, y{};
  if (::lstat(QFile::encodeName(a).constData(), &x) != 0 || ::lstat(QFile::encodeName(b).constData(), &y) != 0 ||
      !S_ISREG(x.st_mode) || !S_ISREG(y.st_mode) || x.st_size != y.st_size)
    return false;
  if (x.st_dev == y.st_dev && x.st_ino == y.st_ino) return true;
  const int fa = RegularFile::openForReading(a);
  const int fb = fa < 0 ? -1 : RegularFile::openForReading(b);
  bool same = fb >= 0;
  std::vector<char> one(1 << 20), two(1 << 20);
  for (off_t at = 0; same && at < x.st_size;) {
    const ssize_t n = ::pread(fa, one.data(), one.size(), at);
    same = n > 0 && ::pread(fb, two.data(), static_cast<size_t>(n), at) == n && std::memcmp(one.data(), two.data(), static_cast<size_t>(n)) == 0;
    at += std::max<ssize_t>(n, 0);
  }
  if (fa >= 0) ::close(fa);
  if (fb >= 0) ::close(fb);
  return same;
}

// Makes to a second name of the file at from, a hard link; whatever stood
// at to (a leftover, or a link someone planted there) is removed first,
// never written through. False where it cannot be made (the folder's file
// system keeps no hard links).
bool linkNew(const QString& from, const QString& to) {
  if (SaveFaults* faults = SaveFaults::current(); faults && !faults->keepsHardLinks()) return false;
  const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
  for (int attempt = 0; attempt < 8; ++attempt) {
    if (::link(source.constData(), target.constData()) == 0) return true;
    if (errno != EEXIST || (::unlink(target.constData()) != 0 && errno != ENOENT)) return false;
  }
  return false;
}

// Whether the file at path is the very one a mark of a line says a commit
// made: of its size and CRC-32, whatever a copy did to its times or inode
// number (a mark of the version before names it by its modification time
// instead).
bool isMadeFile(const SaveJournal::Mark& mark, const QString& path) {
  struct stat st{};
  if (mark.kind != SaveJournal::Mark::Kind::Made || ::lstat(QFile::encodeName(path).constData(), &st) != 0 ||
      !S_ISREG(st.st_mode) || st.st_size != mark.size)
    return false;
  if (mark.seconds >= 0) return st.st_mtim.tv_sec == mark.seconds && st.st_mtim.tv_nsec == mark.nanoseconds;
  uint32_t crc = 0;
  qint64 size = 0;
  return checksumOf(path, &crc, &size) && size == mark.size && crc == mark.crc;
}

bool renameFile(const QString& from, const QString& to) {
  if (SaveFaults* faults = SaveFaults::current(); faults && !faults->renameSucceeds()) return false;
  return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Removes a file (or a link, never what it points at); false when nothing
// was removed. What QFile::remove does, without making a file object.
bool removeFile(const QString& path) { return ::unlink(QFile::encodeName(path).constData()) == 0; }

bool exists(const QString& path) {
  struct stat st{};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// What stands at a name the program makes its own files under (the
// journal, a temporary file, an original kept aside): the entry itself, not
// what a link there points at. Only a regular file can be one of ours.
enum class Occupant { None, File, Folder, Other };
Occupant occupantOf(const QString& path) {
  struct stat st{};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return Occupant::None;
  if (S_ISREG(st.st_mode)) return Occupant::File;
  return S_ISDIR(st.st_mode) ? Occupant::Folder : Occupant::Other;
}

// Creates path as a new, empty file of ours for writing and returns its
// descriptor (-1 on failure). Whatever stands at the name (a leftover, or a
// link someone planted there) is removed first, never opened or written
// through; the file is created exclusively, so nothing planted meanwhile
// is used either.
int createNew(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
    if (::unlink(name.constData()) != 0 && errno != ENOENT) return -1;  // a folder, or not ours to remove
  }
  return -1;
}

// Two names of one file (on a folder that ignores case, "ORDER1.KDT" and
// "Order1.kdt" are).
bool sameFile(const QString& a, const QString& b) {
  struct stat x{}, y{};
  return ::stat(QFile::encodeName(a).constData(), &x) == 0 && ::stat(QFile::encodeName(b).constData(), &y) == 0 &&
         x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

// Removes every other-cased copy of name among entries (the folder's files,
// listed before the renames) that is not the file now at name.
void removeOtherCased(const QString& dir, const QString& name, const QStringList& entries) {
  for (const QString& e : entries) {
    if (e == name || e.compare(name, Qt::CaseInsensitive) != 0) continue;
    if (exists(dir + e) && !sameFile(dir + e, dir + name)) removeFile(dir + e);
  }
}

// The file of the folder that a file written as name replaces: the one of
// that very name, else one whose name differs only in case (made on
// Windows); empty when there is none.
QString originalOf(const QStringList& entries, const QString& name) {
  if (entries.contains(name)) return name;
  for (const QString& e : entries)
    if (e.compare(name, Qt::CaseInsensitive) == 0) return e;
  return {};
}

QStringList filesOf(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }

// What a commit needs of the folder's files for the names it writes: each
// name's original and the other-cased copies. The folder is read plainly;
// when every entry of one of those names is a plain file of that very name,
// those are the answer; anything else (another letter case, a link, a
// folder, a type not told) takes the whole sorted listing, as always.
QStringList filesFor(const QString& dir, const std::vector<QString>& names) {
  QStringList found;
  bool plain = true;
  const bool read = AppPaths::readEntries(dir, [&](std::string_view entry, unsigned char type) {
    for (const QString& n : names) {
      if (!plain || !AppPaths::sameButCase(entry, n)) continue;
      if (type != DT_REG || entry.size() != static_cast<size_t>(n.size()) || QFile::decodeName(QByteArray(entry.data(), static_cast<qsizetype>(entry.size()))) != n)
        plain = false;
      else if (!found.contains(n))
        found << n;
    }
  });
  return read && plain ? found : filesOf(dir);
}

// Writes head (the journal's mode and check) at the start of the journal
// open as fd, on disk before it returns: one write inside the first sector.
bool writeHead(int fd, const QByteArray& head) {
  return ::pwrite(fd, head.constData(), static_cast<size_t>(head.size()), 0) == head.size() && flushFd(fd);
}

using SaveJournal::Line;

// The changes a recovery makes to the folder, one by one, so that a test's
// SaveFaults can stop it after any of them as a crash would: from then on
// nothing more is done.
class Steps {
 public:
  // counted: a recovery's (a commit undoing its own failure is not one).
  explicit Steps(bool counted) : faults_(counted ? SaveFaults::current() : nullptr) {}
  // Whether the next change may be made.
  bool next() {
    if (stopped_) return false;
    if (faults_ && faults_->recoveryCrashesAfter(done_)) {
      stopped_ = true;
      return false;
    }
    ++done_;
    return true;
  }
  bool stopped() const { return stopped_; }
  bool rename(const QString& from, const QString& to) { return next() && renameFile(from, to); }
  bool remove(const QString& path) { return next() && removeFile(path); }
  // Removes the file (or pipe, or link) at path, if any; true when none is
  // left. A folder there is no file of ours and stays (the load names it).
  bool removeIfThere(const QString& path) {
    const Occupant o = occupantOf(path);
    return o == Occupant::None || o == Occupant::Folder || remove(path);
  }

 private:
  SaveFaults* faults_;
  int done_ = 0;
  bool stopped_ = false;
};

// The sync of a folder a recovery changed (a test's SaveFaults may make it
// fail, as on a disk that stopped taking writes).
bool syncRecovered(const QString& dir) {
  if (SaveFaults* faults = SaveFaults::current(); faults && !faults->recoveryFolderSyncSucceeds()) return false;
  return syncPath(dir);
}

// Undoes the renames of a commit by its lines: those of an intact journal,
// or of the commit itself after a failure. Nothing but the names they give
// is touched. Every step can be made again: a temporary file still there
// was never renamed (it goes); one gone was, and the new file in its place
// goes where it replaced nothing, or an original under another letter case
// comes back; an original kept aside comes back under its name. A line's
// mark goes once the rest of it is done (should its journal be damaged
// later, the mark still says which file the line wrote). False when a
// step failed; what could be done is done.
bool undoLines(const QString& dir, const std::vector<Line>& lines, Steps& steps) {
  bool ok = true;
  for (const Line& line : lines) {
    const QString aside = dir + asideNameFor(line.name);
    const bool placed = !exists(dir + line.temp);
    bool done = true;
    if (!placed) {
      done = steps.remove(dir + line.temp);
    } else if (line.original.isEmpty() || (line.original != line.name && exists(aside))) {
      done = steps.removeIfThere(dir + line.name);
    }
    if (!line.original.isEmpty() && occupantOf(aside) == Occupant::File)
      done = steps.rename(aside, dir + line.original) && done;
    ok = done && steps.removeIfThere(dir + markNameFor(line.name)) && ok;
  }
  return ok;
}

// Finishes a commit whose intact journal says every new file was in place:
// the originals it kept aside and its marks go, by its lines alone.
bool finishLines(const QString& dir, const std::vector<Line>& lines, Steps& steps) {
  bool ok = true;
  for (const Line& line : lines) {
    ok = steps.removeIfThere(dir + asideNameFor(line.name)) && ok;
    ok = steps.removeIfThere(dir + markNameFor(line.name)) && ok;
  }
  return ok;
}

// A whole journal of the first versions: its renames had not all been made
// (they went forward as soon as it was written) and are finished.
bool finishEarlier(const QString& dir, const std::vector<Line>& lines, Steps& steps) {
  bool ok = true;
  for (const Line& line : lines) {
    if (!exists(dir + line.temp)) continue;
    const QStringList entries = filesOf(dir);
    if (!steps.rename(dir + line.temp, dir + line.name)) {
      ok = false;
      continue;
    }
    removeOtherCased(dir, line.name, entries);
  }
  return ok;
}

// The names the program itself writes through its commits in a database
// folder (tables, counter, category lists, settings and password files) and
// the database list of the program's folder: the only ones a damaged
// journal is followed by. A fixed list: a file of any other name, however
// like ours ("Notes.kdt", "~Notes.kdt.old"), is the seller's.
const QStringList& ownNames() {
  static const QStringList names = DamagedFiles::writtenFiles() << QStringLiteral("List.dat");
  return names;
}

// The mark at path as it reads; Kind::None where what stands there is no
// small regular file (a mark is one line).
SaveJournal::Mark markAt(const QString& path) {
  struct stat st{};
  QByteArray bytes;
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 256 ||
      !RegularFile::readWhole(path, &bytes))
    return {};
  return SaveJournal::readMark(bytes);
}

// The names of the folder that begin with "~" (those of our own files all
// do); false when the folder could not be read.
bool ownMarkedNames(const QString& dir, QStringList* held) {
  return AppPaths::readEntries(dir, [held](std::string_view entry, unsigned char) {
    if (!entry.empty() && entry.front() == '~')
      *held << QFile::decodeName(QByteArray(entry.data(), static_cast<qsizetype>(entry.size())));
  });
}

// The names other than the program's own that a mark of ours in the folder
// names ("~Notes.kdt.new" holding a mark: "Notes.kdt", a file a restore
// wrote), sorted; held is what ownMarkedNames() read of the folder.
QStringList markedNames(const QString& dir, const QStringList& held) {
  static const QString head = QStringLiteral("~"), tail = QStringLiteral(".new");
  QStringList names;
  for (const QString& e : held) {
    if (!e.startsWith(head) || !e.endsWith(tail) || e.size() <= head.size() + tail.size()) continue;
    const QString name = e.mid(head.size(), e.size() - head.size() - tail.size());
    if (SaveJournal::plainName(name) && !ownNames().contains(name) &&
        markAt(dir + markNameFor(name)).kind != SaveJournal::Mark::Kind::None)
      names << name;
  }
  names.sort();
  return names;
}

// A name the folder's recovery follows, and whether a line of the journal
// says its commit made that file new (a journal of the version before,
// which left no marks).
struct FolderName {
  QString name;
  bool madeByLine = false;
};

// The names a journal that is not intact is followed by: the program's own,
// each other name a mark of ours names (its commit wrote it), and those of
// the lines of a whole journal of the version before.
std::vector<FolderName> folderNames(const QString& dir, const std::vector<Line>& lines) {
  std::vector<FolderName> names;
  const auto add = [&names](const QString& name, bool made) {
    for (FolderName& f : names) {
      if (f.name != name) continue;
      f.madeByLine = f.madeByLine || made;
      return;
    }
    names.push_back({name, made});
  };
  for (const QString& n : ownNames()) add(n, false);
  QStringList held;
  ownMarkedNames(dir, &held);
  for (const QString& n : markedNames(dir, held)) add(n, false);
  for (const Line& l : lines) add(l.name, l.original.isEmpty());
  return names;
}

// Removes the temporary file of a name the folder's recovery followed,
// then its mark: whatever stands at the mark's name for the program's own
// names, and only a mark of ours for another (a file of the seller's may
// carry such a name).
bool removeTemporaryAndMark(const QString& dir, const QString& name, const SaveJournal::Mark& mark, Steps& steps) {
  if (!steps.removeIfThere(dir + tempNameFor(name))) return false;
  if (!ownNames().contains(name) && mark.kind == SaveJournal::Mark::Kind::None) return true;
  return steps.removeIfThere(dir + markNameFor(name));
}

// Adds a line to the folder's record of kept files, on disk before it
// returns. The record is only ever a file of ours: its lines so far and the
// new one go into a file made new, which is then renamed over it, so that
// a hard link or anything else planted at its name is replaced, never
// written through.
bool recordKept(const QString& dir, const QByteArray& line) {
  const QString path = dir + QString::fromLatin1(SaveTransaction::kKeptRecord);
  const QString temp = dir + QString::fromLatin1(SaveTransaction::kKeptRecordTemp);
  // A record of ours is a few lines: anything larger at its name is not one.
  QByteArray earlier;
  struct stat st{};
  if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= (1 << 20) &&
      !RegularFile::readWhole(path, &earlier))
    return false;
  const SaveJournal::Kept kept = SaveJournal::readKept(earlier);
  QByteArray bytes;
  for (const QString& n : kept.newer) bytes += SaveJournal::keptLine(SaveJournal::KeptKind::Newer, n);
  for (const QString& n : kept.older) bytes += SaveJournal::keptLine(SaveJournal::KeptKind::Older, n);
  bytes += line;
  const int fd = createNew(temp);
  if (fd < 0) return false;
  bool ok = OwnerOnlyFile::writeFully(fd, bytes.constData(), bytes.size()) && flushFd(fd);
  ok = ::close(fd) == 0 && ok;
  if (!ok || !renameFile(temp, path)) {
    removeFile(temp);
    return false;
  }
  return syncRecovered(dir);
}

// Moves what stands at from to "<name>.damaged-<time>" beside name, the
// folder's rule for kept files, once the record names it: nothing is
// deleted, and the load that opens the folder tells it.
bool keepAside(const QString& dir, const QString& from, const QString& name, SaveJournal::KeptKind kind,
               Steps& steps) {
  const QString kept = DamagedFiles::freeKeptPath(dir + name);
  return steps.next() && recordKept(dir, SaveJournal::keptLine(kind, QFileInfo(kept).fileName())) &&
         steps.rename(from, kept);
}

// A damaged journal that still says every new file was in place: the save
// happened, and nothing is undone. Each original kept aside of the names
// the folder is followed by is kept as an older copy (its commit's own or
// not, no journal vouches for it any more); the marks go.
bool keepOriginalsAside(const QString& dir, Steps& steps) {
  bool ok = true;
  for (const FolderName& f : folderNames(dir, {})) {
    const QString aside = dir + asideNameFor(f.name);
    const SaveJournal::Mark mark = markAt(dir + markNameFor(f.name));
    if (occupantOf(aside) == Occupant::File && !keepAside(dir, aside, f.name, SaveJournal::KeptKind::Older, steps)) {
      ok = false;
      continue;
    }
    ok = removeTemporaryAndMark(dir, f.name, mark, steps) && ok;
  }
  return ok;
}

// Any other journal that is not intact is undone by the folder, for the
// names folderNames() gives. An original kept aside comes back, and what
// stands at its name first goes aside as a newer file; the file a mark says
// a commit made new (the very bytes it names), or a line of the version
// before says so and whose temporary file is gone, goes aside the same
// way. Nothing is deleted but the temporary files and marks of those
// names, each mark only once the rest of its name is done. Run again after
// any step, it goes on where it stopped and never moves what an earlier run
// put back.
bool undoByFolder(const QString& dir, const std::vector<Line>& lines, Steps& steps) {
  bool ok = true;
  for (const FolderName& f : folderNames(dir, lines)) {
    const QString& name = f.name;
    const QString aside = dir + asideNameFor(name);
    const SaveJournal::Mark mark = markAt(dir + markNameFor(name));
    const bool back = occupantOf(aside) == Occupant::File;
    // Made new: as a mark of a line says; as the program's own mark, a hard
    // link to the file (or, copied, its bytes), holds it; or as a line of
    // the version before says, once its temporary file is gone.
    const bool made = !back && (isMadeFile(mark, dir + name) ||
                                (ownNames().contains(name) && sameBytes(dir + markNameFor(name), dir + name)) ||
                                (f.madeByLine && !exists(dir + tempNameFor(name))));
    if ((back || made) && exists(dir + name) &&
        !keepAside(dir, dir + name, name, SaveJournal::KeptKind::Newer, steps)) {
      ok = false;
      continue;
    }
    if (back && !steps.rename(aside, dir + name)) {
      ok = false;
      continue;
    }
    ok = removeTemporaryAndMark(dir, name, mark, steps) && ok;
  }
  return ok;
}

// The files a commit is about to replace, held open across the renames: a
// rename over a file nobody holds also gives the file's blocks and cached
// pages back, there and then (milliseconds for a large table file). Held
// open, the renames and the removal of the files kept aside only change the
// folder, and the old bytes are given back when the handles are closed, on
// a flusher thread after the commit. What is on disk, and in what
// order, does not change.
std::vector<int> holdOriginals(const QString& dir, const std::vector<Line>& lines) {
  std::vector<int> held;
  held.reserve(lines.size());
  for (const Line& l : lines) {
    if (l.original.isEmpty()) continue;
    // Opened without waiting: only held, never read, so a pipe at the name
    // (whose open would wait for a writer) is held as harmlessly as a file.
    const int fd = ::open(QFile::encodeName(dir + l.original).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) held.push_back(fd);
  }
  return held;
}

void releaseLater(std::vector<int> held) {
  if (held.empty()) return;
  // Small files give their bytes back at once: closed here, not handed over.
  off_t bytes = 0;
  for (const int fd : held) {
    struct stat st{};
    bytes += ::fstat(fd, &st) == 0 ? st.st_size : off_t{1} << 30;
  }
  if (bytes <= 1024 * 1024) {
    for (const int fd : held) ::close(fd);
    return;
  }
  auto fds = std::make_shared<std::vector<int>>(std::move(held));
  flushers().start([fds] {
    for (const int fd : *fds) ::close(fd);
  });
}
}  // namespace

bool syncPath(const QString& path) {
  if (!flushing()) return true;
  // Opened without waiting: whatever stands at the name, the open returns.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

namespace {
// How much of len the installed SaveFaults let through; all of it when
// nothing limits it.
qint64 allowed(std::atomic<qint64>& budget, qint64 len) {
  qint64 left = budget.load();
  for (;;) {
    if (left < 0) return len;
    const qint64 take = std::min(left, len);
    if (budget.compare_exchange_weak(left, left - take)) return take;
  }
}
}  // namespace

SaveTransaction::SaveTransaction(const QString& folder)
    : folder_(AppPaths::withSlash(folder)), failBudget_(std::make_shared<std::atomic<qint64>>(-1)) {
  if (SaveFaults* faults = SaveFaults::current()) failBudget_->store(faults->transactionByteBudget());
  // A commit of this folder left unfinished (its undoing failed) is finished
  // first: its temporary files have the names this attempt writes, and a new
  // journal would put the old one's instructions out of reach.
  blocked_ = recover(folder_) != Recovery::Done;
}

bool SaveTransaction::writeAll(int fd, const QByteArray& bytes) {
  const qint64 len = bytes.size();
  const qint64 n = allowed(*failBudget_, len);
  return OwnerOnlyFile::writeFully(fd, bytes.constData(), n) && n == len;
}

SaveTransaction::PieceWriter::PieceWriter(const QString& name, int fd, size_t count,
                                          std::shared_ptr<std::atomic<qint64>> budget)
    : name_(name), fd_(fd), count_(count), budget_(std::move(budget)) {}

SaveTransaction::PieceWriter::~PieceWriter() { ::close(fd_); }

bool SaveTransaction::PieceWriter::writeAt(const char* data, qint64 len, qint64 at) {
  const qint64 n = allowed(*budget_, len);
  qint64 done = 0;
  while (done < n) {
    const ssize_t w = ::pwrite(fd_, data + done, static_cast<size_t>(n - done), at + done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += w;
  }
  return n == len;
}

bool SaveTransaction::PieceWriter::put(size_t i, const char* data, qint64 len) {
  qint64 at = 0;
  {
    std::unique_lock lock(mutex_);
    placed_.wait(lock, [&] { return known_ == i; });
    at = end_;
    end_ += len;
    ++known_;
  }
  placed_.notify_all();
  bool ok = !failed_ && (len == 0 || writeAt(data, len, at));
  if (!ok) failed_ = true;
  std::lock_guard lock(mutex_);
  ++written_;
  return ok;
}

SaveTransaction::Entry& SaveTransaction::entryFor(const QString& name) {
  for (auto& e : files_) {
    if (e.name == name) {  // rewritten: same temporary file, flushed again
      if (e.flushed.valid()) e.flushed.wait();
      e.flushed = {};
      return e;
    }
  }
  files_.push_back({tempNameFor(name), name, {}});
  return files_.back();
}

std::shared_ptr<SaveTransaction::PieceWriter> SaveTransaction::open(const QString& name, size_t count) {
  if (blocked_) return nullptr;
  Entry& e = entryFor(name);
  const int fd = createNew(folder_ + e.temp);
  if (fd < 0) return nullptr;
  return std::shared_ptr<PieceWriter>(new PieceWriter(name, fd, count, failBudget_));
}

bool SaveTransaction::close(const std::shared_ptr<PieceWriter>& writer) {
  if (!writer) return false;
  {
    std::lock_guard lock(writer->mutex_);
    if (writer->written_ != writer->count_) return false;
  }
  if (writer->failed_) return false;
  for (auto& e : files_) {
    if (e.name == writer->name_ && !e.flushed.valid()) {
      e.flushed = flushLater([writer] { return ::fsync(writer->fd_) == 0; });
      return true;
    }
  }
  return false;
}

SaveTransaction::~SaveTransaction() { discard(); }

bool SaveTransaction::write(const QString& name, const QByteArray& bytes) {
  return write(name, 1, [&bytes](size_t) { return bytes; });
}

bool SaveTransaction::write(const QString& name, size_t count, const std::function<QByteArray(size_t)>& piece) {
  if (blocked_) return false;
  const QString temp = tempNameFor(name);
  const int fd = createNew(folder_ + temp);
  bool ok = fd >= 0;
  for (size_t i = 0; i < count && ok; ++i) ok = writeAll(fd, piece(i));
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  if (!ok) {
    if (fd >= 0) removeFile(folder_ + temp);
    // An earlier write of the same name is gone with it: commit() refuses.
    for (auto& e : files_) {
      if (e.name != name) continue;
      if (e.flushed.valid()) e.flushed.wait();
      e.flushed = {};
    }
    return false;
  }
  // On its way to disk at once, on a flusher thread, while the next file is
  // made and written; commit() waits for every flush.
  const QString path = folder_ + temp;
  entryFor(name).flushed = flushLater([path] { return syncPath(path); });
  return true;
}

bool SaveTransaction::writeText(const QString& name, const QString& text) { return write(name, Codec::encode(text)); }

bool SaveTransaction::commit() {
  if (files_.empty()) return true;
  if (blocked_) {
    discard();
    return false;
  }
  std::vector<QString> names;
  names.reserve(files_.size());
  for (const auto& e : files_) names.push_back(e.name);
  const QStringList entries = filesFor(folder_, names);
  std::vector<Line> lines;
  lines.reserve(files_.size());
  for (const auto& e : files_) lines.push_back({e.temp, e.name, originalOf(entries, e.name)});
  // Nothing may stand where the originals are kept aside: an undoing puts
  // back whatever it finds there, over the original it would have kept. A
  // leftover there (a file, a pipe, a link) is removed; a folder cannot be,
  // and the commit is refused while nothing has changed. Each file made new
  // gets its mark, and so does each file of a name that is none of the
  // program's own (it replaces the file of that name); no other name keeps
  // an old mark. A hard link needs no flush of its own: the folder's sync
  // below puts it on disk with the journal. A mark of a line is flushed
  // beside the temporary files still on their way: every one is on disk
  // before the journal names a file.
  std::vector<QString> marked;
  std::vector<std::shared_future<bool>> markFlushes;
  const auto refuse = [&] {
    for (const auto& f : markFlushes) f.wait();
    for (const QString& m : marked) removeFile(m);
    discard();
    return false;
  };
  for (const Line& l : lines) {
    if (::unlink(QFile::encodeName(folder_ + asideNameFor(l.name)).constData()) != 0 && errno != ENOENT) return refuse();
    const QString mark = folder_ + markNameFor(l.name);
    const bool own = ownNames().contains(l.name);
    QByteArray text;
    if (l.original.isEmpty()) {
      if (own && linkNew(folder_ + l.temp, mark)) {
        marked.push_back(mark);
        continue;
      }
      // Another name (a folder whose file system keeps no hard links, or a
      // file of the seller's a restore makes): the file's size and CRC-32,
      // read back from the temporary file.
      uint32_t crc = 0;
      qint64 size = 0;
      if (!checksumOf(folder_ + l.temp, &crc, &size)) return refuse();
      text = SaveJournal::madeMark(size, crc);
    } else if (!own) {
      text = SaveJournal::replacesMark();
    } else {
      if (::unlink(QFile::encodeName(mark).constData()) != 0 && errno != ENOENT) return refuse();
      continue;
    }
    const int fd = createNew(mark);
    if (fd < 0) return refuse();
    marked.push_back(mark);
    if (!OwnerOnlyFile::writeFully(fd, text.constData(), text.size())) {
      ::close(fd);
      return refuse();
    }
    markFlushes.push_back(flushAndClose(fd));
  }
  bool synced = true;
  for (const auto& e : files_) synced = e.flushed.valid() && e.flushed.get() && synced;
  for (const auto& f : markFlushes) synced = f.get() && synced;
  if (!synced) return refuse();
  const QString journalPath = folder_ + QString::fromLatin1(kJournal);
  const int journalFd = createNew(journalPath);
  if (journalFd < 0) return refuse();
  // Written undoing: until every new file is in place, a crash or a failure
  // ends with the old files. The folder's sync puts the journal and the
  // marks on disk before the first rename.
  if (!(writeAll(journalFd, SaveJournal::text(SaveJournal::Mode::Back, lines)) && flushFd(journalFd) &&
        syncPath(folder_))) {
    ::close(journalFd);
    removeFile(journalPath);
    return refuse();
  }
  // From here on the journal answers for the temporary files: a crash or a
  // failure before the switch below is undone (by the next load, or here).
  std::vector<Entry> files = std::move(files_);
  files_.clear();
  std::vector<int> held = holdOriginals(folder_, lines);
  SaveFaults* faults = SaveFaults::current();
  int placed = 0;
  bool ok = true;
  for (size_t i = 0; i < files.size() && ok; ++i) {
    if (faults && faults->crashesAfter(placed)) {
      ::close(journalFd);
      releaseLater(std::move(held));  // a crashed process cleans nothing up
      return false;
    }
    // The original is kept aside, not replaced, so that a failure can put
    // it back.
    const QString& name = files[i].name;
    const QString& original = lines[i].original;
    ok = (original.isEmpty() || renameFile(folder_ + original, folder_ + asideNameFor(name))) &&
         renameFile(folder_ + files[i].temp, folder_ + name);
    if (ok) ++placed;
  }
  if (ok && faults && faults->crashesAfter(placed)) {
    ::close(journalFd);
    releaseLater(std::move(held));
    return false;
  }
  // Every new file is in place: the switch of the journal to going forward
  // (its mode and its check, in one write) is the commit. Only once it is
  // on disk is the save done.
  bool switched = false;
  if (ok && syncPath(folder_)) {
    if (!faults || faults->journalSwitchSucceeds())
      switched = writeHead(journalFd, SaveJournal::head(SaveJournal::Mode::Forward, lines));
    // Whatever of the switch reached the file is taken back.
    if (!switched) (void)writeHead(journalFd, SaveJournal::head(SaveJournal::Mode::Back, lines));
  }
  if (!switched) {
    // The old files are put back, so that the failure the user is told of is
    // what the folder holds. When even that fails (the disk stopped taking
    // writes), the journal still says undoing, and the next transaction in
    // the folder or the next load finishes it: never the save.
    ::close(journalFd);
    Steps undoing(false);
    if (undoLines(folder_, lines, undoing) && syncPath(folder_)) {
      removeFile(journalPath);
      syncPath(folder_);
    }
    releaseLater(std::move(held));
    return false;
  }
  ::close(journalFd);
  if (faults && faults->crashesAfterCommitPoint()) {
    releaseLater(std::move(held));
    return true;
  }
  // The journal goes first: the originals kept aside that a crash leaves
  // after it are those of a commit that was done (the load removes them by
  // name), and a journal never stands beside part of them.
  removeFile(journalPath);
  for (const auto& e : files) {
    removeFile(folder_ + asideNameFor(e.name));
    removeOtherCased(folder_, e.name, entries);
  }
  for (const QString& m : marked) removeFile(m);
  releaseLater(std::move(held));
  return true;
}

void SaveTransaction::discard() {
  for (const auto& e : files_) {
    if (e.flushed.valid()) e.flushed.wait();
    removeFile(folder_ + e.temp);
  }
  files_.clear();
}

SaveTransaction::Recovery SaveTransaction::recover(const QString& folder) {
  const QString dir = AppPaths::withSlash(folder);
  const QString journalPath = dir + QString::fromLatin1(kJournal);
  switch (occupantOf(journalPath)) {
    case Occupant::None:
      return Recovery::Done;
    case Occupant::Folder:
      // No journal of ours and nothing to finish; it keeps every commit from
      // writing its journal, which the load tells (blockedNames).
      return Recovery::Done;
    case Occupant::Other:
      // A pipe, a device or a link: no journal of ours (a commit makes its
      // journal a new file), holding nothing to follow. It is removed, as a
      // commit removes whatever stands at its names, and never opened.
      removeFile(journalPath);
      return Recovery::Done;
    case Occupant::File:
      break;
  }
  // A journal that cannot be read leaves the commit unknown: it stays, and
  // nothing of the folder is touched.
  QByteArray bytes;
  SaveFaults* faults = SaveFaults::current();
  if ((faults && !faults->journalReadSucceeds()) || !RegularFile::readWhole(journalPath, &bytes))
    return Recovery::Unreadable;
  const SaveJournal::Read journal = SaveJournal::read(bytes);
  Steps steps(true);
  bool ok = true;
  switch (journal.kind) {
    case SaveJournal::Read::Kind::Intact:
      ok = journal.mode == SaveJournal::Mode::Forward ? finishLines(dir, journal.lines, steps)
                                                       : undoLines(dir, journal.lines, steps);
      break;
    case SaveJournal::Read::Kind::Earlier:
      ok = finishEarlier(dir, journal.lines, steps);
      break;
    case SaveJournal::Read::Kind::Previous:
      // Its mode may be a damaged one (one bit turns "-" into "+"): undone,
      // its lines telling which files its save made.
      ok = undoByFolder(dir, journal.lines, steps);
      break;
    case SaveJournal::Read::Kind::Damaged:
      // Every rename was made before the switch: a journal whose mode still
      // says so needs nothing undone.
      ok = journal.mode == SaveJournal::Mode::Forward ? keepOriginalsAside(dir, steps) : undoByFolder(dir, {}, steps);
      break;
  }
  // The journal goes only once what it asked is on disk: a folder that
  // could not be synced keeps it, and the next transaction or load does its
  // work again (every step of it can be done twice).
  if (steps.stopped() || !(syncRecovered(dir) && ok)) return Recovery::Unfinished;
  // Its removal need not reach the disk before anything else: a journal
  // that comes back asks for what is already done.
  if (!steps.remove(journalPath) && steps.stopped()) return Recovery::Unfinished;
  syncPath(dir);
  return Recovery::Done;
}

SaveJournal::Kept SaveTransaction::keptAside(const QString& folder) {
  const QString dir = AppPaths::withSlash(folder);
  QByteArray bytes;
  SaveJournal::Kept kept;
  if (!RegularFile::readWhole(dir + QString::fromLatin1(kKeptRecord), &bytes)) return kept;
  kept = SaveJournal::readKept(bytes);
  // Those still in the folder, of the form every kept file has.
  for (QStringList* names : {&kept.newer, &kept.older})
    names->removeIf([&](const QString& n) { return !n.contains(QStringLiteral(".damaged-")) || !exists(dir + n); });
  return kept;
}

void SaveTransaction::forgetKept(const QString& folder) {
  const QString dir = AppPaths::withSlash(folder);
  bool removed = false;
  for (const char* name : {kKeptRecord, kKeptRecordTemp}) {
    const QString path = dir + QString::fromLatin1(name);
    if (occupantOf(path) != Occupant::Folder && removeFile(path)) removed = true;
  }
  if (removed) syncPath(dir);
}

void SaveTransaction::removeLeftovers(const QString& folder, const QStringList& names) {
  const QString dir = AppPaths::withSlash(folder);
  if (occupantOf(dir + QString::fromLatin1(kJournal)) == Occupant::File) return;
  // Only names the folder holds are looked at.
  QStringList held;
  const bool read = ownMarkedNames(dir, &held);
  bool removed = false;
  const auto removeLeftover = [&](const QString& leftover) {
    if (read && !held.contains(leftover)) return;
    // A file, or a pipe or link someone left there (the writers would
    // replace it anyway); a folder stays (see blockedNames).
    const Occupant o = occupantOf(dir + leftover);
    if ((o == Occupant::File || o == Occupant::Other) && removeFile(dir + leftover)) removed = true;
  };
  for (const QString& name : names)
    for (const QString& leftover : {tempNameFor(name), asideNameFor(name), markNameFor(name)}) removeLeftover(leftover);
  // Another name a mark of ours names was written by a commit that cleared
  // its temporary and kept-aside names before it marked it: what stands
  // there is that commit's, and its mark goes last.
  for (const QString& name : markedNames(dir, held)) {
    if (names.contains(name)) continue;
    for (const QString& leftover : {tempNameFor(name), asideNameFor(name), markNameFor(name)}) removeLeftover(leftover);
  }
  if (removed) syncPath(dir);
}

QStringList SaveTransaction::blockedNames(const QString& folder, const QStringList& names) {
  const QString dir = AppPaths::withSlash(folder);
  QStringList held;
  const bool read = ownMarkedNames(dir, &held);
  QStringList blocked;
  QStringList ours{QString::fromLatin1(kJournal)};
  for (const QString& name : names) ours << tempNameFor(name) << asideNameFor(name) << markNameFor(name);
  for (const QString& n : std::as_const(ours)) {
    if (read && !held.contains(n)) continue;
    const Occupant o = occupantOf(dir + n);
    if (o == Occupant::Folder || o == Occupant::Other) blocked << n;
  }
  return blocked;
}

bool SaveTransaction::writeFile(const QString& folder, const QString& name, const QByteArray& bytes) {
  SaveTransaction t(folder);
  return t.write(name, bytes) && t.commit();
}

bool SaveTransaction::writeTextFile(const QString& folder, const QString& name, const QString& text) {
  return writeFile(folder, name, Codec::encode(text));
}
