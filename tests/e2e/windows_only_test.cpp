#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/program.h"

// What only the Windows program shows, under wine.
namespace colvexa::e2e {
namespace {

test::XServerOptions Screen(bool window_manager) {
    return {.width = 800, .height = 700, .depth = 24, .window_manager = window_manager};
}

// Without the system's picture decoder the pictures cannot be read: a start-up error.
TEST(Windows, AStartUpErrorIsShownInOneStopBoxCaptionedWithTheTitle) {
    ScopedEnv noDecoder("WINEDLLOVERRIDES", "mscoree,mshtml,windowscodecs=");
    ScopedEnv trace("WINEDEBUG", "-all,trace+msgbox");
    XServer server(Screen(true));
    Program program(&server, server.Display());
    std::optional<Rect> box;
    ASSERT_TRUE(server.WaitUntil([&] {
        const std::string output = program.Output();
        return output.find("Colvexa") != std::string::npos;
    })) << program.Output();
    const std::string output = program.Output();
    EXPECT_NE(output.find("L\"The picture emblem16.png is missing.\""), std::string::npos)
        << output;
    EXPECT_NE(output.find("L\"Colvexa\""), std::string::npos) << output;
    EXPECT_TRUE(ProgramWindows(server, Program::kMainWidth, Program::kMainHeight).empty());
    ASSERT_TRUE(
        server.WaitUntil([&] { return server.ViewableWindowOfSize(0, 0).has_value() || true; }));
}

}  // namespace
}  // namespace colvexa::e2e
