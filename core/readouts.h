#pragma once

#include <string>

#include "core/cmyk.h"
#include "core/color_sample.h"
#include "core/hsl.h"
#include "core/hsv.h"
#include "core/yuv.h"

namespace colvexa {

// The eight readouts, in the order a tick writes them.
enum class Readout { Pixel, Rgb, Html, Hex, Cmyk, Hsv, Yuv, Hsl };
inline constexpr int kReadoutCount = 8;

// What a colour readout shows when nobody read a colour: never white, never the last one.
inline constexpr const char* kNotRead = "n/a";

// Builds the eight texts of one sample in the tick's order and hands each to
// set(Readout, std::string) as soon as it is complete, before the next is computed. HSL
// reuses the hue and saturation HSV computed in the same call. A sample of CLR_INVALID gets
// its PIXEL text and kNotRead for the seven colour readouts.
// (1919, 1079, 0x001E140A) -> "[1919,1079]", "[10,20,30]", "#0A141E", "0x1E140A",
// "[7,4,0,89]", "[210,67,12]", "[7,2,-3]", "[210,67,8]".
template <typename Set>
void MakeReadouts(const ColorSample& s, Set&& set) {
    set(Readout::Pixel, FormatPixel(s));
    if (s.ColorValue == CLR_INVALID) {
        for (Readout r : {Readout::Rgb, Readout::Html, Readout::Hex, Readout::Cmyk, Readout::Hsv,
                          Readout::Yuv, Readout::Hsl}) {
            set(r, std::string(kNotRead));
        }
        return;
    }
    set(Readout::Rgb, FormatRgb(s));
    set(Readout::Html, FormatHtml(s));
    set(Readout::Hex, FormatHex(s));
    set(Readout::Cmyk, FormatCmyk(s.R, s.G, s.B));
    const HsvReading reading = ComputeHsv(s.R, s.G, s.B);
    set(Readout::Hsv, FormatHsv(reading));
    set(Readout::Yuv, FormatYuv(s.R, s.G, s.B));
    set(Readout::Hsl, FormatHsl(s.R, s.G, s.B, reading));
}

}  // namespace colvexa
