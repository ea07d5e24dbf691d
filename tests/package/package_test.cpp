/*
 * Checks the built Debian package in two ways. One test reads its control fields and expects them
 * to name both the libraries the program links and the packages it loads by name at run time. The
 * other unpacks the package into a temporary directory, checks the installed files, then runs the
 * unpacked program on a private X server with a window manager and waits for its 154 × 213 window.
 * Output and Field are the helpers that read the control fields.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "testkit/child_process.h"
#include "testkit/temp_dir.h"
#include "testkit/x_server.h"

namespace colvexa::test {
namespace {

namespace fs = std::filesystem;

// What the command prints on stdout; empty when it fails.
std::string Output(const std::string& command) {
    // pclose is the deleter, so the pipe closes on return. If popen fails, the pointer is null,
    // the loop never reads and out stays empty.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[4096];
    for (std::size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) {
        out.append(buffer, n);
    }
    return out;
}

std::string Field(const std::string& name) {
    // dpkg-deb prints the value with a trailing newline, which is why the exact comparisons below
    // expect "colvexa\n".
    return Output(std::string("dpkg-deb -f '") + COLVEXA_DEB + "' " + name);
}

TEST(Package, NamesWhatTheProgramLoadsAtRunTime) {
    const std::string depends = Field("Depends");
    // From dpkg-shlibdeps: the libraries the program links.
    for (const char* library : {"libc6", "libqt6widgets6", "libqt6gui6", "libxcb1"}) {
        // Depends is searched as plain text, so version constraints around a name do not affect
        // the match.
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
    }
    // Loaded by name, which no linker sees: the xcb platform plugin and the windows' fonts.
    for (const char* package :
         {"qt6-qpa-plugins", "fonts-dejavu-core", "fonts-dejavu-extra", "fonts-liberation2"}) {
        EXPECT_NE(depends.find(package), std::string::npos) << package << " in " << depends;
    }
    EXPECT_EQ(Field("Package"), "colvexa\n");
    EXPECT_EQ(Field("Version"), "1.0\n");
}

TEST(Package, ProgramUnpackedFromItShowsItsWindow) {
    const TempDir root("colvexa-deb");
    const std::string unpack =
        std::string("dpkg -x '") + COLVEXA_DEB + "' '" + root.Path().string() + "'";
    ASSERT_EQ(std::system(unpack.c_str()), 0) << unpack;
    for (const char* file : {"usr/bin/colvexa", "usr/share/applications/colvexa.desktop",
                             "usr/share/metainfo/com.example.colvexa.metainfo.xml",
                             "usr/share/icons/hicolor/48x48/apps/colvexa.png",
                             "usr/lib/colvexa/libcolvexa_wayland.so"}) {
        EXPECT_TRUE(fs::exists(root.Path() / file)) << file;
    }

    XServer server({.window_manager = true});
    // The last argument 0 keeps any value already in the environment, so the program gets /tmp
    // only when no runtime directory is set.
    setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    ChildProcess program({(root.Path() / "usr/bin/colvexa").string()}, {});
    std::optional<Rect> window;
    EXPECT_TRUE(server.WaitUntil([&] {
        return (window = server.ViewableWindowOfSize(154, 213)).has_value();
    })) << "no 154 x 213 window";
    // Checked after the window appears, so a program that shows its window and then exits still
    // fails.
    EXPECT_TRUE(program.Running());
    program.Stop();
}

}  // namespace
}  // namespace colvexa::test
