#pragma once

#include <cstdint>

namespace colvexa::platform {

// One monitor's PipeWire stream and where the monitor lies on the desktop, as the portal gives
// it: in the desktop's layout units, which are logical pixels where the desktop scales its
// layout. A portal may leave out either.
struct StreamPlace {
    std::uint32_t node = 0;
    bool has_position = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool has_size = false;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

}  // namespace colvexa::platform
