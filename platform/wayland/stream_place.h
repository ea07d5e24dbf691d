#pragma once

#include <cstdint>

namespace colvexa::platform {

// One monitor's PipeWire stream and where the monitor lies on the desktop, in its pixels.
struct StreamPlace {
    std::uint32_t node = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

}  // namespace colvexa::platform
