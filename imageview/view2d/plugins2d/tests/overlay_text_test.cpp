// Corner texts and measurement labels break their lines with "\n\r": the pair must draw as
// one line break, with nothing drawn for the CR.
#include "view2d/plugins2d/PluginText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// White text written by the overlay writer on black, read back as 32-bit pixels.
std::vector<uint32_t> Written(const std::wstring& text)
{
    const int width = 160, height = 80;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    {
        OverlayTextWriter writer(dc, RECT{0, 0, width, height}, 16, 0xFFFFFFFF);
        writer.Write(text, Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentNear);
    }
    GdiFlush();
    const uint32_t* pixels = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> result(pixels, pixels + width * height);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return result;
}

bool AnyInk(const std::vector<uint32_t>& pixels)
{
    for (uint32_t p : pixels)
        if (p & 0xFFFFFF)
            return true;
    return false;
}

} // namespace

TEST(OverlayText, NewlineCarriageReturnDrawsAsOneLineBreak)
{
    const std::vector<uint32_t> plain = Written(L"WL 40\nWW 400");
    ASSERT_TRUE(AnyInk(plain));
    EXPECT_EQ(Written(L"WL 40\n\rWW 400"), plain);
    EXPECT_EQ(Written(L"\n\rWL 40\n\r\n\rWW 400"), Written(L"\nWL 40\n\nWW 400"));
}
