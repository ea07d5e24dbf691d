#include "platform/xdg_shell.h"

#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <string>

extern char** environ;

namespace colvexa::platform {
namespace {

// An opener started and not yet seen to exit. Its pidfd becomes readable when it exits and
// the event loop watches it, so nothing blocks and no signal handler is needed. Belongs to
// the application: at its end the descriptor is closed and the opener left running.
class Opener : public QObject {
public:
    Opener(pid_t pid, int pidfd, std::function<void(bool)> done)
        : QObject(QCoreApplication::instance()), pid_(pid), pidfd_(pidfd), done_(std::move(done)) {
        auto* exited = new QSocketNotifier(pidfd, QSocketNotifier::Read, this);
        connect(exited, &QSocketNotifier::activated, this, [this, exited] {
            exited->setEnabled(false);
            int status = 0;
            const bool reaped = waitpid(pid_, &status, WNOHANG) == pid_;
            done_(reaped && WIFEXITED(status) && WEXITSTATUS(status) == 0);
            deleteLater();
        });
    }
    ~Opener() override { close(pidfd_); }

private:
    pid_t pid_;
    int pidfd_;
    std::function<void(bool)> done_;
};

}  // namespace

void XdgShell::OpenAddress(const std::string& address, std::function<void(bool)> done) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A session of its own: what ends the program's (a closed terminal) leaves it running.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    // It and the browser it may start get none of the program's descriptors but stdio.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    std::string program = "xdg-open";
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        done(false);
        return;
    }
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        done(false);  // its exit cannot be watched; it still opens the address
        return;
    }
    new Opener(pid, pidfd, std::move(done));
}

}  // namespace colvexa::platform
