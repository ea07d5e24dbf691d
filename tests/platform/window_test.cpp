#include <gtest/gtest.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>

#include "platform/qt_desktop.h"
#include "platform/qt_window.h"
#include "tests/platform/session.h"

namespace colvexa::platform {
namespace {

using test::Rect;

// A borderless top-most window as the program's own, that can act on a press.
class Surface : public QWidget {
public:
    explicit Surface(Qt::WindowFlags flags = Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
        setWindowFlags(flags);
    }

    std::function<void()> on_press;
    QtWindow native{*this};

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && on_press) {
            on_press();
        }
    }
};

xcb_window_t Show(Session& s, Surface& window, const Rect& r) {
    window.setGeometry(r.x, r.y, r.width, r.height);
    window.show();
    const auto id = static_cast<xcb_window_t>(window.winId());
    EXPECT_TRUE(s.server.WaitUntil([&] { return s.server.IsViewable(id); }));
    return id;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool HasAboveState(Session& s, xcb_window_t id) {
    return Has(s.server.NetWmState(id), "_NET_WM_STATE_ABOVE");
}

// Another program's window over the given one's place, activated and raised as a click does.
xcb_window_t ActivateAnotherOverIt(Session& s) {
    const xcb_window_t other = s.server.OpenWindow({20, 20, 300, 300}, 0x00FF00);
    s.server.Activate(other);
    s.server.Raise(other);
    return other;
}

TEST(PlaceTopmost, WithoutAWindowManagerRaisesTheWindowAboveOneRaisedLater) {
    Session s({});
    Surface window;
    const xcb_window_t id = Show(s, window, {40, 40, 154, 213});
    s.desktop->PlaceTopmost(window.native);
    s.app.Sync();
    const xcb_window_t other = s.server.OpenWindow({20, 20, 300, 300}, 0x00FF00);
    s.server.Raise(other);
    ASSERT_TRUE(s.server.IsAbove(other, id));
    const Rect before = s.server.Geometry(id).value();

    s.desktop->PlaceTopmost(window.native);
    s.app.Sync();

    EXPECT_TRUE(s.server.IsAbove(id, other));
    EXPECT_EQ(s.server.Geometry(id), before);

    // A popup, where nobody stacks the windows, is one more window to stay above.
    const xcb_window_t popup = s.server.Paint({60, 60, 50, 50}, 0x0000FF);
    s.desktop->PlaceTopmost(window.native);
    EXPECT_TRUE(s.server.WaitUntil([&] { return s.server.IsAbove(id, popup); }));
}

// Nothing else makes the program write to the server while the pointer rests: the raise must
// go out by itself, not wait in a buffer for the toolkit's next write.
TEST(PlaceTopmost, WithoutAWindowManagerTheRaiseReachesTheServerWithoutAnyOtherTraffic) {
    Session s({});
    Surface window;
    const xcb_window_t id = Show(s, window, {40, 40, 154, 213});
    s.desktop->PlaceTopmost(window.native);
    const xcb_window_t other = s.server.OpenWindow({20, 20, 300, 300}, 0x00FF00);
    s.server.Raise(other);
    ASSERT_TRUE(s.server.IsAbove(other, id));

    s.server.pump = nullptr;  // the toolkit neither reads nor writes meanwhile
    s.desktop->PlaceTopmost(window.native);

    EXPECT_TRUE(s.server.WaitUntil([&] { return s.server.IsAbove(id, other); }));
}

// A pager or a script may take the "above" state away; the window manager then keeps the
// window among ordinary ones, and the next placement asks for the state again.
TEST(PlaceTopmost, UnderAWindowManagerPutsBackTheAboveStateAnotherProgramTookAway) {
    Session s({.window_manager = true});
    Surface window;
    const xcb_window_t id = Show(s, window, {40, 40, 154, 213});
    ASSERT_TRUE(s.server.WaitUntil([&] { return HasAboveState(s, id); }));
    s.desktop->PlaceTopmost(window.native);

    s.server.ChangeNetWmState(id, false, "_NET_WM_STATE_ABOVE");
    ASSERT_TRUE(s.server.WaitUntil([&] { return !HasAboveState(s, id); }));
    EXPECT_TRUE(s.server.WaitUntil([&] {
        s.desktop->PlaceTopmost(window.native);
        return HasAboveState(s, id);
    }));

    const xcb_window_t other = ActivateAnotherOverIt(s);
    EXPECT_TRUE(s.server.IsAbove(id, other)) << "kept above by the window manager itself";
}

TEST(PlaceTopmost, UnderAWindowManagerStaysAboveAndLeavesTheFocusAlone) {
    Session s({.window_manager = true});
    Surface window;
    const xcb_window_t id = Show(s, window, {40, 40, 154, 213});
    ASSERT_TRUE(s.server.WaitUntil([&] { return HasAboveState(s, id); }));
    const xcb_window_t other = ActivateAnotherOverIt(s);
    EXPECT_TRUE(s.server.IsAbove(id, other));
    const Rect before = s.server.Geometry(id).value();

    s.desktop->PlaceTopmost(window.native);
    s.app.Sync();
    s.server.SyncWithWindowManager();

    EXPECT_TRUE(s.server.IsAbove(id, other));
    EXPECT_EQ(s.server.FocusWindow(), other);
    EXPECT_EQ(s.server.Geometry(id), before);
}

// The manager's answers to raise requests of the window: synthetic ConfigureNotify events.
class RaiseAnswers : public QAbstractNativeEventFilter {
public:
    explicit RaiseAnswers(xcb_window_t window) : window_(window) {}
    int count = 0;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        const auto* event = static_cast<const xcb_configure_notify_event_t*>(message);
        if (type == "xcb_generic_event_t" &&
            event->response_type == (XCB_CONFIGURE_NOTIFY | 0x80) && event->window == window_) {
            ++count;
        }
        return false;
    }

private:
    xcb_window_t window_;
};

