#pragma once

#include <cstddef>
#include <string_view>

namespace colvexa::ui {

struct PictureBytes {
    const unsigned char* data;
    std::size_t size;
};

// A file of ui/pictures/ as built into the program, by its name ("palette.jpg"); no data
// when there is none of that name.
PictureBytes PictureFile(std::string_view name);

}  // namespace colvexa::ui
