/*
 * Converts between TPicture and QImage and maps TFont to QFont. Both image directions copy whole
 * rows of 32-bit pixels and treat TPicture rows as the same premultiplied ARGB32 layout that Qt
 * uses, width × 4 bytes per row.
 */
#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QStringList>
#include <cstring>

#include "ui/framework/qt/widgets.h"

namespace colvexa::ui {

TPicture DecodePng(const unsigned char* data, std::size_t size) {
    // fromRawData does not copy, so data must stay alive while the reader runs, which it does
    // within this function.
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    // Read as PNG alone: guessing the format would load every image plugin to ask it.
    QImageReader reader(&buffer, "PNG");
    reader.setAutoDetectImageFormat(false);
    // A failed read yields a null image, which stays null after the conversion and is caught just
    // below.
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return {};
    }
    // The alpha flag decides, in ToQImage, whether the pixels are treated as premultiplied ARGB or
    // as opaque RGB32.
    TPicture picture(image.width(), image.height(), image.hasAlphaChannel());
    for (int y = 0; y < image.height(); ++y) {
        // Rows are copied one at a time because the two sides' row strides need not match; each
        // copy is width × 4 bytes.
        std::memcpy(picture.Row(y), image.constScanLine(y),
                    static_cast<std::size_t>(image.width()) * sizeof(std::uint32_t));
    }
    return picture;
}

QImage ToQImage(const TPicture& picture) {
    // An empty picture gives a null QImage.
    if (picture.Empty()) {
        return {};
    }
    QImage image(picture.Width(), picture.Height(),
                 picture.HasAlpha() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    for (int y = 0; y < picture.Height(); ++y) {
        std::memcpy(image.scanLine(y), picture.Row(y),
                    static_cast<std::size_t>(picture.Width()) * sizeof(std::uint32_t));
    }
    return image;
}

QFont ToQFont(const TFont& font) {
    // The design faces are Windows' own; Debian's substitutes keep the texts at their sizes.
    QStringList families;
    // The order is kept, so Qt tries the families in turn.
    for (const std::string& family : font.Substitutes) {
        families.append(QString::fromStdString(family));
    }
    QFont result;
    result.setFamilies(families);
    // The size is set in pixels, not points, so Height keeps its design pixels regardless of the
    // screen's DPI.
    result.setPixelSize(font.Height);
    result.setBold(font.Bold);
    result.setUnderline(font.Underline);
    result.setHintingPreference(QFont::PreferFullHinting);
    return result;
}

}  // namespace colvexa::ui
