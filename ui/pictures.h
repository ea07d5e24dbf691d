#pragma once

#include "ui/framework/picture.h"

// The windows' pictures, built into the program. Each throws Exception when it is missing.
namespace colvexa::ui {

TPicture EmblemPicture();       // 16 x 16 colour wheel
TPicture AboutPicture();        // 16 x 16 orange "!"
TPicture ClosePicture();        // 16 x 16 red power symbol
TPicture TickPicture();         // 24 x 24 green tick
TPicture ApplicationPicture();  // 48 x 48 colour wheel, the application icon
TPicture PalettePicture();      // 150 x 97 hue/lightness palette, decoded from its JPEG

}  // namespace colvexa::ui
