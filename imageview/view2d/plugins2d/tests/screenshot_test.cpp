// Pictures to look at by eye, not run by default:
// plugins2d_tests --gtest_also_run_disabled_tests --gtest_filter=*Screenshot*
#include "PluginFixtures.h"

#include "view2d/plugins2d/GXPluginInfo.h"
#include "view2d/plugins2d/GXPluginOrient.h"
#include "view2d/plugins2d/GXPluginRuler.h"

#include <cstdio>

namespace {

// A bottom-up 32-bit BMP of a capture.
void WriteBmp(const Capture& capture, const char* path)
{
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = capture.width;
    info.biHeight = capture.height;
    info.biPlanes = 1;
    info.biBitCount = 32;
    const DWORD bytes = DWORD(capture.pixels.size() * 4);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + bytes;
    FILE* out = std::fopen(path, "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(&file, sizeof(file), 1, out);
    std::fwrite(&info, sizeof(info), 1, out);
    for (int y = capture.height - 1; y >= 0; --y)
        std::fwrite(&capture.pixels[size_t(y) * capture.width], 4, size_t(capture.width), out);
    std::fclose(out);
}

TEST(Screenshot, DISABLED_CornerTextRulerAndLettersOverACT)
{
    FileImage ct(TestFile("CT_small.dcm"));
    ASSERT_TRUE(ct.loaded);
    ShownWindow shown(514, 514);
    shown.Add(new GXPluginInfo);
    shown.Add(new GXPluginOrient);
    shown.Add(new GXPluginRuler);
    ct.image.WW(40.0, 400.0);
    ct.image.Zoom(0.8f);
    shown.Show(&ct.image, 0);
    WriteBmp(shown.Paint(), "plugins2d_ct.bmp");
}

} // namespace
