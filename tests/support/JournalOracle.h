#pragma once
// What a load must make of a folder whose last commit left its journal,
// whatever became of the journal and whatever else stands in the folder,
// told apart from the recovery itself. Used by the journal table and the
// load's fuzz target:
// - a save told failed shows the whole old set;
// - a save past its commit point shows the whole new set, or the old one
//   with every new file kept and told;
// - no file of another name than the program's own or those the commit
//   wrote (a restore writes the seller's own "Notes.kdt" too) is touched,
//   and an intact journal touches none of the program's names its commit
//   did not write;
// - a damaged journal deletes nothing that stood at a name of the folder
//   or was kept aside;
// - every file kept aside holds what stood in the folder and is told once.
// An original of the program's names kept aside that the commit did not
// write (a stray copy) is, beside a damaged journal, taken for one of its
// own: put back (the file at its name kept) or, where the journal still
// says the save was done, kept.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <map>

#include "store/DamagedFiles.h"
#include "store/SaveJournal.h"
#include "store/SaveTransaction.h"

namespace JournalOracle {

using Files = std::map<QString, QByteArray>;

struct Commit {
  Files old;            // the folder before the commit
  Files neu;            // what the whole commit makes of it
  Files left;           // the folder as the load found it: what the commit left, its journal as it was found
  QStringList written;  // the names the commit writes
  bool done = false;    // past its commit point (the save was told done)
};

inline QStringList ownNames() { return DamagedFiles::writtenFiles() << QStringLiteral("List.dat"); }

inline bool holds(const Files& f, const QByteArray& bytes) {
  return std::any_of(f.begin(), f.end(), [&](const auto& e) { return e.second == bytes; });
}

inline bool keptName(const QString& n) { return n.contains(QStringLiteral(".damaged-")); }

// The lines of a message, whatever their ends: a kept file is named on a
// line of its own.
inline QStringList linesOf(const QString& text) {
  QStringList lines = text.split(u'\n');
  for (QString& l : lines)
    if (l.endsWith(u'\r')) l.chop(1);
  return lines;
}

// Whether n is one of the names given or a name of the save's own files
// for one ("~X.tmp", "~X.old", "~X.new"), or the journal's or its record's.
inline bool programs(const QString& n, const QStringList& own) {
  if (own.contains(n) || n == QString::fromLatin1(SaveTransaction::kJournal) ||
      n == QString::fromLatin1(SaveTransaction::kKeptRecord) || n == QString::fromLatin1(SaveTransaction::kKeptRecordTemp))
    return true;
  for (const QString& x : own)
    for (const char* tail : {".tmp", ".old", ".new"})
      if (n == u'~' + x + QLatin1String(tail)) return true;
  return false;
}

// The faults of now (the folder after the load that opened it) and told
// (what that load showed); empty when there are none.
inline QStringList faults(const Commit& c, const Files& now, const QStringList& told) {
  QStringList out;
  const QString journalName = QString::fromLatin1(SaveTransaction::kJournal);
  // No journal left (a commit that undid itself) is followed as an intact
  // one: there is nothing to follow. One of the version before is followed
  // by the folder, as a damaged one.
  const bool left = c.left.count(journalName) > 0;
  const SaveJournal::Read read = SaveJournal::read(left ? c.left.at(journalName) : QByteArray());
  const bool intact =
      !left || read.kind == SaveJournal::Read::Kind::Intact || read.kind == SaveJournal::Read::Kind::Earlier;
  // The names followed: the program's own and every other the commit wrote.
  QStringList own = ownNames();
  for (const QString& x : c.written)
    if (!own.contains(x)) own << x;
  const auto at = [](const Files& f, const QString& n) { return f.count(n) ? f.at(n) : QByteArray("(none)"); };
  Files kept;
  for (const auto& [n, b] : now)
    if (keptName(n) && !c.left.count(n)) kept[n] = b;

  // Another name's file: as it was.
  for (const auto& [n, b] : c.old)
    if (!programs(n, own) && !keptName(n) && at(now, n) != b) out << QStringLiteral("touched: ") + n;

  // The names followed: the old set (strays of the program's names put
  // back) or the new one.
  Files oldSet, newSet;
  const QStringList programNames = ownNames();
  for (const QString& x : own) {
    oldSet[x] = at(c.old, x);
    newSet[x] = at(c.neu, x);
    const QString stray = u'~' + x + QStringLiteral(".old");
    if (intact || c.written.contains(x) || !programNames.contains(x) || !c.left.count(stray)) continue;
    if (read.mode == SaveJournal::Mode::Forward) {
      if (!holds(kept, c.left.at(stray))) out << QStringLiteral("stray not kept: ") + stray;
      continue;
    }
    oldSet[x] = newSet[x] = c.left.at(stray);
    if (c.old.count(x) && !holds(kept, c.old.at(x))) out << QStringLiteral("not kept: ") + x;
  }
  Files shown;
  for (const QString& x : own) {
    shown[x] = at(now, x);
    // What the load writes of its own where nothing stood.
    if (!c.old.count(x) && !c.neu.count(x)) oldSet[x] = newSet[x] = shown[x];
  }
  if (!c.done) {
    if (shown != oldSet) out << QStringLiteral("a save told failed does not show the old set");
  } else if (shown != newSet) {
    if (intact) out << QStringLiteral("an intact journal past its commit point does not show the new set");
    if (shown != oldSet) out << QStringLiteral("a save told done shows neither set");
    for (const QString& x : c.written)
      if (c.neu.count(x) && at(c.old, x) != c.neu.at(x) && !holds(kept, c.neu.at(x))) out << QStringLiteral("new not kept: ") + x;
  }

  // Nothing deleted that a damaged journal cannot vouch for.
  if (!intact) {
    for (const auto& [n, b] : c.left) {
      if (n == journalName || n == QString::fromLatin1(SaveTransaction::kKeptRecord) || n.endsWith(QStringLiteral(".tmp")) ||
          n.endsWith(QStringLiteral(".new")))
        continue;
      if (!holds(now, b)) out << QStringLiteral("lost: ") + n;
    }
  }

  // Every file kept aside holds what stood in the folder, and is told once.
  for (const auto& entry : kept) {
    const QString& n = entry.first;
    if (!holds(c.left, entry.second)) out << QStringLiteral("kept what never stood in the folder: ") + n;
    if (std::count_if(told.begin(), told.end(), [&](const QString& t) { return linesOf(t).contains(n); }) != 1)
      out << QStringLiteral("not told once: ") + n;
  }
  return out;
}

}  // namespace JournalOracle
