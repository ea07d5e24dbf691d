#include "ui/framework/picture.h"

namespace colvexa::ui {

// Every pixel starts as opaque black, 0xFF000000; a 3 x 2 picture holds 6 of them.
TPicture::TPicture(int width, int height, bool hasAlpha)
    : width_(width),
      height_(height),
      has_alpha_(hasAlpha),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFF000000u) {}

}  // namespace colvexa::ui
