#pragma once

#include <string_view>

#include <QPoint>

class QColor;
class QPainter;

namespace colvexa::ui {

// Draws text in the readout font with the top-left corner of its first cell at topLeft, in
// colour, painting only the glyph pixels so the background shows through. Pixels are scaled
// nearest-neighbour whatever the painter's transform and render hints, so at device pixel
// ratio 2 each font pixel is a crisp 2 × 2 block.
void DrawReadoutText(QPainter& painter, QPoint topLeft, std::string_view text,
                     const QColor& colour);

}  // namespace colvexa::ui
