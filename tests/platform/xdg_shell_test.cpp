/*
 * Checks that XdgShell, asked to open an address while PATH holds no opener program, reports
 * failure through the callback for each of twenty requests. It also checks that the requests leave
 * the process's count of open descriptors unchanged.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <filesystem>
#include <string>

#include "platform/xdg_shell.h"
#include "testkit/wait.h"

namespace colvexa::platform {
namespace {

// Counts the entries in /proc/self/fd, which lists this process's open descriptors.
int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// Every click on the link with no opener installed reports failure and costs nothing.
TEST(XdgShell, WithoutAnOpenerOnPathEachClickFailsAndKeepsNoDescriptor) {
    int argc = 1;
    char name[] = "xdg_shell_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const std::string saved = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    // This directory does not exist, so no opener program can be found on the search path.
    setenv("PATH", "/nonexistent", 1);

    XdgShell shell;
    const int before = OpenDescriptors();
    int failures = 0;
    for (int click = 0; click < 20; ++click) {
        shell.OpenAddress("https://www.example.com/", [&](bool opened) { failures += !opened; });
    }
    test::WaitUntil([&] { return failures == 20; }, test::kWaitTimeout,
                    [] { QCoreApplication::processEvents(); });
    // The earlier PATH comes back, or an empty one if none was set.
    setenv("PATH", saved.c_str(), 1);

    EXPECT_EQ(failures, 20);
    EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
}  // namespace colvexa::platform
