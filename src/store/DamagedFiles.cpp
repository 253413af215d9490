#include "store/DamagedFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "platform/RegularFile.h"
#include "store/PasswordFileNames.h"
#include "store/SaveFaults.h"

namespace DamagedFiles {

namespace {

const QString kMark = QStringLiteral(".damaged-");

QString stamp() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")); }

// The bytes of the file at path; nothing for what is no file (never waited on).
QByteArray bytesOf(const QString& path) {
  QByteArray bytes;
  RegularFile::readWhole(path, &bytes);
  return bytes;
}

// A copy of these bytes kept by an earlier load, if any.
QString earlierCopy(const QFileInfo& info) {
  const QDir dir = info.absoluteDir();
  const QStringList copies =
      dir.entryList({info.fileName() + kMark + u'*'}, QDir::Files | QDir::Hidden, QDir::Name);
  if (copies.isEmpty()) return {};
  const QByteArray original = bytesOf(info.filePath());
  for (const QString& c : copies) {
    const QString p = dir.filePath(c);
    if (QFileInfo(p).size() == info.size() && bytesOf(p) == original) return c;
  }
  return {};
}

}  // namespace

// A name not yet taken: the time stamp, and a counter when two files are
// kept within one second.
QString freeKeptPath(const QString& path) {
  const QString base = path + kMark + stamp();
  QString name = base;
  for (int i = 2; QFileInfo::exists(name); ++i) name = base + u'-' + QString::number(i);
  return name;
}

Kept keepCopy(const QString& path) {
  Kept k;
  const QFileInfo info(path);
  if (!info.exists()) {
    k.ok = true;
    return k;
  }
  // A pipe, a device or a folder at the name holds nothing a copy could take
  // (and an open of a pipe would wait): it is moved aside whole, which also
  // leaves the name free for the file written there.
  if (!RegularFile::isRegular(path)) return moveAside(path);
  if (const QString earlier = earlierCopy(info); !earlier.isEmpty()) {
    k.ok = true;
    k.name = earlier;
    return k;
  }
  const QString copy = freeKeptPath(path);
  if (!QFile::copy(path, copy)) return k;
  k.ok = k.fresh = true;
  k.name = QFileInfo(copy).fileName();
  return k;
}

Kept moveAside(const QString& path) {
  Kept k;
  const QFileInfo info(path);
  if (!info.exists()) {
    k.ok = true;
    return k;
  }
  const bool regular = RegularFile::isRegular(path);
  if (const QString earlier = regular ? earlierCopy(info) : QString(); !earlier.isEmpty()) {
    k.ok = QFile::remove(path);
    k.name = earlier;
    return k;
  }
  const QString aside = freeKeptPath(path);
  // What is no file is renamed as it stands, never opened (a failed rename
  // of QFile would go on to copy it).
  if (SaveFaults* faults = SaveFaults::current(); faults && !faults->renameSucceeds()) return k;
  const bool moved = regular ? QFile::rename(path, aside)
                             : std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0;
  if (!moved) return k;
  k.ok = k.fresh = true;
  k.name = QFileInfo(aside).fileName();
  return k;
}

QString keptText(const QStringList& keptNames) {
  return QStringLiteral("載入時發生錯誤的檔案，原檔已保留為:\r\n") + keptNames.join(QStringLiteral("\r\n"));
}

QString unkeptText(const QStringList& names) {
  return QStringLiteral("載入時發生錯誤的檔案無法保留原檔，為免覆蓋原檔，資料未儲存:\r\n") + names.join(QStringLiteral("\r\n"));
}

QStringList writtenFiles() {
  QStringList names = {QStringLiteral("Num.kdt"),   QStringLiteral("Order1.kdt"),     QStringLiteral("Stock1.kdt"),
                       QStringLiteral("Stock2.kdt"), QStringLiteral("Member.kdt"),     QStringLiteral("Manuf1.kdt"),
                       QStringLiteral("Manuf2.kdt"), QStringLiteral("Manuf3.kdt"),     QStringLiteral("ManufStock.kdt"),
                       QStringLiteral("Images1.kdt"), QStringLiteral("Expend.kdt")};
  for (int n = 1; n <= 4; ++n) names << QStringLiteral("Cate%1.kdt").arg(n);
  names << ownWriterFiles();
  names << QString::fromLatin1(PasswordFileNames::kDatabase) << QString::fromLatin1(PasswordFileNames::kSetting);
  return names;
}

QStringList ownWriterFiles() {
  QStringList names = {QStringLiteral("AutoBackup.kdt"), QStringLiteral("Addr.kdt")};
  for (int n = 0; n <= 6; ++n) names << QStringLiteral("Shop%1.kdt").arg(n);
  names << QStringLiteral("Carry.kdt") << QStringLiteral("Import.kdt");
  return names;
}

}  // namespace DamagedFiles
