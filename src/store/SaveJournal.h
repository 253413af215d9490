#pragma once
// The text of a save's journal ("~Save.lst"), told apart from what is done
// with it (SaveTransaction). A commit writes its journal before its first
// rename: a head line holding the mode and a check, then a line a file it
// writes ("~<name>.tmp", tab, name, tab, the file it replaces or nothing).
//
//   UUUUUUUU 1c291ca3\r\n
//   ~Order1.kdt.tmp\tOrder1.kdt\tOrder1.kdt\r\n
//
// The mode is eight bytes, all "U" while the renames are to be undone, all
// "*" once every new file is in place; the two differ in seven of each
// byte's eight bits, so no damaged byte, nor a few, turns one mode into the
// other. The check is the CRC-32 of the mode and of every line after the
// head, in eight hexadecimal digits: any damaged byte, and any lost or
// added text, makes it fail. Mode and check are switched together by one
// write at the file's start, inside its first disk sector.
//
// A journal is intact when its check holds and its mode is one of the two;
// only then are its lines believed. One of the first versions (lines of
// two fields and no head, which always went forward) is recognised only
// when its whole text is one, and so is one of the version before this
// one (a one-byte mode line, "-" or "+", then lines of three fields): it
// has no check, and one bit turns its "-" into "+", so its mode is never
// believed, but its lines still say which files its save wrote and which
// of them it made new (an empty third field). Anything else is damaged,
// whatever it seems to say.
//
// Beside the journal a commit marks ("~<name>.new") each file it makes new
// and each file it writes whose name is none of the program's own. A file
// of the program's own names made new is marked by a hard link to it where
// the file system keeps them; every other mark is a line, made and read
// here too (madeMark, replacesMark).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace SaveJournal {

// One line: a file a commit writes.
struct Line {
  QString temp;      // its temporary file, "~<name>.tmp"
  QString name;      // its name
  QString original;  // the file it replaces (empty: none; another letter case of name where the folder has one)
};

enum class Mode {
  Back,     // not every new file is in place (or the commit failed): the renames are undone
  Forward,  // every new file was in place: the save happened
  Neither,  // the mode bytes are damaged
};

// The whole text a commit writes, in mode.
QByteArray text(Mode mode, const std::vector<Line>& lines);
// The head line of that text in mode: the bytes the switch writes at the
// file's start (the same length in both modes).
QByteArray head(Mode mode, const std::vector<Line>& lines);

struct Read {
  enum class Kind {
    Intact,    // check and mode hold: lines are what the commit wrote
    Earlier,   // a whole journal of the first versions: lines go forward
    Previous,  // a whole journal of the version before: lines say what its save wrote, its mode nothing
    Damaged,   // anything else: lines is empty
  };
  Kind kind = Kind::Damaged;
  // Intact: Back or Forward. Damaged: what the mode bytes still say (a
  // journal of another version says Neither).
  Mode mode = Mode::Neither;
  std::vector<Line> lines;
};
Read read(const QByteArray& bytes);

// CRC-32 (the polynomial of zip and PNG) of bytes, continuing from crc.
uint32_t crc32(const char* data, size_t size, uint32_t crc = 0);
// The CRC-32 of two pieces one after the other, from the CRC-32 of each and
// the length of the second.
uint32_t crc32Combine(uint32_t first, uint32_t second, qint64 secondSize);

// A mark of a line a commit leaves beside its journal, "~<name>.new",
// before its first rename, and removes with it.
struct Mark {
  enum class Kind {
    None,      // no line of ours: the text of another file (a hard link's), or a damaged one
    Made,      // the commit made the file at name new: it holds size bytes whose CRC-32 is crc
    Replaces,  // the commit writes name, none of the program's own names, over the file that stood there
  };
  Kind kind = Kind::None;
  qint64 size = -1;
  uint32_t crc = 0;
  // A mark of the version before names the made file by its size and its
  // modification time (seconds and nanoseconds) instead: -1 otherwise.
  qint64 seconds = -1;
  qint64 nanoseconds = -1;
};
QByteArray madeMark(qint64 size, uint32_t crc);
QByteArray replacesMark();
Mark readMark(const QByteArray& bytes);

// A plain name of a folder's file: no path, not empty.
bool plainName(const QString& name);

// The record of files that a recovery of a damaged journal kept aside
// ("~Save.kept"), one line each, appended before each is moved: kept
// because an original came back over it, or that the journal no longer
// vouches for (a newer file), or an original kept aside by a save that was
// done (an older file). It stays until the load that opens the database
// has told them.
enum class KeptKind { Newer, Older };
QByteArray keptLine(KeptKind kind, const QString& keptName);
struct Kept {
  QStringList newer;
  QStringList older;
  bool empty() const { return newer.isEmpty() && older.isEmpty(); }
};
// The names of a record's whole lines, each once, in their order.
Kept readKept(const QByteArray& bytes);

}  // namespace SaveJournal
