#include "platform/RegularFile.h"

#include <QFile>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

// fd while it is open on a regular file; otherwise it is closed, and -1.
int regularOnly(int fd) {
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
  ::close(fd);
  errno = EINVAL;
  return -1;
}

// How long a lease is waited for between two tries where the open cannot
// wait on the file itself.
constexpr timespec kLeasePoll{0, 10 * 1000 * 1000};

// The regular file at name, which another program holds a lease on; the
// open waits, as any program's does, until the lease is given back (a file
// server sharing the folder holds one for a client). What stands at the
// name is looked at first, through a handle that opens nothing, and that
// very file is opened through it (/proc/self/fd): nothing put at the name
// meanwhile is waited on. Where /proc is missing (a container or chroot
// without it), the name is opened again without waiting, a moment apart,
// until the lease is given back: the holder gives it back when asked, or
// the kernel takes it once its lease-break time has passed
// (/proc/sys/fs/lease-break-time). What then opens is looked at by the
// caller as after any open, so a pipe put at the name is refused, never
// waited on: a name is never opened in a way that could wait.
int openLeasedFile(const QByteArray& name) {
  const int at = regularOnly(::open(name.constData(), O_PATH | O_CLOEXEC));
  if (at < 0) return -1;
  const int fd = ::open(("/proc/self/fd/" + QByteArray::number(at)).constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  ::close(at);
  if (fd >= 0) return fd;
  for (;;) {
    ::nanosleep(&kLeasePoll, nullptr);
    const int again = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (again >= 0 || errno != EWOULDBLOCK) return again;
    // Only a lease on a regular file is waited for: what else answers so
    // (a device put at the name) ends the wait.
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) return -1;
    if (!S_ISREG(st.st_mode)) {
      errno = EINVAL;
      return -1;
    }
  }
}

}  // namespace

int openForReading(const QString& path) {
  // Opened without waiting (a pipe with no writer would hold the open), then
  // looked at; only a regular file is kept, and read the ordinary way. An
  // open that would have waited is no damage: a regular file another program
  // holds a lease on is opened again, waiting for it.
  const QByteArray name = QFile::encodeName(path);
  int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && errno == EWOULDBLOCK) fd = openLeasedFile(name);
  fd = regularOnly(fd);
  if (fd < 0) return -1;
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
