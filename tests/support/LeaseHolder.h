#pragma once
// Another program holding a write lease on a file, as a file server sharing
// a folder holds one for a client. A process of its own opens the file,
// takes the lease, waits to be asked for it back (the signal a lease-break
// brings when someone else opens the file) and gives it back a second later.
//   LeaseHolder holder(path);
//   ASSERT_TRUE(holder.held()) << "no lease could be taken on this file system";
//   ... open the file ...
//   EXPECT_TRUE(holder.gaveBack()) << "the file was never asked for";
#include <QByteArray>
#include <QFile>
#include <QString>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

class LeaseHolder {
 public:
  explicit LeaseHolder(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      // The other program: only system calls from here on.
      ::close(ready[0]);
      sigset_t asked;
      sigemptyset(&asked);
      sigaddset(&asked, SIGIO);
      sigprocmask(SIG_BLOCK, &asked, nullptr);
      const int fd = ::open(name.constData(), O_RDONLY);
      const char held = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0 ? 'y' : 'n';
      (void)!::write(ready[1], &held, 1);
      if (held != 'y') ::_exit(1);
      const timespec patience{30, 0};
      if (::sigtimedwait(&asked, nullptr, &patience) < 0) ::_exit(2);
      const timespec second{1, 0};
      ::nanosleep(&second, nullptr);
      ::fcntl(fd, F_SETLEASE, F_UNLCK);
      ::_exit(0);
    }
    ::close(ready[1]);
    char held = 0;
    held_ = pid_ > 0 && ::read(ready[0], &held, 1) == 1 && held == 'y';
    ::close(ready[0]);
  }
  ~LeaseHolder() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  LeaseHolder(const LeaseHolder&) = delete;
  LeaseHolder& operator=(const LeaseHolder&) = delete;

  // True once the lease is held.
  bool held() const { return held_; }

  // Waits until the holder has ended: true when it was asked for its lease
  // back (within 30 s of taking it) and gave it back.
  bool gaveBack() {
    if (pid_ <= 0) return false;
    int status = 0;
    const bool ended = ::waitpid(pid_, &status, 0) == pid_;
    pid_ = -1;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};
