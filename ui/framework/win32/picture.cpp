/*
 * Turns framework pictures and fonts into GDI objects: a 32-bit DIB section enlarged by a
 * whole-number scale, an icon built from such a bitmap, and a font. For the font, the design face
 * is used when the system has it, otherwise the first substitute the system has. Whether a face
 * exists is found by enumerating font families for it.
 */
#include <algorithm>
#include <vector>

#include "ui/framework/win32/widgets.h"

namespace colvexa::ui {

namespace {

// The first family found sets the flag, and returning 0 stops the enumeration there.
int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool SystemHasFace(const std::wstring& face) {
    // LF_FACESIZE counts the terminating null, so a name of LF_FACESIZE characters or more cannot
    // be asked for and counts as absent, just as an empty name does.
    if (face.empty() || face.size() >= LF_FACESIZE) {
        return false;
    }
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    // copy writes no terminator; the zero-initialised query supplies it.
    face.copy(query.lfFaceName, face.size());
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &query, &NoteFace, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

}  // namespace

HBITMAP CreatePictureBitmap(const TPicture& picture, int scale) {
    if (picture.Empty()) {
        return nullptr;
    }
    // Each source pixel is repeated scale times in each direction. For example, 16 x 16 at scale 2
    // gives 32 x 32, and output pixel (5, 3) reads source pixel (2, 1).
    const int width = picture.Width() * scale;
    const int height = picture.Height() * scale;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) {
        return nullptr;
    }
    auto* out = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = picture.Row(y / scale);
        for (int x = 0; x < width; ++x) {
            out[static_cast<std::size_t>(y) * width + x] = row[x / scale];
        }
    }
    // Makes GDI finish any pending drawing before the bitmap is handed out, since its bits were
    // written directly.
    GdiFlush();
    return bitmap;
}

HICON CreatePictureIcon(const TPicture& picture) {
    // Icons take their colours straight, not premultiplied.
    TPicture straight(picture.Width(), picture.Height(), true);
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const std::uint32_t pixel = picture.Pixel(x, y);
            const std::uint32_t alpha = pixel >> 24;
            std::uint32_t out = pixel & 0xFF000000u;
            for (int shift = 0; shift < 24 && alpha != 0; shift += 8) {
                // Undoes premultiplication: for alpha 128, a stored channel of 64 gives 64 × 255 /
                // 128 = 127. The min caps at 255 any channel larger than its alpha. With alpha 0
                // the loop does not run, and the pixel stays 0.
                const std::uint32_t channel = (pixel >> shift & 0xFF) * 255 / alpha;
                out |= std::min<std::uint32_t>(channel, 255) << shift;
            }
            straight.Row(y)[x] = out;
        }
    }
    HBITMAP colour = CreatePictureBitmap(straight, 1);
    if (colour == nullptr) {
        return nullptr;
    }
    // An empty mask: the alpha says what shows.
    const std::vector<std::uint8_t> zeros(
        static_cast<std::size_t>((picture.Width() + 15) / 16 * 2) * picture.Height(), 0);
    HBITMAP mask = CreateBitmap(picture.Width(), picture.Height(), 1, 1, zeros.data());
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = mask;
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies the bitmaps, so both are deleted here whether or not the icon was
    // made.
    DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}

HFONT CreateDesktopFont(const TFont& font, int scale) {
    std::wstring face = Widen(font.Name);
    // When neither the design face nor any substitute is found, the design name is still passed on
    // to CreateFontW.
    if (!SystemHasFace(face)) {
        for (const std::string& substitute : font.Substitutes) {
            const std::wstring candidate = Widen(substitute);
            if (SystemHasFace(candidate)) {
                face = candidate;
                break;
            }
        }
    }
    // A negative height asks for the character height, without the internal leading.
    return CreateFontW(-font.Height * scale, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE,
                       font.Underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       face.c_str());
}

}  // namespace colvexa::ui
