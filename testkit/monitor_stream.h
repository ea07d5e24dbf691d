#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace colvexa::test {

// A PipeWire consumer of one of the compositor's screen cast streams, for tests: the truth of
// what a monitor shows, pixel for pixel, as the compositor renders it. It keeps the newest
// full frame; while it is connected the compositor keeps the stream (and a virtual monitor
// behind it) going. A size other than 0 x 0 is the one size it accepts, which is what a
// virtual monitor takes as its mode.
class MonitorStream {
public:
    MonitorStream(std::uint32_t node, int width = 0, int height = 0);
    ~MonitorStream();

    MonitorStream(const MonitorStream&) = delete;
    MonitorStream& operator=(const MonitorStream&) = delete;

    // Waits for a full frame that came after this call; false on timeout.
    bool WaitForFrame(std::chrono::milliseconds timeout);
    // The pixel of the newest frame as 0xRRGGBB; 0xFFFFFFFF outside it or before one.
    std::uint32_t Pixel(int x, int y) const;
    int Width() const;
    int Height() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace colvexa::test
