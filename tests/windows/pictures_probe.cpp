// The program's built-in icons as the Windows program decodes them, one line each:
// "<name> <width> <height> <pixel>..." with each pixel as 0xAARRGGBB (premultiplied alpha) in
// hexadecimal, rows top to bottom. The end-to-end tests compare them with the Linux decode.
#include <cstdio>

#include "ui/pictures.h"

namespace {

void Print(const char* name, const colvexa::ui::TPicture& picture) {
    std::printf("%s %d %d", name, picture.Width(), picture.Height());
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            std::printf(" %08x", static_cast<unsigned>(picture.Pixel(x, y)));
        }
    }
    std::printf("\n");
}

}  // namespace

int main() {
    using namespace colvexa::ui;
    Print("emblem", EmblemPicture());
    Print("about", AboutPicture());
    Print("close", ClosePicture());
    Print("tick", TickPicture());
    Print("application", ApplicationPicture());
    return 0;
}
