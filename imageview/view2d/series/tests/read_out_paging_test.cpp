// The corner read-out of a series window's first image window while the pointer rests on
// it and the window's image changes under it.
#include "SeriesFixture.h"

#include "GXImageWindow.h"
#include "GXPluginMgr.h"
#include "view2d/plugins2d/GXPluginInfo.h"

#include <string>

namespace {

// The 400 x 300 series window leaves 383 x 300 to its one image window; the image's inner
// rectangle (1, 1)-(382, 299) fits a 2 x 2 image as a 298-pixel square from x = 42.5, so
// each image pixel covers 149 x 149 window pixels.
const POINT overColumn1Row0{300, 50};
const POINT overColumn0Row0{150, 100};

std::wstring Line(int column, int row, int value)
{
    return L"X: " + std::to_wstring(column) + L" Y: " + std::to_wstring(row) + L" Val: " +
           std::to_wstring(value);
}

class ReadOutPagingTest : public SeriesWindowTest
{
  protected:
    void SetUp() override
    {
        SeriesWindowTest::SetUp();
        // Three frames of 2 x 2 pixels, one image each, shown one at a time.
        AddAll({maker.Make(1, "a", "1", 3)});
        ASSERT_EQ(series.GetImageObjectCount(), 3);
    }
    GXImageWindow* First() { return dynamic_cast<GXImageWindow*>(series.GetImageWindow(0)); }
    GXPluginInfo* Info()
    {
        return dynamic_cast<GXPluginInfo*>(First()->GetPluginMgr()->GetPlugin("OVERINFO"));
    }
    void RestPointer(POINT at) { SendMouse(ImageWindow(0), WM_MOUSEMOVE, at.x, at.y); }
    // One notch of the wheel towards the user over the image window, at the pointer's point.
    void WheelDown(POINT at)
    {
        ClientToScreen(ImageWindow(0), &at);
        SendMessageW(ImageWindow(0), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(at.x, at.y));
    }
    // The frame that the first image window shows, -1 for none.
    int ShownFrame()
    {
        for (int i = 0; i < series.GetImageObjectCount(); ++i) {
            if (series.GetImageObject(i) == First()->GetImageObject())
                return i;
        }
        return -1;
    }
};

TEST_F(ReadOutPagingTest, TheLineReadsTheImageShownUnderTheRestingPointer)
{
    RestPointer(overColumn1Row0);
    EXPECT_EQ(Info()->GetReadOutLine(), Line(1, 0, GeneratedImage::Fill(0, 0, 1)));

    WheelDown(overColumn1Row0);
    ASSERT_EQ(ShownFrame(), 1);
    EXPECT_EQ(Info()->GetReadOutLine(), Line(1, 0, GeneratedImage::Fill(1, 0, 1)));

    // A click in the scrollbar below its thumb pages on.
    HWND bar = series.GetScrollbar().GetWindow();
    SendMouse(bar, WM_LBUTTONDOWN, 8, 290, MK_LBUTTON);
    SendMouse(bar, WM_LBUTTONUP, 8, 290);
    ASSERT_EQ(ShownFrame(), 2);
    EXPECT_EQ(Info()->GetReadOutLine(), Line(1, 0, GeneratedImage::Fill(2, 0, 1)));

    // Another series in the same window.
    series.Clear();
    AddAll({maker.Make(1, "b", "2", 2)});
    ASSERT_EQ(ShownFrame(), 0);
    EXPECT_EQ(Info()->GetReadOutLine(), Line(1, 0, GeneratedImage::Fill(0, 0, 1)));
}

TEST_F(ReadOutPagingTest, ANewLayoutReadsThePixelNowUnderThePointer)
{
    RestPointer(overColumn0Row0);
    EXPECT_EQ(Info()->GetReadOutLine(), Line(0, 0, GeneratedImage::Fill(0, 0, 0)));
    // Two columns: the first window is 191 pixels wide, its image a 189-pixel square from
    // (1, 55.5), 94.5 window pixels per image pixel: the pointer is over column 1 now.
    ASSERT_TRUE(series.SetLayout(1, 2));
    Pump();
    const int frame = ShownFrame();
    ASSERT_GE(frame, 0);
    EXPECT_EQ(Info()->GetReadOutLine(), Line(1, 0, GeneratedImage::Fill(frame, 0, 1)));
}

TEST_F(ReadOutPagingTest, APointerThatLeftLeavesNoLineOnTheNextImage)
{
    RestPointer(overColumn1Row0);
    SendMessageW(ImageWindow(0), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(Info()->GetReadOutLine(), L"");
    series.NextPage();
    ASSERT_EQ(ShownFrame(), 1);
    EXPECT_EQ(Info()->GetReadOutLine(), L"");
}

} // namespace
