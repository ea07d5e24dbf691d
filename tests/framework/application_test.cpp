// The application object's texts: its title and the error box's.
#include "tests/framework/contract.h"

namespace colvexa::ui {
namespace {

// Directories are cut at either kind of separator, then everything from the first dot; the first
// letter keeps its case and the rest is lowered, so "C:\\Tools\\ColVexa.Beta.exe" gives "Colvexa".
TEST(ApplicationTitle, IsTheFileNameUpToTheFirstDotWithTheRestInLowerCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"MYTOOL.EXE", "Mytool"},
        {"/usr/bin/colvexa", "colvexa"},
        {"C:\\Tools\\ColVexa.Beta.exe", "Colvexa"},
        {"./build/default/ui/COLVEXA", "Colvexa"},
        {"", ""},
    };
    for (const auto& [path, title] : cases) {
        EXPECT_EQ(ApplicationTitle(path), title) << path;
    }
}

// A full stop is added only when the last character's code is above '.', which is 0x2E: '/' is
// 0x2F and gets one, while '-', '!' and space come below it and get none.
TEST(ExceptionMessageText, AddsAFullStopAfterCharactersThatSortAfterIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"Out of memory", "Out of memory."},
        {"Done.", "Done."},
        {"Wow!", "Wow!"},
        {"Trailing ", "Trailing "},
        {"a-", "a-"},
        {"a/", "a/."},
        {"Code 7", "Code 7."},
    };
    for (const auto& [message, text] : cases) {
        EXPECT_EQ(ExceptionMessageText(message), text) << message;
    }
}

TEST_F(Contract, TheTitleIsTheProgramFileName) {
    EXPECT_EQ(application.Title(), harness::kTitle);
}

}  // namespace
}  // namespace colvexa::ui
