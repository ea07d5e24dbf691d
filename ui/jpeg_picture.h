#pragma once

#include <cstddef>

#include "ui/framework/picture.h"

namespace colvexa::ui {

// Decodes a baseline or progressive JPEG with libjpeg into an opaque picture; throws
// Exception when it cannot.
TPicture DecodeJpeg(const unsigned char* data, std::size_t size);

}  // namespace colvexa::ui
