/*
 * Checks that every tool cursor the library ships loads as a real cursor that a user can aim with.
 * Each id from IDC_IMAGORA_PAN to IDC_IMAGORA_ROTATE is loaded and must be a cursor with a
 * 32-pixel-wide mask and a hotspot inside that square. The pixel under the hotspot must be drawn
 * rather than see-through. An id past the last one must give no cursor.
 */
#include "resources/ImagoraCursors.h"
#include "view2d/ImagoraModule.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Draws the cursor on a mid-grey 32 x 32 bitmap and reads back the pixel under its hotspot.
uint32_t PixelUnderHotspot(HCURSOR cursor, POINT hotspot)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 32;
    // A negative height makes the DIB top-down, so pixels[y * 32 + x] is row y counted from the
    // top, matching the hotspot's coordinates.
    info.bmiHeader.biHeight = -32;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    auto* pixels = static_cast<uint32_t*>(bits);
    // Mid-grey differs from both black and white, so any cursor pixel drawn in either colour shows
    // up as a change.
    for (int i = 0; i < 32 * 32; ++i)
        pixels[i] = 0x808080;
    DrawIconEx(dc, 0, 0, cursor, 32, 32, 0, nullptr, DI_NORMAL);
    // Drawing must be finished before the DIB's bits are read directly from memory.
    GdiFlush();
    // The top byte of a 32-bit DIB pixel is not part of the colour, so only the low 24 bits are
    // compared.
    const uint32_t pixel = pixels[hotspot.y * 32 + hotspot.x] & 0xFFFFFF;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixel;
}

} // namespace

TEST(Cursors, EveryToolCursorLoadsFromTheLibraryWithAVisibleHotspot)
{
    // The loop relies on the tool cursor ids being consecutive from pan to rotate.
    for (int id = IDC_IMAGORA_PAN; id <= IDC_IMAGORA_ROTATE; ++id) {
        HCURSOR cursor = LoadImagoraCursor(id);
        ASSERT_NE(cursor, nullptr) << "cursor " << id;
        ICONINFO icon{};
        ASSERT_TRUE(GetIconInfo(cursor, &icon)) << "cursor " << id;
        // fIcon is false only for cursors, whose hotspot is their own rather than the icon's
        // centre.
        EXPECT_FALSE(icon.fIcon) << "cursor " << id;
        BITMAP mask{};
        GetObjectW(icon.hbmMask, sizeof(mask), &mask);
        EXPECT_EQ(mask.bmWidth, 32) << "cursor " << id;
        const POINT hotspot{static_cast<LONG>(icon.xHotspot), static_cast<LONG>(icon.yHotspot)};
        // The hotspot must lie inside the 32 x 32 bitmap, or PixelUnderHotspot would read past its
        // pixels.
        ASSERT_LT(hotspot.x, 32);
        ASSERT_LT(hotspot.y, 32);
        // The point that the click lands on is drawn, not see-through.
        EXPECT_NE(PixelUnderHotspot(cursor, hotspot), 0x808080u) << "cursor " << id;
        // GetIconInfo hands back new bitmaps that the caller must delete.
        DeleteObject(icon.hbmMask);
        if (icon.hbmColor)
            DeleteObject(icon.hbmColor);
    }
}

TEST(Cursors, AnUnknownIdGivesNoCursor)
{
    // One past the last tool cursor.
    EXPECT_EQ(LoadImagoraCursor(IDC_IMAGORA_ROTATE + 1), nullptr);
}
