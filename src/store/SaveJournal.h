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
// when its whole text is one. Anything else is damaged, whatever it seems
// to say: the journals of the version before this one (a one-byte mode
// line, no check) among them.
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
    Intact,   // check and mode hold: lines are what the commit wrote
    Earlier,  // a whole journal of the first versions: lines go forward
    Damaged,  // anything else: lines is empty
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
