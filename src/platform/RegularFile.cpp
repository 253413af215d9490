#include "platform/RegularFile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

int openForReading(const QString& path) {
  // Opened without waiting (a pipe with no writer would hold the open), then
  // looked at; only a regular file is kept, and read the ordinary way.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool readWhole(const QString& path, QByteArray* bytes) {
  bytes->clear();
  const int fd = openForReading(path);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  QByteArray out;
  if (ok && st.st_size > 0) out.reserve(static_cast<qsizetype>(st.st_size));
  char buffer[64 * 1024];
  while (ok) {
    const ssize_t r = ::read(fd, buffer, sizeof buffer);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) ok = false;
    if (r <= 0) break;
    out.append(buffer, static_cast<qsizetype>(r));
  }
  ::close(fd);
  if (ok) *bytes = std::move(out);
  return ok;
}

bool isRegular(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace RegularFile
