#pragma once

#include "platform/fake_desktop.h"
#include "ui/framework/exception.h"

namespace colvexa::test {

// A fake desktop whose pixel read throws a given number of times: an Exception, or an
// EAbort.
class ThrowingDesktop : public platform::Desktop {
public:
    platform::FakeDesktop fake;
    int throws = 1;
    bool abort = false;

    bool CursorPos(platform::CursorPoint& point) override { return fake.CursorPos(point); }
    std::uint32_t PixelAt(std::int32_t x, std::int32_t y) override {
        if (throws > 0) {
            --throws;
            if (abort) {
                throw ui::EAbort();
            }
            throw ui::Exception("The screen went away");
        }
        return fake.PixelAt(x, y);
    }
    void PlaceTopmost(platform::NativeWindow& window) override { fake.PlaceTopmost(window); }
    bool StartSystemMove(platform::NativeWindow& window) override {
        return fake.StartSystemMove(window);
    }
};

}  // namespace colvexa::test
