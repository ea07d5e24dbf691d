// The resources of ui/colvexa.rc, linked into this test as into the program.

#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00  // the DPI awareness contexts
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(Resources, TheIconIsMainicon) {
    HICON icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, 48, 48, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
    EXPECT_EQ(bitmap.bmWidth, 48);
    EXPECT_EQ(bitmap.bmHeight, 48);
    EXPECT_EQ(bitmap.bmBitsPixel, 32);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
}

// Without it the system scales the screen for the program, and the readouts would give
// scaled positions and interpolated colours.
TEST(Resources, TheManifestMakesTheProgramPerMonitorDpiAware) {
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()),
              DPI_AWARENESS_PER_MONITOR_AWARE);
}

// What Explorer's properties show of the program.
TEST(Resources, TheVersionNamesTheProductAndTheMaker) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(HIWORD(fixed->dwProductVersionMS), 1u);
    EXPECT_EQ(LOWORD(fixed->dwProductVersionMS), 0u);
    const std::pair<const wchar_t*, const wchar_t*> strings[] = {
        {L"\\StringFileInfo\\040904B0\\ProductName", L"Colvexa"},
        {L"\\StringFileInfo\\040904B0\\CompanyName", L"Quorlin Software"},
        {L"\\StringFileInfo\\040904B0\\OriginalFilename", L"Colvexa.exe"},
    };
    for (const auto& [key, expected] : strings) {
        wchar_t* value = nullptr;
        ASSERT_TRUE(VerQueryValueW(info.data(), key, reinterpret_cast<void**>(&value), &length));
        EXPECT_EQ(std::wstring(value), expected);
    }
}

}  // namespace
