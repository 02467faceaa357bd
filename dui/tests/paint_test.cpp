/*
 * Reads back the pixels a window draws and compares them with expected colours, allowing a
 * difference of 2 per channel. The tests cover button state images and backgrounds, plus option
 * selection and progress fill from resource 100. They also cover nine-grid stretching, images
 * loaded from the resource folder or registered by name, and label text that is cut off with or
 * without an ellipsis. Local helpers create solid GDI bitmaps, tell whether a handle is still a
 * live bitmap, and scan a band of the window for dark text pixels.
 */
#include "TestWindow.h"

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

using namespace dui;

namespace {

::testing::AssertionResult SameColor(COLORREF actual, COLORREF expected)
{
    // Each channel may differ by at most 2, so RGB(253, 2, 0) matches kRed while RGB(252, 0, 0)
    // does not.
    const int tolerance = 2;
    if (std::abs(GetRValue(actual) - GetRValue(expected)) <= tolerance &&
        std::abs(GetGValue(actual) - GetGValue(expected)) <= tolerance &&
        std::abs(GetBValue(actual) - GetBValue(expected)) <= tolerance)
        return ::testing::AssertionSuccess();
    // Both colours print in hex as COLORREF values, which hold the bytes in 0x00BBGGRR order.
    return ::testing::AssertionFailure() << std::hex << "colour 0x" << actual << ", expected 0x" << expected;
}

// Fills a screen-compatible bitmap with one colour; the old object is selected back before
// DeleteDC, so the returned bitmap belongs to no DC and the caller owns it.
HBITMAP SolidBitmap(int width, int height, COLORREF color)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(color);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// GetObjectW returns 0 once the handle no longer names a GDI object, which is how the tests tell
// whether the toolkit deleted a bitmap.
bool IsBitmap(HBITMAP bitmap)
{
    BITMAP info;
    return GetObjectW(bitmap, sizeof(info), &info) != 0;
}

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);

} // namespace

TEST(Paint, ButtonsShowTheImageOfTheirState)
{
    SkinWindow window(100);
    HWND hwnd = window.Open();
    // Resource 100 gives the open button a red normal image, a green hot image and a blue pushed
    // image.
    EXPECT_TRUE(SameColor(PixelAt(hwnd, 24, 19), kRed)) << "normal";
    MoveMouse(hwnd, 24, 19);
    EXPECT_TRUE(SameColor(PixelAt(hwnd, 24, 19), kGreen)) << "hot";
    PressMouse(hwnd, 24, 19);
    EXPECT_TRUE(SameColor(PixelAt(hwnd, 24, 19), kBlue)) << "pushed";
    ReleaseMouse(hwnd, 24, 19);
    EXPECT_TRUE(SameColor(PixelAt(hwnd, 24, 19), kGreen)) << "hot again";
    DestroyWindow(hwnd);
}

TEST(Paint, BackgroundsSelectionAndProgressFill)
{
    SkinWindow window(100);
    HWND hwnd = window.Open();
    // (300, 150) lies below the 38-pixel bar and outside every other control.
    EXPECT_TRUE(SameColor(PixelAt(hwnd, 300, 150), RGB(0x20, 0x30, 0x40))) << "window background";
    EXPECT_TRUE(SameColor(PixelAt(hwnd, 310, 2), RGB(0x30, 0x30, 0x30))) << "bar behind the label";
    EXPECT_TRUE(SameColor(PixelAt(hwnd, 66, 19), RGB(0x30, 0x30, 0x30))) << "option not selected";
    window.Find<Option>(L"zoomOpt")->Selected(true);
    EXPECT_TRUE(SameColor(PixelAt(hwnd, 66, 19), RGB(0, 255, 255))) << "option selected";

    // The bar spans x 10 to 210; 25 of 0..100 fills up to x 60.
    auto* progress = window.Find<Progress>(L"progress");
    // The bar is 200 wide, so 200 * 25 / 100 = 50 pixels filled from x 10.
    EXPECT_EQ(progress->FilledRect().right, 60);
    EXPECT_TRUE(SameColor(PixelAt(hwnd, 30, 66), kBlue));
    EXPECT_TRUE(SameColor(PixelAt(hwnd, 150, 66), RGB(0, 0, 0)));
    // At 80, the fill reaches 10 + 160 = 170, which covers x 150.
    progress->SetValue(80);
    EXPECT_TRUE(SameColor(PixelAt(hwnd, 150, 66), kBlue));
    // Values are clamped to the range 0..100.
    progress->SetValue(250);
    EXPECT_EQ(progress->GetValue(), 100);
    progress->SetValue(-5);
    EXPECT_EQ(progress->GetValue(), 0);
    EXPECT_TRUE(SameColor(PixelAt(hwnd, 30, 66), RGB(0, 0, 0)));
    DestroyWindow(hwnd);
}

