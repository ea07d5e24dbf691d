#include "ui/framework/win32/widgets.h"

namespace colvexa::ui {

namespace {

int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool SystemHasFace(const std::wstring& face) {
    if (face.empty() || face.size() >= LF_FACESIZE) {
        return false;
    }
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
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
    GdiFlush();
    return bitmap;
}

HFONT CreateDesktopFont(const TFont& font, int scale) {
    std::wstring face = Widen(font.Name);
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
