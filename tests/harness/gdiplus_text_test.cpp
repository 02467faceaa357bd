/*
 * Checks GDI+ text support on the test machine. The font families the program names must exist,
 * and text in the UI font must measure to a plausible size and leave dark pixels when drawn. The
 * fixture starts GDI+ before each test and shuts it down afterwards with the token from startup.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <gdiplus.h>

#include <memory>

using namespace Gdiplus;

namespace {

class GdiplusSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        GdiplusStartupInput input;
        // A failed ASSERT in SetUp keeps the test body from running.
        ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
    }
    void TearDown() override { GdiplusShutdown(token_); }
    ULONG_PTR token_ = 0;
};

} // namespace

// Every font family the program asks for resolves to an installed font.
TEST_F(GdiplusSession, FontFamiliesTheProgramUsesExist)
{
    for (const wchar_t* name : {L"Microsoft YaHei", L"Arial", L"Tahoma", L"Segoe UI", L"Times New Roman"}) {
        FontFamily family(name);
        // FontFamily reports a status other than Ok when no installed family matches the name.
        EXPECT_EQ(family.GetLastStatus(), Ok) << "missing font family";
    }
}

TEST_F(GdiplusSession, DrawsAndMeasuresTextInTheUiFont)
{
    const int width = 240, height = 60;
    Bitmap bitmap(width, height, PixelFormat32bppARGB);
    {
        // The inner scope destroys the Graphics before the pixels are read back.
        Graphics g(&bitmap);
        g.Clear(Color(255, 255, 255, 255));
        FontFamily family(L"Microsoft YaHei");
        Font font(&family, 20, FontStyleRegular, UnitPixel);
        ASSERT_EQ(font.GetLastStatus(), Ok);
        const wchar_t* text = L"OrvaView \u5f71\u50cf";
        RectF bounds;
        // A length of -1 means the string ends at its terminating null.
        ASSERT_EQ(g.MeasureString(text, -1, &font, PointF(0, 0), &bounds), Ok);
        EXPECT_GT(bounds.Width, 60.0f);
        EXPECT_GT(bounds.Height, 15.0f);
        SolidBrush black(Color(255, 0, 0, 0));
        ASSERT_EQ(g.DrawString(text, -1, &font, PointF(4, 4), &black), Ok);
    }
    int dark = 0;
    // Counts pixels whose red is below 128. The background was cleared to white, so only drawn
    // text can be dark.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Color c;
            bitmap.GetPixel(x, y, &c);
            if (c.GetR() < 128)
                ++dark;
        }
    EXPECT_GT(dark, 100) << "no text was drawn";
}
