#include "tests/e2e/program.h"

#include <fcntl.h>
#include <unistd.h>

#include <QColor>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/e2e/program_command.h"
#include "ui/framework/qt/readout_text.h"
#include "ui/framework/readout_font.h"

namespace colvexa::e2e {

QImage ReadoutText(const std::string& text, int width) {
    QImage image(std::max(width, ui::ReadoutTextWidth(text)), ui::kReadoutGlyphHeight,
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    ui::DrawReadoutText(painter, QPoint(0, 0), text, Qt::black);
    return image;
}

int CountColor(const QImage& image, QRgb rgb) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += (image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF) ? 1 : 0;
        }
    }
    return count;
}

bool WaitForFirstTick(XServer& server, const Rect& main, int scale) {
    const QImage text = ReadoutText("Label4");
    const QImage design = text.scaled(text.size() * scale);
    return server.WaitUntil([&] {
        return Grab(server, {main.x + scale * (Program::kBorder + 36),
                             main.y + scale * (Program::kBorder + 16), design.width(),
                             design.height()}) != design;
    });
}

std::vector<xcb_window_t> ShownWindows(XServer& server, int width, int height) {
    return test::ProgramWindows(server, width, height, ProgramWmInstance());
}

Program::Program(XServer& server, const Program* first_copy) : server_(&server) {
    // Under wine and openbox a start now and then leaves the window at 0,0 for good; such a
    // start is repeated, and the wine tests say how often.
    constexpr int kStarts = 5;
    // Other copies' windows are there already.
    const std::vector<xcb_window_t> others = ShownWindows(server, kMainWidth, kMainHeight);
    for (int start = 1;; ++start) {
        Start(server.Display(), first_copy);
        std::vector<xcb_window_t> windows;
        const bool shown = server.WaitUntil([&] {
            if (!child_->Running()) {
                throw std::runtime_error("colvexa ended at start-up:\n" + Output());
            }
            windows = ShownWindows(server, kMainWidth, kMainHeight);
            std::erase_if(windows, [&](xcb_window_t w) {
                return std::find(others.begin(), others.end(), w) != others.end();
            });
            return windows.size() == 1;
        });
        if (!shown) {
            throw std::runtime_error("colvexa's main window did not show on " + server.Display());
        }
        main_ = windows.front();
        const bool misplaced = UnderWine() && server.Options().window_manager &&
                               server.Geometry(main_) == Rect{0, 0, kMainWidth, kMainHeight};
        if (!misplaced || start == kStarts) {
            break;
        }
        NoteRestart();
        Stop();
    }
    if (UnderWine()) {
        // Wine maps the window before the program's loop runs; a press before that can be
        // lost. The first tick's PIXEL text shows that the loop runs.
        if (!WaitForFirstTick(server, MainGeometry())) {
            throw std::runtime_error("colvexa's main window shows no tick");
        }
    }

    // Client messages to the root reach everyone who selects substructure notification there.
    watcher_.reset(xcb_connect(server.Display().c_str(), nullptr));
    if (xcb_connection_has_error(watcher_.get())) {
        throw std::runtime_error("cannot connect to " + server.Display());
    }
    const std::uint32_t mask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_change_window_attributes(watcher_.get(), server.Root(), XCB_CW_EVENT_MASK, mask);
    move_resize_ = server.Atom("_NET_WM_MOVERESIZE");
    std::free(
        xcb_get_input_focus_reply(watcher_.get(), xcb_get_input_focus(watcher_.get()), nullptr));
}

Program::Program(XServer* server, std::string display) : server_(server) {
    Start(display);
}

void Program::Start(const std::string& display, const Program* first_copy) {
    char name[] = "/tmp/colvexa-e2e-output-XXXXXX";
    output_fd_ = mkostemp(name, O_CLOEXEC);
    if (output_fd_ < 0) {
        throw std::runtime_error("mkostemp: " + std::string(std::strerror(errno)));
    }
    unlink(name);
    // The child gets the environment as it is while it starts.
    ScopedEnv display_env("DISPLAY", display);
    ScopedEnv platform_env("QT_QPA_PLATFORM", std::nullopt);
    ScopedEnv runtime_env("XDG_RUNTIME_DIR", runtime_dir_.Path().string());
    run_dir_ = std::make_unique<TempDir>("colvexa-e2e-run");
    child_ = std::make_unique<test::ChildProcess>(
        ProgramCommand(run_dir_->Path().string(), first_copy ? first_copy->RunDir() : ""),
        test::ChildProcess::Options{-1, output_fd_});
}

void Program::Stop() {
    child_.reset();
    if (run_dir_ != nullptr) {
        ProgramGone(run_dir_->Path().string());
        run_dir_.reset();
    }
    if (output_fd_ >= 0) {
        close(output_fd_);
        output_fd_ = -1;
    }
}

