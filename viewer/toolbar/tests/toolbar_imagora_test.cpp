// The toolbar on the real 2D control showing pydicom's CT_small.dcm.
#include "ToolbarFixture.h"
#include "ViewerTestUtil.h"

#include <IGXImageObject.h>
#include <IGXImagora.h>
#include <IGXSeriesWnd.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Lets unique_ptr free the control with ReleaseImagora instead of delete.
struct ControlDeleter
{
    void operator()(IGXImagora* control) const { ReleaseImagora(control); }
};

// A top-level window holding the control, 400 x 300 client pixels, with CT_small shown.
class ShownCt : public ::testing::Test
{
  protected:
    static constexpr int kWidth = 400, kHeight = 300;

    void SetUp() override
    {
        RECT frame{0, 0, kWidth, kHeight};
        // Grows the frame so the client area, and the control filling it, is exactly kWidth by
        // kHeight.
        AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
        host_ = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 50, 80,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, nullptr,
                                nullptr);
        control_.reset(CreateImagora());
        ASSERT_NE(control_->Create(host_, 0, 0, kWidth, kHeight, true), nullptr);
        ASSERT_TRUE(control_->OpenFile(TestFile("CT_small.dcm").c_str(), 0));
        // Lets the control handle what opening the file queued before its image object is asked
        // for.
        Pump();
        image_ = control_->GetSeriesWindow(0)->GetImageObject(0);
        ASSERT_NE(image_, nullptr);
        // The toolbar is made last, on the live control, with its view buttons enabled.
        toolbar_ = std::make_unique<ToolbarFixture>(control_.get());
        toolbar_->bar().EnableButtons(true);
    }
    void TearDown() override
    {
        // The toolbar holds the control's pointer, so it goes first, then the control, then its
        // host window.
        toolbar_.reset();
        control_.reset();
        DestroyWindow(host_);
        Pump();
    }

    // The control as shown, as 32-bit pixels.
    std::vector<uint32_t> Pixels()
    {
        // Finishes pending painting before the capture so the pixels show the latest state.
        UpdateWindow(control_->GetHWND());
        Pump();
        HBITMAP bitmap = control_->CaptureToBitmap(2, nullptr);
        std::vector<uint32_t> pixels = BitmapPixels(bitmap);
        // The pixels are copied out, so the bitmap can be freed at once.
        DeleteObject(bitmap);
        return pixels;
    }

    // Counts pixels whose red, green and blue differ. A grey such as 0x808080 is not counted,
    // while 0xFF8000 is.
    static int Coloured(const std::vector<uint32_t>& pixels)
    {
        int count = 0;
        for (uint32_t p : pixels) {
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            count += r != g || g != b;
        }
        return count;
    }

    HWND host_ = nullptr;
    std::unique_ptr<IGXImagora, ControlDeleter> control_;
    IGXImageObject* image_ = nullptr;
    std::unique_ptr<ToolbarFixture> toolbar_;
};

} // namespace

TEST_F(ShownCt, PresetsSetTheWindowAndChangeThePixels)
{
    // The series window is selected so that the control's adjustments reach its image.
    control_->SelectSeriesWindow(0);
    const std::vector<uint32_t> before = Pixels();
    toolbar_->Click(L"wwDownBtn", Where::MenuPart, L"CT Lung");
    // The preset lands on the image's own presentation state, as centre -500 and width 1500.
    EXPECT_DOUBLE_EQ(image_->GetImagePresentationState().windowCentre, -500);
    EXPECT_DOUBLE_EQ(image_->GetImagePresentationState().windowWidth, 1500);
    const std::vector<uint32_t> lung = Pixels();
    toolbar_->Click(L"wwDownBtn", Where::MenuPart, L"CT Bone");
    EXPECT_DOUBLE_EQ(image_->GetImagePresentationState().windowCentre, 300);
    EXPECT_DOUBLE_EQ(image_->GetImagePresentationState().windowWidth, 2000);
    const std::vector<uint32_t> bone = Pixels();
    EXPECT_NE(before, lung);
    EXPECT_NE(lung, bone);
}

TEST_F(ShownCt, PalettesColourThePixelsAndGrayscaleTakesTheColourAway)
{
    control_->SelectSeriesWindow(0);
    const std::vector<uint32_t> grey = Pixels();
    ASSERT_FALSE(grey.empty());
    toolbar_->Click(L"colorsBtn", Where::Body, L"Hot Iron");
    const std::vector<uint32_t> hot = Pixels();
    toolbar_->Click(L"colorsBtn", Where::Body, L"PET");
    const std::vector<uint32_t> pet = Pixels();
    toolbar_->Click(L"colorsBtn", Where::Body, L"Grayscale");
    const std::vector<uint32_t> back = Pixels();

    // Corner text and frames may be coloured; the image itself adds thousands of pixels.
    const int baseline = Coloured(grey);
    EXPECT_GT(Coloured(hot), baseline + 2000);
    EXPECT_GT(Coloured(pet), baseline + 2000);
    EXPECT_NE(hot, pet);
    // Returning to grayscale brings the coloured count back to exactly the starting value.
    EXPECT_EQ(Coloured(back), baseline);
}

TEST_F(ShownCt, CaptureLeavesABitmapOfTheControlOnTheClipboard)
{
    // The clipboard is emptied first, so any bitmap found afterwards comes from the capture.
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    toolbar_->Click(L"cameraBtn");
    ASSERT_TRUE(OpenClipboard(nullptr));
    HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    SIZE size{};
    const std::vector<uint32_t> pixels = BitmapPixels(bitmap, &size);
    CloseClipboard();
    // The captured bitmap has the control's client size.
    EXPECT_EQ(size.cx, kWidth);
    EXPECT_EQ(size.cy, kHeight);
    int lit = 0;
    for (uint32_t p : pixels)
        lit += (p & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 5000); // the CT, not an empty picture
}
