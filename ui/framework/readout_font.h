#pragma once

#include <string_view>

namespace colvexa::ui {

// The readouts' fixed-pitch raster font, the labels' default font: printable ASCII in 6 × 8
// pixel cells, the glyph in the left five columns, capitals and digits in rows 0 to 6,
// descenders in row 7. Each widgetset draws it from these cells.
inline constexpr int kReadoutGlyphWidth = 6;
inline constexpr int kReadoutGlyphHeight = 8;
inline constexpr int kReadoutGlyphCount = 0x7E - 0x20 + 1;

// 6 pixels per character: "PIXEL:" -> 36.
int ReadoutTextWidth(std::string_view text);

// The glyph of a character: 0 for ' ' up to kReadoutGlyphCount - 1 for '~'; any character
// outside 0x20 to 0x7E has the glyph of '?'.
int ReadoutGlyphIndex(char c);

// Whether pixel (x, y) of a glyph's cell is ink.
bool ReadoutGlyphInk(int glyph, int x, int y);

}  // namespace colvexa::ui
