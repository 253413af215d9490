#pragma once
// Opening a file of ours for reading without ever waiting on what is no
// file. A pipe, a device or a folder at a name the program reads is no file
// of its own: an open of a pipe would wait for a writer, and a read of a
// device could wait for good. Such a name is refused as if it could not be
// read. A regular file is always read, also one whose open has to wait
// until another program gives back its lease on it (a file server sharing
// the folder): that wait is any program's, and the file is intact.
#include <QByteArray>
#include <QString>

namespace RegularFile {

// Opens path (a link is followed) for reading; the descriptor of a regular
// file, or -1 when there is none at the name or it cannot be opened. Never
// waits on what is no regular file: what stands at the name is looked at
// before anything is read; a regular file under another program's lease is
// waited for.
int openForReading(const QString& path);

// The whole of the regular file at path. False when it is missing, no
// regular file, or could not be read whole (then bytes holds nothing).
bool readWhole(const QString& path, QByteArray* bytes);

// True when a regular file stands at path (a link to one counts).
bool isRegular(const QString& path);

}  // namespace RegularFile
