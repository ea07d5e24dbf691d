/*
 * Runs a program from PATH in a forked child: stdin reads /dev/null, stdout and stderr go to a
 * file or a given descriptor, and at most one more descriptor of ours stays open there. pid_ and
 * exit_code_ carry the child's state through Running, Wait and Stop. Each of them reaps through
 * waitpid and then sets pid_ to -1, so later calls return at once. Only a normal exit records a
 * code.
 */
#include "testkit/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "testkit/wait.h"

namespace colvexa::test {
namespace {

// Closes first..last in the calling process; an empty range is skipped, as when the kept
// descriptor is 3 and nothing lies below it.
void CloseRange(unsigned first, unsigned last) {
    if (first <= last) {
        syscall(SYS_close_range, first, last, 0u);
    }
}

}  // namespace

std::optional<std::string> FindOnPath(const std::string& program) {
    if (program.find('/') != std::string::npos) {
        return program;
    }
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // PATH "/a:/b" tries "/a/prog" and then "/b/prog"; start passes the end only after the last
    // segment.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) {
            end = dirs.size();
        }
        const std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Options& options)
    : name_(argv.at(0)) {
    const std::optional<std::string> found = FindOnPath(argv[0]);
    if (!found) {
        throw std::runtime_error(argv[0] + " is not installed (not found on PATH)");
    }
    const std::string& path = *found;
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    // Close-on-exec keeps these out of any other program; the copies that dup2 makes in the child
    // lose the flag, so they still reach the exec'd program as 0, 1 and 2.
    const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null_fd < 0) {
        throw std::runtime_error("cannot open /dev/null: " + std::string(std::strerror(errno)));
    }
    const int file_fd =
        options.output_file.empty()
            ? -1
            : open(options.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (!options.output_file.empty() && file_fd < 0) {
        close(null_fd);
        throw std::runtime_error("cannot write " + options.output_file + ": " +
                                 std::strerror(errno));
    }
    // An output file wins over output_fd, and /dev/null comes last.
    const int output_fd = file_fd >= 0             ? file_fd
                          : options.output_fd >= 0 ? options.output_fd
                                                   : null_fd;
    const int keep_fd = options.inherited_fd;
    // Read before fork so the child can tell whether its parent is already gone.
    const pid_t parent = getpid();

    pid_ = fork();
    if (pid_ == 0) {
        // Only async-signal-safe calls from here to exec.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A parent that died before prctl ran would never send the death signal, so the child
        // quits with 127 rather than run unwatched.
        if (getppid() != parent) {
            _exit(127);
        }
        sigset_t none;
        sigemptyset(&none);
        // A forked child inherits the signal mask of the thread that forked, and exec keeps it;
        // emptying it lets SIGTERM reach the program.
        sigprocmask(SIG_SETMASK, &none, nullptr);
        dup2(null_fd, 0);
        dup2(output_fd, 1);
        dup2(output_fd, 2);
        // With keep_fd 5, this closes 3..4 and 6 upward, then clears close-on-exec on 5 so it
        // survives execv.
        if (keep_fd > 2) {
            CloseRange(3, static_cast<unsigned>(keep_fd) - 1);
            CloseRange(static_cast<unsigned>(keep_fd) + 1, ~0u);
            fcntl(keep_fd, F_SETFD, 0);
        } else {
            CloseRange(3, ~0u);
        }
        execv(path.c_str(), args.data());
        // Reached only when execv fails.
        _exit(127);
    }
    // Saved before close() can overwrite errno.
    const int fork_errno = errno;
    close(null_fd);
    if (file_fd >= 0) {
        close(file_fd);
    }
    if (pid_ < 0) {
        throw std::runtime_error("cannot start " + name_ + ": " + std::strerror(fork_errno));
    }
}

ChildProcess::~ChildProcess() {
    Stop();
}

bool ChildProcess::Running() {
    if (pid_ <= 0) {
        return false;
    }
    int status = 0;
    // WNOHANG returns 0 while the child still runs.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        Reaped(status);
        return false;
    }
    return true;
}

std::optional<int> ChildProcess::Wait() {
    if (pid_ <= 0) {
        return exit_code_;
    }
    int status = 0;
    // Retries when a signal interrupts the wait.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    Reaped(status);
    return exit_code_;
}

// After death by a signal, exit_code_ is left unset.
void ChildProcess::Reaped(int status) {
    pid_ = -1;
    if (WIFEXITED(status)) {
        exit_code_ = WEXITSTATUS(status);
    }
}

void ChildProcess::Stop(std::chrono::milliseconds grace) {
    if (pid_ <= 0) {
        return;
    }
    kill(pid_, SIGTERM);
    // The lambda reaps the child itself and drops its status, so exit_code_ stays as it was.
    const bool ended = WaitUntil(
        [this] {
            int status = 0;
            return waitpid(pid_, &status, WNOHANG) == pid_;
        },
        grace);
    if (ended) {
        pid_ = -1;
        return;
    }
    // Grace ran out: SIGKILL, then a blocking reap.
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

}  // namespace colvexa::test