Program::~Program() {
    watcher_.reset();
    Stop();
}

Rect Program::MainGeometry() const {
    const std::optional<Rect> g = server_->Geometry(main_);
    if (!g) {
        throw std::runtime_error("colvexa's main window is gone");
    }
    return *g;
}

QPoint Program::MainClient(int x, int y) const {
    const Rect g = MainGeometry();
    return {g.x + kBorder + x, g.y + kBorder + y};
}

void Program::Click(QPoint at) {
    server_->MovePointer(at.x(), at.y());
    server_->PressButton();
    server_->ReleaseButton();
}

bool Program::MoveRequested() {
    bool requested = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(watcher_.get())) {
        if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            constexpr std::uint32_t kMove = 8;  // _NET_WM_MOVERESIZE_MOVE
            requested |= message->type == move_resize_ && message->window == main_ &&
                         message->data.data32[2] == kMove;
        }
        std::free(event);
    }
    return requested;
}

bool Program::Drag(QPoint from, QPoint travel, int button, const std::optional<Rect>& expected) {
    if (expected && UnderWine()) {
        return DragUnderWine(from, travel, button, *expected);
    }
    const QPoint to = from + travel;
    server_->MovePointer(from.x(), from.y());
    bool requested = MoveRequested();
    server_->PressButton(button);
    // Wine moves the window itself, from where the press was, and asks no window manager.
    if (expected && server_->Options().window_manager && !UnderWine()) {
        // The move starts from wherever the pointer is when the program gets to ask for it,
        // so a user's travel before that is lost; wait for it as a user would.
        requested = server_->WaitUntil([&] { return MoveRequested(); });
        if (!requested) {
            server_->ReleaseButton(button);
            throw std::runtime_error("the press asked the window manager for no move");
        }
        server_->SyncWithWindowManager();
    }
    server_->MovePointer(from.x() + travel.x() / 2, from.y() + travel.y() / 2);
    server_->MovePointer(to.x(), to.y());
    if (expected) {
        const bool followed =
            server_->WaitUntil([&] { return server_->Geometry(main_) == expected; });
        server_->ReleaseButton(button);
        if (!followed) {
            std::ostringstream where;
            where << "the main window did not follow the pointer: at " << MainGeometry() << ", not "
                  << *expected;
            throw std::runtime_error(where.str());
        }
        return requested;
    }
    // Nothing should follow: give a move, had one started, time to show itself.
    server_->WaitUntil(
        [&] {
            requested |= MoveRequested();
            return false;
        },
        std::chrono::milliseconds(400));
    server_->ReleaseButton(button);
    server_->SyncWithWindowManager();
    return requested | MoveRequested();
}

bool Program::DragUnderWine(QPoint from, QPoint travel, int button, const Rect& expected) {
    // Wine's own move loop measures the travel from where the pointer is when the program
    // gets to start it, which the test cannot see: the pointer edges right until the window
    // begins to follow, and the travel counts from where the loop began.
    const Rect origin = MainGeometry();
    server_->MovePointer(from.x(), from.y());
    server_->PressButton(button);
    std::optional<QPoint> start;
    for (int step = 1; step <= 60 && !start; ++step) {
        server_->MovePointer(from.x() + step, from.y());
        if (server_->WaitUntil([&] { return MainGeometry().x != origin.x; },
                               std::chrono::milliseconds(200))) {
            start = QPoint(from.x() + step - (MainGeometry().x - origin.x), from.y());
        }
    }
    if (!start) {
        server_->ReleaseButton(button);
        throw std::runtime_error("the main window never began to follow the pointer");
    }
    server_->MovePointer(start->x() + travel.x() / 2, start->y() + travel.y() / 2);
    server_->MovePointer(start->x() + travel.x(), start->y() + travel.y());
    const bool followed = server_->WaitUntil([&] { return server_->Geometry(main_) == expected; });
    server_->ReleaseButton(button);
    if (!followed) {
        std::ostringstream where;
        where << "the main window did not follow the pointer: at " << MainGeometry() << ", not "
              << expected;
        throw std::runtime_error(where.str());
    }
    return MoveRequested();
}

std::optional<int> Program::WaitForExit() {
    const auto deadline = std::chrono::steady_clock::now() + XServer::kTimeout;
    while (child_->Running()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return child_->ExitCode();
}

std::string Program::Output() const {
    std::string text;
    char buffer[4096];
    off_t at = 0;
    ssize_t n = 0;
    while ((n = pread(output_fd_, buffer, sizeof buffer, at)) > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    return text;
}

}  // namespace colvexa::e2e