TEST(Paint, NineGridKeepsCornersAndBordersUnscaled)
{
    // The probes expect a red border 2 pixels wide on every side and green from x or y 2 inward,
    // whatever the window size.
    SkinWindow window(std::string(R"(<Control bkimage="frame|corner=2,2,2,2"/>)"));
    HWND hwnd = window.Open(40, 40);
    struct Probe {
        int x, y;
        COLORREF color;
    } probes[] = {{0, 20, kRed},   {1, 20, kRed},    {20, 0, kRed},     {20, 1, kRed},   {39, 39, kRed},
                  {38, 20, kRed},  {2, 20, kGreen},  {20, 20, kGreen},  {10, 30, kGreen}, {37, 37, kGreen}};
    for (const Probe& p : probes)
        EXPECT_TRUE(SameColor(PixelAt(hwnd, p.x, p.y), p.color)) << p.x << "," << p.y;
    DestroyWindow(hwnd);
}

TEST(Paint, ImagesComeFromFilesOfTheResourceFolder)
{
    // A 2 x 2 yellow PNG written with GDI+ into a fresh folder.
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    // GDI+ runs only long enough to encode the PNG and is shut down before the window opens.
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id in the name keeps parallel test runs from sharing a folder.
    const std::wstring folder = std::wstring(temp) + L"dui-test-skin-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring file = folder + L"\\yellow.png";
    {
        Gdiplus::Bitmap yellow(2, 2, PixelFormat32bppARGB);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                yellow.SetPixel(x, y, Gdiplus::Color(255, 255, 255, 0));
        UINT count = 0, size = 0;
        // The encoder list is sized first and then filled; the PNG encoder's Clsid picks the file
        // format for Save.
        Gdiplus::GetImageEncodersSize(&count, &size);
        std::vector<BYTE> buffer(size);
        auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
        Gdiplus::GetImageEncoders(count, size, encoders);
        for (UINT i = 0; i < count; ++i) {
            if (std::wstring(encoders[i].MimeType) == L"image/png") {
                ASSERT_EQ(yellow.Save(file.c_str(), &encoders[i].Clsid, nullptr), Gdiplus::Ok);
            }
        }
    }
    Gdiplus::GdiplusShutdown(token);

    // The resource path is static and shared, so it is restored afterwards for later tests.
    const std::wstring previous = PaintManager::GetResourcePath();
    PaintManager::SetResourcePath(folder);
    // The black background shows that the yellow pixel comes from the file, whose name is resolved
    // in the resource folder.
    SkinWindow window(std::string(R"(<Control bkcolor="#FF000000" bkimage="yellow.png"/>)"));
    HWND hwnd = window.Open(30, 30);
    EXPECT_TRUE(SameColor(PixelAt(hwnd, 15, 15), RGB(255, 255, 0)));
    DestroyWindow(hwnd);
    PaintManager::SetResourcePath(previous);
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
}

TEST(Paint, RegisteredImagesAreOwnedOnceAndCanBeRemoved)
{
    SkinWindow window(std::string(R"(<HorizontalLayout bkcolor="#FF000000"><Control name="thumb"/></HorizontalLayout>)"));
    HWND hwnd = window.Open(90, 90);
    HBITMAP first = SolidBitmap(90, 90, RGB(255, 0, 255));
    HBITMAP second = SolidBitmap(90, 90, RGB(0, 255, 0));
    // The accepted bitmap is freed by the toolkit at once, as IsBitmap shows just below.
    ASSERT_TRUE(window.pm.AddImage(L"1.2.840.1", first, false));
    EXPECT_FALSE(IsBitmap(first)) << "the toolkit took and freed the first";
    // A name already registered is refused, and the bitmap stays the caller's to delete.
    EXPECT_FALSE(window.pm.AddImage(L"1.2.840.1", second, false));
    EXPECT_TRUE(IsBitmap(second)) << "a refused bitmap stays the caller's";
    DeleteObject(second);
    HBITMAP third = SolidBitmap(1, 1, 0);
    // An empty name and a null bitmap are both refused.
    EXPECT_FALSE(window.pm.AddImage(L"", third, false));
    EXPECT_FALSE(window.pm.AddImage(L"empty", nullptr, false));
    DeleteObject(third);

    ASSERT_TRUE(window.Find(L"thumb")->SetBkImage(L"1.2.840.1"));
    EXPECT_TRUE(SameColor(PixelAt(hwnd, 45, 45), RGB(255, 0, 255)));
    EXPECT_TRUE(window.pm.RemoveImage(L"1.2.840.1"));
    EXPECT_FALSE(window.pm.RemoveImage(L"1.2.840.1"));
    // After removal, the control still names the image but draws nothing over the black
    // background.
    EXPECT_TRUE(SameColor(PixelAt(hwnd, 45, 45), RGB(0, 0, 0))) << "a missing image draws nothing";
    DestroyWindow(hwnd);
}

namespace {

// Ink (dark pixels) of the text in one row band of the window.
struct Ink {
    // The fields start out of range, so a bottom still below 0 means no ink was found.
    int top = INT_MAX, bottom = -1, right = -1;
};

Ink FindInk(HWND hwnd, int x0, int x1, int y0, int y1)
{
    // Painting is forced to finish before GetPixel reads the window DC.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = GetDC(hwnd);
    Ink ink;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (GetGValue(GetPixel(dc, x, y)) < 128) {
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ink.right = std::max(ink.right, x);
            }
    ReleaseDC(hwnd, dc);
    return ink;
}

// Topmost ink row in the last columns of the text.
int TopOfLastColumns(HWND hwnd, const Ink& ink, int y0, int y1)
{
    HDC dc = GetDC(hwnd);
    int top = INT_MAX;
    for (int y = y0; y < y1; ++y)
        for (int x = ink.right - 5; x <= ink.right; ++x)
            if (GetGValue(GetPixel(dc, x, y)) < 128)
                top = std::min(top, y);
    ReleaseDC(hwnd, dc);
    return top;
}

} // namespace

TEST(Paint, LongLabelsEndInAnEllipsis)
{
    SkinWindow window(std::string(R"(
      <VerticalLayout bkcolor="#FFFFFFFF">
        <HorizontalLayout height="40"><Label name="cut" width="120" text="MMMMMMMMMMMMMMMMMMMM" font="Arial,20"
                                             endellipsis="true"/></HorizontalLayout>
        <HorizontalLayout height="40"><Label name="plain" width="120" text="MMMMMMMMMMMMMMMMMMMM"
                                             font="Arial,20"/></HorizontalLayout>
      </VerticalLayout>)"));
    HWND hwnd = window.Open(200, 80);
    // The cut label fills rows 0..40 and the plain label rows 40..80.
    const Ink cut = FindInk(hwnd, 0, 200, 0, 40);
    const Ink plain = FindInk(hwnd, 0, 200, 40, 80);
    ASSERT_GE(cut.bottom, 0) << "no text drawn";
    ASSERT_GE(plain.bottom, 0) << "no text drawn";
    // Both labels stay left of x 120, their width.
    EXPECT_LT(cut.right, 120);
    EXPECT_LT(plain.right, 120) << "labels clip their text";
    // The ellipsis's dots sit low; the letters of a cut text reach the top.
    const int middle = (cut.top + cut.bottom) / 2;
    // The cut label's last columns hold only low dots, so their top is below the text's middle;
    // the plain label's clipped M reaches within 2 rows of the text top.
    EXPECT_GT(TopOfLastColumns(hwnd, cut, 0, 40), middle);
    EXPECT_LE(TopOfLastColumns(hwnd, plain, 40, 80), plain.top + 2);
    DestroyWindow(hwnd);
}
