#pragma once

#include "ui/framework/font.h"

// The desktop fonts of the two windows: the design faces, and substitutes from Debian's font
// packages (and wine's) chosen to keep the texts at their designed sizes. Heights are
// character heights in pixels.
namespace colvexa::ui {

TFont TitleFont(int height);   // bold, narrow humanist sans: the title lines
TFont WindowFont(int height);  // plain sans: the About window's copyright line
TFont CreditFont(int height);  // narrow sans: the author credit
TFont LinkFont(int height);    // the link, underlined

}  // namespace colvexa::ui
