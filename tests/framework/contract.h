#pragma once

#include <functional>

#include <gtest/gtest.h>

#include "tests/framework/harness.h"
#include "ui/framework/application.h"
#include "ui/framework/types.h"

namespace colvexa::ui {

// Each test has an application object of its own, as a program has: its main form, its
// Terminate and its forms end with the test.
class Contract : public testing::Test {
protected:
    TApplication application{harness::Argc(), harness::Argv()};
};

// Runs f once, soon, from whatever event loop runs then; owner destroys what it takes.
void RunSoon(TObject* owner, std::function<void()> f);

}  // namespace colvexa::ui
