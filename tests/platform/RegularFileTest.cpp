// A regular file another program holds a lease on, opened where /proc is
// missing (a container or chroot without it): read whole once the lease is
// given back, and a pipe put at its name meanwhile is never waited on.
#include <QFile>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "LeaseHolder.h"
#include "TestDir.h"
#include "platform/RegularFile.h"

namespace {

enum class Child { Succeeded, Failed, Hung, NotPermitted };

constexpr int kNotPermitted = 77;

// Takes /proc away from this process alone: a mount namespace of its own
// with an empty file system over /proc. False where that is not permitted.
bool hideProc() {
  return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("none", "/proc", "tmpfs", 0, nullptr) == 0;
}

// True for a system call opening a handle of O_PATH (one that opens nothing).
bool opensHandleOfPath(const __ptrace_syscall_info& call) {
  const bool open = call.entry.nr == SYS_openat
#ifdef SYS_open
                    || call.entry.nr == SYS_open
#endif
      ;
  const int flags = static_cast<int>(call.entry.nr == SYS_openat ? call.entry.args[2] : call.entry.args[1]);
  return open && (flags & O_PATH) != 0;
}

enum class Followed { Ran, Ended, Untraceable };

// Follows the child's system calls until it has opened a handle of O_PATH
// (the look at what stands at a name), runs then in that instant and lets
// the child go on untraced. Ended, with *status, when the child ended first.
Followed afterHandleOfPath(pid_t child, const std::function<void()>& then, int* status) {
  const auto stopped = [&] {
    if (::waitpid(child, status, 0) != child) *status = -1;
    return WIFSTOPPED(*status);
  };
  if (!stopped()) return Followed::Ended;
  if (::ptrace(PTRACE_SETOPTIONS, child, nullptr, long{PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL}) != 0) {
    return Followed::Untraceable;
  }
  int signal = 0;
  bool opening = false;
  for (;;) {
    if (::ptrace(PTRACE_SYSCALL, child, nullptr, long{signal}) != 0) return Followed::Untraceable;
    if (!stopped()) return Followed::Ended;
    signal = 0;
    if (WSTOPSIG(*status) != (SIGTRAP | 0x80)) {
      signal = WSTOPSIG(*status);  // the child's own signal, handed on
      continue;
    }
    __ptrace_syscall_info call{};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof call, &call) <= 0) return Followed::Untraceable;
    if (call.op == PTRACE_SYSCALL_INFO_ENTRY) {
      opening = opensHandleOfPath(call);
    } else if (call.op == PTRACE_SYSCALL_INFO_EXIT && opening && call.exit.rval >= 0) {
      then();
      return ::ptrace(PTRACE_DETACH, child, nullptr, nullptr) == 0 ? Followed::Ran : Followed::Untraceable;
    }
  }
}

// Runs work in a child process that sees no /proc; work's answer is whether
// it did what was expected. With atHandleOfPath, the child is followed and
// that is run the instant it has opened a handle of O_PATH. A child still
// running after a limit far beyond its need is killed: Hung.
Child withoutProc(const std::function<bool()>& work, const std::function<void()>& atHandleOfPath = {}) {
  const pid_t child = ::fork();
  if (child < 0) return Child::Failed;
  if (child == 0) {
    if (!hideProc()) ::_exit(kNotPermitted);
    if (atHandleOfPath) {
      if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(kNotPermitted);
      ::raise(SIGSTOP);
    }
    ::_exit(work() ? 0 : 1);
  }
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  const auto killed = [&](Child how) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    if (pidfd >= 0) ::close(pidfd);
    return how;
  };
  int status = 0;
  Followed followed = Followed::Ran;
  if (atHandleOfPath) followed = afterHandleOfPath(child, atHandleOfPath, &status);
  if (followed == Followed::Untraceable) return killed(Child::NotPermitted);
  if (followed == Followed::Ran) {
    pollfd ended{pidfd, POLLIN, 0};
    if (pidfd < 0 || ::poll(&ended, 1, 15000) != 1) return killed(Child::Hung);
    if (::waitpid(child, &status, 0) != child) return killed(Child::Failed);
  }
  if (pidfd >= 0) ::close(pidfd);
  if (!WIFEXITED(status)) return Child::Failed;
  if (WEXITSTATUS(status) == kNotPermitted) return Child::NotPermitted;
  return WEXITSTATUS(status) == 0 ? Child::Succeeded : Child::Failed;
}

}  // namespace

// Without /proc the file cannot be opened again through the handle that
// looked at it; it is still read whole once the other program gives its
// lease back, and the open asked for it.
TEST(RegularFile, WithoutProcALeasedFileIsWaitedForAndReadWhole) {
  TestDir d;
  const QByteArray bytes = "orders\r\n" + QByteArray(100000, 'x') + "\r\n";
  d.put(QStringLiteral("Order1.kdt"), bytes);
  const QString path = d.file(QStringLiteral("Order1.kdt"));
  LeaseHolder holder(path);
  ASSERT_TRUE(holder.held()) << "no lease could be taken on this file system";

  const Child read = withoutProc([&] {
    QByteArray got;
    return RegularFile::readWhole(path, &got) && got == bytes;
  });
  if (read == Child::NotPermitted) GTEST_SKIP() << "no mount namespace of its own permitted here";
  EXPECT_EQ(read, Child::Succeeded);
  EXPECT_TRUE(holder.gaveBack()) << "the open never asked for the file";
}

// A pipe put at the name the instant after the look at it (the other
// program's lease still held): without /proc it is refused, never waited
// on for a writer.
TEST(RegularFile, WithoutProcAPipePutAtALeasedFilesNameIsNeverWaitedOn) {
  TestDir d;
  d.put(QStringLiteral("Order1.kdt"), "orders\r\n");
  const QString path = d.file(QStringLiteral("Order1.kdt"));
  const QString pipe = d.file(QStringLiteral("pipe"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  LeaseHolder holder(path);
  ASSERT_TRUE(holder.held()) << "no lease could be taken on this file system";

  bool swapped = false;
  const Child refused = withoutProc([&] { return RegularFile::openForReading(path) < 0; },
                                    [&] {
                                      swapped = ::rename(QFile::encodeName(pipe).constData(),
                                                         QFile::encodeName(path).constData()) == 0;
                                    });
  if (refused == Child::NotPermitted) GTEST_SKIP() << "no mount namespace of its own or no tracing permitted here";
  EXPECT_TRUE(swapped);
  EXPECT_EQ(refused, Child::Succeeded) << (refused == Child::Hung ? "waited on the pipe" : "the pipe was taken for a file");
  EXPECT_TRUE(holder.gaveBack()) << "the open never asked for the file";
}
