#pragma once

#include <string>
#include <vector>

namespace colvexa::ui {

// A desktop font. Name is the design face; where a desktop lacks it, the first of the
// substitutes it has takes its place. Height is the character height in pixels.
struct TFont {
    std::string Name;
    std::vector<std::string> Substitutes;
    int Height = 0;
    bool Bold = false;
    bool Underline = false;
};

}  // namespace colvexa::ui