// A raise that changes nothing still wakes the manager, the server and the program 20 times a
// second; the placement asks again only once a window that belongs below it covers it.
TEST(PlaceTopmost, UnderAWindowManagerAsksAgainOnlyWhenAWindowOfALowerLayerCoversIt) {
    Session s({.window_manager = true});
    Surface window;
    const xcb_window_t id = Show(s, window, {40, 40, 154, 213});
    RaiseAnswers answers(id);
    s.app.App().installNativeEventFilter(&answers);
    auto place = [&] {
        s.desktop->PlaceTopmost(window.native);
        s.server.SyncWithWindowManager();
        s.app.Sync();
        QApplication::processEvents();
    };
    place();
    // The answer reaches the toolkit's connection in its own time.
    ASSERT_TRUE(s.server.WaitUntil([&] { return answers.count >= 1; }))
        << "the manager answers a raise";
    place();  // the manager's restack, seen once

    answers.count = 0;
    for (int tick = 0; tick < 20; ++tick) {
        place();
    }
    EXPECT_EQ(answers.count, 0) << "nothing changed on the screen";

    // An ordinary window opens below it: the manager keeps the layers apart by itself.
    const xcb_window_t other = s.server.OpenWindow({20, 20, 300, 300}, 0x00FF00);
    for (int tick = 0; tick < 5; ++tick) {
        place();
    }
    EXPECT_EQ(answers.count, 0) << "an ordinary window was mapped";
    EXPECT_TRUE(s.server.IsAbove(id, other));

    // Nor can it go above a popup, which the manager does not stack: it does not try.
    s.server.Paint({60, 60, 50, 50}, 0x0000FF);
    for (int tick = 0; tick < 5; ++tick) {
        place();
    }
    EXPECT_EQ(answers.count, 0) << "a popup was mapped over it";
    s.app.App().removeNativeEventFilter(&answers);
}

TEST(StartSystemMove, IsRefusedWithoutAWindowManagerOrAWindow) {
    Session s({});
    QtDesktop qt;
    for (Desktop* desktop : {s.desktop.get(), static_cast<Desktop*>(&qt)}) {
        Surface hidden;
        EXPECT_FALSE(desktop->StartSystemMove(hidden.native)) << "a window never shown";

        Surface window;
        Show(s, window, {40, 40, 154, 213});
        int presses = 0;
        bool started = true;
        window.on_press = [&] {
            ++presses;
            started = desktop->StartSystemMove(window.native);
        };
        s.server.MovePointer(60, 60);
        s.server.PressButton();
        ASSERT_TRUE(s.server.WaitUntil([&] { return presses == 1; }));
        EXPECT_FALSE(started);
        s.server.ReleaseButton();
    }
}

// The press handler starts the move; the window then follows the pointer until the release.
TEST(StartSystemMove, UnderAWindowManagerTheWindowFollowsThePointer) {
    Session s({.window_manager = true});
    Surface window;
    const xcb_window_t id = Show(s, window, {100, 100, 154, 213});
    const Rect start = s.server.Geometry(id).value();
    int presses = 0;
    bool started = false;
    window.on_press = [&] {
        ++presses;
        started = s.desktop->StartSystemMove(window.native);
    };

    s.server.MovePointer(start.x + 20, start.y + 20);
    s.server.PressButton();
    ASSERT_TRUE(s.server.WaitUntil([&] { return presses == 1; }));
    ASSERT_TRUE(started);
    s.app.Sync();
    s.server.SyncWithWindowManager();

    s.server.MovePointer(start.x + 40, start.y + 30);
    s.server.MovePointer(start.x + 60, start.y + 50);
    const Rect moved{start.x + 40, start.y + 30, start.width, start.height};
    EXPECT_TRUE(s.server.WaitUntil([&] { return s.server.Geometry(id) == moved; }))
        << "at " << s.server.Geometry(id).value();
    s.server.ReleaseButton();
    s.server.SyncWithWindowManager();

    s.server.MovePointer(start.x + 90, start.y + 90);
    s.server.SyncWithWindowManager();
    EXPECT_EQ(s.server.Geometry(id), moved) << "the move ends with the release";
}

}  // namespace
}  // namespace colvexa::platform
