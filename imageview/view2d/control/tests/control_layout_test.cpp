/*
 * Tests of the control's grid of series windows, run on the fixture's 400 x 300 control that SetUp
 * creates and shows. Each grid is rows by columns inside a one-pixel outer frame, with one-pixel
 * separators between windows. The tests cover where windows and separators are placed and painted,
 * reuse and removal of windows when the layout changes, the order of selection callbacks, settings
 * reaching windows made later, and what the control does with no window or when created hidden.
 */
#include "ControlFixture.h"

namespace {

using Strings = std::vector<std::string>;

// The client is 400 x 300 and the frame takes one pixel on each side, so the single window spans
// 1..399 across and 1..299 down, and a single window has no separators.
TEST_F(ControlTest, OneSeriesWindowFillsTheClientLessAOnePixelFrame)
{
    ASSERT_EQ(control.GetSeriesWindowCount(), 1);
    const RECT place = PlaceOf(control.GetSeriesWindow(0)->GetHWND());
    EXPECT_EQ(place.left, 1);
    EXPECT_EQ(place.top, 1);
    EXPECT_EQ(place.right, 399);
    EXPECT_EQ(place.bottom, 299);
    EXPECT_TRUE(control.GetSeparators().empty());
}

// SetLayout takes rows then columns. A 2 x 3 grid has columns minus one vertical separators plus
// rows minus one horizontal ones: 2 + 1 = 3.
TEST_F(ControlTest, LayoutMakesAGridOfSeriesWindowsWithSeparators)
{
    ASSERT_TRUE(control.SetLayout(2, 3));
    ASSERT_EQ(control.GetSeriesWindowCount(), 6);
    EXPECT_EQ(control.GetSeparators().size(), 3u);
    std::vector<HWND> windows;
    for (int i = 0; i < 6; ++i)
        windows.push_back(control.GetSeriesWindow(i)->GetHWND());

    // Asking again for the layout that is already set keeps every window handle, so the windows
    // are reused, not recreated.
    EXPECT_TRUE(control.SetLayout(2, 3));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(control.GetSeriesWindow(i)->GetHWND(), windows[size_t(i)]);
    // A zero dimension is refused and leaves the six windows in place.
    EXPECT_FALSE(control.SetLayout(0, 3));
    EXPECT_EQ(control.GetSeriesWindowCount(), 6);

    // Shrinking destroys the surplus windows, and indexes past the new count give nullptr.
    ASSERT_TRUE(control.SetLayout(1, 2));
    EXPECT_EQ(control.GetSeriesWindowCount(), 2);
    EXPECT_FALSE(IsWindow(windows[5]));
    EXPECT_EQ(control.GetSeriesWindow(2), nullptr);
}

// Across, 304 pixels less two separators leave 302, and 302 / 3 = 100 with 2 left over, which go
// to the last column. Lefts are 1, 1 + 100 + 1 = 102 and 102 + 100 + 1 = 203, and the last column
// ends at 203 + 102 = 305. Windows 3 to 5 are the second row.
TEST_F(ControlTest, RemaindersGoToTheLastColumnAndRow)
{
    // Client 306 x 205: the grid lies in 1 .. 305 across and 1 .. 204 down.
    ASSERT_TRUE(control.Move(0, 0, 306, 205));
    ASSERT_TRUE(control.SetLayout(2, 3));
    const int lefts[] = {1, 102, 203};
    const int widths[] = {100, 100, 102};
    for (int column = 0; column < 3; ++column) {
        const RECT place = PlaceOf(control.GetSeriesWindow(3 + column)->GetHWND());
        EXPECT_EQ(place.left, lefts[column]);
        EXPECT_EQ(place.right - place.left, widths[column]);
        // (203 - 1) / 2 = 101 rows each, no remainder.
        EXPECT_EQ(place.top, 103);
        EXPECT_EQ(place.bottom, 204);
    }
    // Each separator sits in the pixel just past a column or row (101, 202, 102). Its far end is
    // the last grid pixel (203, 304), one short of the edges 204 and 305.
    const std::vector<GXLineSegment>& separators = control.GetSeparators();
    ASSERT_EQ(separators.size(), 3u);
    EXPECT_EQ(separators[0].x1, 101);
    EXPECT_EQ(separators[0].y1, 1);
    EXPECT_EQ(separators[0].y2, 203);
    EXPECT_EQ(separators[1].x1, 202);
    EXPECT_EQ(separators[2].y1, 102);
    EXPECT_EQ(separators[2].x2, 304);
}

// Columns are 1..101, 102..202 and 203..305. Selecting the middle one draws its frame over both
// neighbouring separators and over the outer frame above it, while the frame above window 0 keeps
// the plain frame colour. The alpha byte of the colour that is set does not appear in the captured
// pixel.
TEST_F(ControlTest, PaintsTheFrameSeparatorsAndTheSelectionFrame)
{
    ASSERT_TRUE(control.Move(0, 0, 306, 205));
    ASSERT_TRUE(control.SetLayout(1, 3));
    control.SetSelectionFrameColor(0xFFAA5533);
    ASSERT_TRUE(control.SelectSeriesWindow(1));
    RedrawWindow(control.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Capture capture = CaptureClient(control.GetHWND());
    EXPECT_EQ(capture.At(50, 0), 0x303030u);   // frame
    EXPECT_EQ(capture.At(305, 50), 0x303030u); // frame, right edge
    EXPECT_EQ(capture.At(101, 50), 0xAA5533u); // separator under the selected window's left side
    EXPECT_EQ(capture.At(150, 0), 0xAA5533u);  // the selected window's frame over the outer frame
    EXPECT_EQ(capture.At(202, 50), 0xAA5533u);

    control.ShowSelectionFrame(false);
    capture = CaptureClient(control.GetHWND());
    EXPECT_EQ(capture.At(101, 50), 0x828282u);
    EXPECT_EQ(capture.At(150, 0), 0x303030u);
}

// Changing the selection calls the host twice: first with the window losing the selection, then
// with the new one.
TEST_F(ControlTest, SelectingAWindowReportsTheDeselectedOneFirst)
{
    ASSERT_TRUE(control.SetLayout(1, 3));
    ASSERT_TRUE(control.SelectSeriesWindow(1));
    host.events.clear();
    host.selectedWindows.clear();
    ASSERT_TRUE(control.SelectSeriesWindow(2));
    EXPECT_EQ(host.events, (Strings{"selected", "selected"}));
    EXPECT_EQ(host.selectedWindows,
              (std::vector<IGXSeriesWnd*>{control.GetSeriesWindow(1), control.GetSeriesWindow(2)}));
    EXPECT_FALSE(control.GetSeriesWindow(1)->IsSelected());
    EXPECT_EQ(control.GetSelectedSeriesWindow(), control.GetSeriesWindow(2));
    EXPECT_FALSE(control.SelectSeriesWindow(3));
}

// These settings are made while only one window exists, and SetLayout then creates three more.
// Every window, and its first image window, must carry them.
TEST_F(ControlTest, SettingsReachSeriesWindowsMadeLater)
{
    control.SetMouseMode2D(GXMouseZoom);
    control.HidePatientData(true);
    control.ShowImageSelectedBorder(false);
    ASSERT_TRUE(control.SetLayout(2, 2));
    for (int i = 0; i < 4; ++i) {
        IGXSeriesWnd* series = control.GetSeriesWindow(i);
        EXPECT_EQ(series->GetMouseMode2D(), GXMouseZoom);
        EXPECT_EQ(series->GetImageWindow(0)->GetMouseMode2D(), GXMouseZoom);
        EXPECT_TRUE(series->GetImageWindow(0)->IsHidePatientData());
    }
    EXPECT_EQ(control.GetMouseMode2D(), GXMouseZoom);
    EXPECT_TRUE(control.IsHidePatientData());
}

// The reserved calls neither change the layout nor call the host.
TEST_F(ControlTest, ReservedOperationsChangeNothing)
{
    EXPECT_FALSE(control.ReservedCheck(7));
    EXPECT_EQ(control.ReservedLookup(7), nullptr);
    control.ReservedNotify(1, 2);
    control.SetReservedFlag(false);
    EXPECT_EQ(control.GetSeriesWindowCount(), 1);
    EXPECT_TRUE(host.events.empty());
}

// Before Create there is no window, so these calls fail and the capture returns nullptr.
TEST(ControlWithoutWindow, RefusesWhatNeedsAWindow)
{
    GXMainWindow control;
    EXPECT_EQ(control.GetHWND(), nullptr);
    EXPECT_FALSE(control.Move(0, 0, 10, 10));
    EXPECT_FALSE(control.CopyToClipboard());
    EXPECT_EQ(control.CaptureToBitmap(2, nullptr), nullptr);
}

// Created with its visible flag false, the control is still a child window but hidden until
// Show(true).
TEST(ControlCreatedHidden, ShowsWhenAsked)
{
    TestHost window;
    GXMainWindow control;
    ASSERT_TRUE(control.Create(window.hwnd(), 0, 0, 200, 100, false));
    EXPECT_FALSE(IsWindowVisible(control.GetHWND()));
    EXPECT_EQ(GetWindowLongW(control.GetHWND(), GWL_STYLE) & WS_CHILD, WS_CHILD);
    control.Show(true);
    EXPECT_TRUE(IsWindowVisible(control.GetHWND()));
}

} // namespace
