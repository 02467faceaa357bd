// Pictures to look at by eye, not run by default:
// plugins2d_tests --gtest_also_run_disabled_tests --gtest_filter=*Screenshot*
#include "PluginFixtures.h"

#include "IGXGraphicMgr.h"

#include <cstdio>

namespace {

// A bottom-up 32-bit BMP of a capture.
void WriteBmp(const Capture& capture, const char* path)
{
    // Positive height marks the rows as bottom-up, so the loop below writes the last capture row
    // first.
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = capture.width;
    info.biHeight = capture.height;
    info.biPlanes = 1;
    info.biBitCount = 32;
    const DWORD bytes = DWORD(capture.pixels.size() * 4);
    BITMAPFILEHEADER file{};
    // The BMP file signature.
    file.bfType = 0x4D42;
    // A 32-bit image has no palette, so the pixels follow straight after the two headers.
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + bytes;
    FILE* out = std::fopen(path, "wb");
    // `ASSERT_NE` returns from this void function on failure, before any write.
    ASSERT_NE(out, nullptr);
    std::fwrite(&file, sizeof(file), 1, out);
    std::fwrite(&info, sizeof(info), 1, out);
    for (int y = capture.height - 1; y >= 0; --y)
        std::fwrite(&capture.pixels[size_t(y) * capture.width], 4, size_t(capture.width), out);
    std::fclose(out);
}

// The window's own plug-ins over a CT, with one measurement of each kind drawn by the mouse.
TEST(Screenshot, DISABLED_CornerTextRulerLettersAndMeasurementsOverACT)
{
    FileImage ct(TestFile("CT_small.dcm"));
    ASSERT_TRUE(ct.loaded);
    ShownWindow shown(514, 514, true);
    ct.image.WW(40.0, 400.0);
    ct.image.Zoom(0.8f);
    shown.Show(&ct.image, 0);
    const HWND hwnd = shown.window.GetHWND();
    // One press, one move and one release, with the button flag held during the move.
    auto drag = [hwnd](POINT from, POINT to) {
        SendMouse(hwnd, WM_LBUTTONDOWN, from.x, from.y, MK_LBUTTON);
        SendMouse(hwnd, WM_MOUSEMOVE, to.x, to.y, MK_LBUTTON);
        SendMouse(hwnd, WM_LBUTTONUP, to.x, to.y);
    };
    shown.window.SetMouseMode2D(GXMouseLength);
    drag({140, 150}, {260, 190});
    shown.window.SetMouseMode2D(GXMouseAngle);
    drag({300, 140}, {340, 220});
    // The angle takes a third point: the pointer moves there, then a click without movement places
    // it.
    SendMouse(hwnd, WM_MOUSEMOVE, 390, 160);
    drag({390, 160}, {390, 160});
    shown.window.SetMouseMode2D(GXMouseEllipse);
    drag({150, 280}, {230, 340});
    shown.window.SetMouseMode2D(GXMouseRectangle);
    drag({290, 290}, {370, 350});
    // One graphic per mode (length, angle, ellipse and rectangle), so the angle's extra click
    // added no fifth one.
    EXPECT_EQ(ct.image.GetGraphicMgr()->GetCount(), 4);
    WriteBmp(shown.Paint(), "plugins2d_ct.bmp");
}

} // namespace
