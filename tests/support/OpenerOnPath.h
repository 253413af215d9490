#pragma once
// A desktop opener of the test's own, as the seller's machine has one: a
// shell script named xdg-open in a scratch folder that stands alone on PATH
// while the object lives. It notes each address it is given, one a line, in
// given(), then runs `body` (for instance "exit 4"). Without a body there
// is no opener on PATH at all.
#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QtGlobal>

#include "TestDir.h"

struct OpenerOnPath {
  TestDir dir;
  QByteArray oldPath = qgetenv("PATH");

  explicit OpenerOnPath(const QByteArray& body = {}) {
    if (!body.isNull()) {
      dir.put(QStringLiteral("xdg-open"), "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + dir.file("given").toLocal8Bit() +
                                              "'\n" + body + "\n");
      QFile(dir.file(QStringLiteral("xdg-open")))
          .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", dir.dir.path().toLocal8Bit());
  }
  ~OpenerOnPath() { qputenv("PATH", oldPath); }
  OpenerOnPath(const OpenerOnPath&) = delete;
  OpenerOnPath& operator=(const OpenerOnPath&) = delete;

  // The addresses the opener was given, in order.
  QStringList given() const { return QString::fromUtf8(dir.get(QStringLiteral("given"))).split(u'\n', Qt::SkipEmptyParts); }
};
