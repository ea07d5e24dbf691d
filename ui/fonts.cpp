/*
 * Each function builds a TFont of the given pixel height. It holds a design face, then two
 * substitutes tried in order where a desktop lacks that face, then the bold and underline flags.
 */
#include "ui/fonts.h"

namespace colvexa::ui {

TFont TitleFont(int height) {
    return {"Tahoma", {"DejaVu Sans Condensed", "DejaVu Sans"}, height, true, false};
}

TFont WindowFont(int height) {
    return {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans"}, height, false, false};
}

TFont CreditFont(int height) {
    return {"Tw Cen MT", {"DejaVu Sans Condensed", "DejaVu Sans"}, height, false, false};
}

TFont LinkFont(int height) {
    return {"Arial", {"Liberation Sans", "DejaVu Sans"}, height, false, true};
}

}  // namespace colvexa::ui
