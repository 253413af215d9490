#pragma once
// Opening a file of ours for reading without ever waiting on it. A pipe, a
// device or a folder at a name the program reads is no file of its own: an
// open of a pipe would wait for a writer, and a read of a device could wait
// for good. Such a name is refused as if it could not be read.
#include <QByteArray>
#include <QString>

namespace RegularFile {

// Opens path (a link is followed) for reading; the descriptor of a regular
// file, or -1 when there is none at the name or it cannot be opened. Never
// blocks: what stands at the name is looked at before anything is read.
int openForReading(const QString& path);

// The whole of the regular file at path. False when it is missing, no
// regular file, or could not be read whole (then bytes holds nothing).
bool readWhole(const QString& path, QByteArray* bytes);

// True when a regular file stands at path (a link to one counts).
bool isRegular(const QString& path);

}  // namespace RegularFile
