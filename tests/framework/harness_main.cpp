// The contract suite's main, for a widgetset whose harness needs no set-up of its own.
#include <gtest/gtest.h>

#include "tests/framework/harness.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    colvexa::ui::harness::Argv()[0] = argv[0];
    return RUN_ALL_TESTS();
}
