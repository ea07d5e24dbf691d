#include "ui/framework/qt/readout_text.h"

#include <utility>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include "ui/framework/readout_font.h"

namespace colvexa::ui {
namespace {

// All glyphs in one row of cells, ink in the given (premultiplied) colour.
QImage BuildAtlas(QRgb ink) {
    QImage atlas(kReadoutGlyphCount * kReadoutGlyphWidth, kReadoutGlyphHeight,
                 QImage::Format_ARGB32_Premultiplied);
    atlas.fill(Qt::transparent);
    for (int row = 0; row < kReadoutGlyphHeight; ++row) {
        auto* line = reinterpret_cast<QRgb*>(atlas.scanLine(row));
        for (int g = 0; g < kReadoutGlyphCount; ++g) {
            for (int x = 0; x < kReadoutGlyphWidth; ++x) {
                if (ReadoutGlyphInk(g, x, row)) {
                    line[g * kReadoutGlyphWidth + x] = ink;
                }
            }
        }
    }
    return atlas;
}

// The window draws in one or two colours; the bound only keeps a caller that cycles through
// colours from growing the cache without end.
const QImage& AtlasFor(const QColor& colour) {
    constexpr std::size_t kMaxAtlases = 8;
    static std::vector<std::pair<QRgb, QImage>> atlases;
    const QRgb key = colour.rgba();
    for (const auto& [rgba, atlas] : atlases) {
        if (rgba == key) {
            return atlas;
        }
    }
    if (atlases.size() == kMaxAtlases) {
        atlases.erase(atlases.begin());
    }
    return atlases.emplace_back(key, BuildAtlas(qPremultiply(key))).second;
}

}  // namespace

void DrawReadoutText(QPainter& painter, QPoint topLeft, std::string_view text,
                     const QColor& colour) {
    if (text.empty()) {
        return;
    }
    const QImage& atlas = AtlasFor(colour);

    // Either hint would blend neighbouring font pixels into grey once the painter scales.
    constexpr QPainter::RenderHints kBlurring =
        QPainter::SmoothPixmapTransform | QPainter::Antialiasing;
    const QPainter::RenderHints restore = painter.renderHints() & kBlurring;
    painter.setRenderHints(kBlurring, false);

    QRect cell(topLeft, QSize(kReadoutGlyphWidth, kReadoutGlyphHeight));
    for (const char c : text) {
        const QRect source(ReadoutGlyphIndex(c) * kReadoutGlyphWidth, 0, kReadoutGlyphWidth,
                           kReadoutGlyphHeight);
        painter.drawImage(cell, atlas, source);
        cell.translate(kReadoutGlyphWidth, 0);
    }

    painter.setRenderHints(restore, true);
}

}  // namespace colvexa::ui
