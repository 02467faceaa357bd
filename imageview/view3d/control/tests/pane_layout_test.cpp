/*
 * Checks LayoutVisualPanes against tables worked by hand for a 900 x 600 client area, then creates
 * a real control of that size and checks that its axial, sagittal, coronal, 3D and path windows
 * land where the same tables say. The plain TEST cases call the layout function alone. The
 * PaneWindowsTest cases drive the control through its public calls and read back window rectangles
 * with PlacedRect and painted pixels with CaptureClient. kCases900x600 is shared by both kinds, so
 * one hand calculation checks both the arithmetic and the window placement.
 */
#include "VisualFixture.h"

#include "view3d/control/PaneLayout.h"

#include <GXPluginMgr.h>

namespace {

// All-zero previous panes, passed where the layout under test does not carry earlier rectangles
// over.
const PaneRect kNoPanes[4] = {};

// One expected result: a layout number, the four pane rectangles in pane order, and the separators
// in the order the layout yields them.
struct LayoutCase
{
    int layout;
    PaneRect panes[4];
    std::vector<GXLineSegment> separators;
};

// Worked by hand for a 900 x 600 client area: layout 0 has w = int(897 x 0.382) = 342 and
// h = 596 / 3 = 198; layout 1 has w = 897 / 2 = 448 and h = 597 / 2 = 298.
const LayoutCase kCases900x600[] = {
    {0,
     {{1, 1, 342, 198}, {1, 200, 342, 198}, {1, 399, 342, 200}, {344, 1, 555, 598}},
     {{1, 199, 344, 199}, {1, 398, 344, 398}, {343, 1, 343, 600}}},
    {1,
     {{1, 1, 448, 298}, {1, 300, 448, 299}, {450, 1, 449, 298}, {450, 300, 449, 299}},
     {{1, 299, 899, 299}, {449, 1, 449, 600}}},
    // Any other value lays out as the grid.
    {7,
     {{1, 1, 448, 298}, {1, 300, 448, 299}, {450, 1, 449, 298}, {450, 300, 449, 299}},
     {{1, 299, 899, 299}, {449, 1, 449, 600}}},
};

// The ASSERT on the sizes stops the test before the loop indexes past the end of actual when the
// counts differ; after that the segments are compared field by field in order.
void ExpectSegments(const std::vector<GXLineSegment>& actual, const std::vector<GXLineSegment>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].x1, expected[i].x1) << "segment " << i;
        EXPECT_EQ(actual[i].y1, expected[i].y1) << "segment " << i;
        EXPECT_EQ(actual[i].x2, expected[i].x2) << "segment " << i;
        EXPECT_EQ(actual[i].y2, expected[i].y2) << "segment " << i;
    }
}

TEST(PaneLayout, TablesOfA900By600ClientArea)
{
    const RECT client{0, 0, 900, 600};
    for (const LayoutCase& c : kCases900x600) {
        // Each case passes -1 as the maximised pane and kNoPanes, so only the client area and the
        // layout number decide; the trace names the layout in any failure.
        SCOPED_TRACE(c.layout);
        const PaneLayout layout = LayoutVisualPanes(client, c.layout, -1, kNoPanes);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(layout.panes[i], c.panes[i]) << "pane " << i;
        ExpectSegments(layout.separators, c.separators);
    }
}

TEST(PaneLayout, FourthPaneAloneCoversTheFrameAndKeepsTheOthers)
{
    const PaneRect previous[4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    // Layout 2 gives pane 3 the whole client area, frame included, and copies panes 0 to 2 from
    // previous unchanged; the distinct numbers in previous show that each pane keeps its own slot.
    const PaneLayout layout = LayoutVisualPanes(RECT{0, 0, 900, 600}, 2, -1, previous);
    EXPECT_EQ(layout.panes[3], (PaneRect{0, 0, 900, 600}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(layout.panes[i], previous[i]);
    EXPECT_TRUE(layout.separators.empty());
}

TEST(PaneLayout, MaximisedPaneTakesTheWorkingArea)
{
    // With pane 2 maximised it gets the client area less one pixel on each side (900 - 2 = 898,
    // 600 - 2 = 598); the other panes become empty rectangles.
    const PaneLayout layout = LayoutVisualPanes(RECT{0, 0, 900, 600}, 0, 2, kNoPanes);
    EXPECT_EQ(layout.panes[2], (PaneRect{1, 1, 898, 598}));
    for (int i : {0, 1, 3})
        EXPECT_EQ(layout.panes[i], (PaneRect{0, 0, 0, 0}));
}

class PaneWindowsTest : public VisualCtrlTest
{
  protected:
    // 900 x 600 makes the control's panes match kCases900x600.
    void SetUp() override { Create(900, 600); }
    // The windows in pane order: axial, sagittal, coronal, then the 3D and the path window.
    std::vector<GXImageWindow*> Windows()
    {
        return {control.GetAxialWindow(), control.GetSagittalWindow(), control.GetCoronalWindow(),
                control.GetVolumeWindow(), control.GetPathWindow()};
    }
    void ExpectPlaced(const PaneRect (&panes)[4])
    {
        // Both the 3D and the path window map to pane 3, because the view mode shows only one of
        // them at a time.
        const int paneOfWindow[] = {0, 1, 2, 3, 3};
        std::vector<GXImageWindow*> windows = Windows();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(PlacedRect(windows[i]->GetWindow()), panes[paneOfWindow[i]]) << "window " << i;
    }
    void Click(GXImageWindow* window, WPARAM keys)
    {
        // The down message carries MK_LBUTTON as a real press would; keys adds MK_CONTROL for the
        // adding clicks.
        SendMouse(window->GetWindow(), WM_LBUTTONDOWN, 5, 5, MK_LBUTTON | keys);
        SendMouse(window->GetWindow(), WM_LBUTTONUP, 5, 5, keys);
    }
    uint32_t Pixel(int x, int y)
    {
        // Pending paint messages are served first, so the capture shows the current state; each
        // call captures the whole client area.
        Pump();
        return CaptureClient(control.GetWindow()).At(x, y);
    }
};

TEST_F(PaneWindowsTest, WindowsKnowTheBuildersAndTheControl)
{
    GXImageWindow3D* volume = control.GetVolumeWindow();
    // The 3D window holds the VR builder as user data 0 and the MPR builder as user data 1; each
    // MPR window holds the MPR builder, reports to the control and carries the "MPRCROSS" plugin.
    EXPECT_EQ(volume->GetVRBuilder(), &control.GetVRBuilder());
    EXPECT_EQ(volume->GetUserData(0), &control.GetVRBuilder());
    EXPECT_EQ(volume->GetUserData(1), &control.GetMPRBuilder());
    IGXMPRImageWindowCallback* face = &control;
    for (GXImageWindowMPR* window :
         {control.GetAxialWindow(), control.GetSagittalWindow(), control.GetCoronalWindow()}) {
        EXPECT_EQ(window->GetUserData(0), &control.GetMPRBuilder());
        EXPECT_EQ(window->GetMPRCallback(), face);
        EXPECT_NE(window->GetPluginMgr()->GetPlugin("MPRCROSS"), nullptr);
    }
    GXImageWindowMPR* path = control.GetPathWindow();
    // The path window has no builder and no cross plugin, but it reports to the control like the
    // others.
    EXPECT_EQ(path->GetUserData(0), nullptr);
    EXPECT_EQ(path->GetMPRCallback(), face);
    EXPECT_EQ(path->GetPluginMgr()->GetPlugin("MPRCROSS"), nullptr);
}

TEST_F(PaneWindowsTest, ViewModeSwapsTheFourthPaneAndTheLeftButton)
{
    EXPECT_EQ(control.GetViewMode(), 1);
    EXPECT_TRUE(IsWindowVisible(control.GetVolumeWindow()->GetWindow()));
    EXPECT_FALSE(IsWindowVisible(control.GetPathWindow()->GetWindow()));
    // Mode 0 puts the path window in pane 3 and gives the sagittal window the "GRAPHICS"
    // left-button plugin; mode 1 takes that plugin away again.
    control.SetViewMode(0);
    EXPECT_FALSE(IsWindowVisible(control.GetVolumeWindow()->GetWindow()));
    EXPECT_TRUE(IsWindowVisible(control.GetPathWindow()->GetWindow()));
    EXPECT_STREQ(control.GetSagittalWindow()->GetPluginMgr()->GetLButtonPlugin(), "GRAPHICS");
    control.SetViewMode(1);
    EXPECT_TRUE(IsWindowVisible(control.GetVolumeWindow()->GetWindow()));
    EXPECT_EQ(control.GetSagittalWindow()->GetPluginMgr()->GetLButtonPlugin(), nullptr);
    // While busy only the stored mode changes.
    control.ShowProgress(0, 1, nullptr);
    // ShowProgress makes the control busy, so the mode is stored but the path window stays hidden.
    control.SetViewMode(0);
    EXPECT_EQ(control.GetViewMode(), 0);
    EXPECT_FALSE(IsWindowVisible(control.GetPathWindow()->GetWindow()));
}

TEST_F(PaneWindowsTest, WindowsFollowTheLayouts)
{
    ExpectPlaced(kCases900x600[0].panes);
    ExpectSegments(control.GetSeparators(), kCases900x600[0].separators);

    control.SetLayout(1);
    EXPECT_EQ(control.GetLayout(), 1);
    ExpectPlaced(kCases900x600[1].panes);

    // Layout 2 hides the three MPR windows and gives the 3D window the whole client area with no
    // separators; layout 0 shows them again in their table places.
    control.SetLayout(2);
    EXPECT_EQ(PlacedRect(control.GetVolumeWindow()->GetWindow()), (PaneRect{0, 0, 900, 600}));
    for (GXImageWindow* window :
         {control.GetAxialWindow(), control.GetSagittalWindow(), control.GetCoronalWindow()})
        EXPECT_FALSE(IsWindowVisible(window->GetWindow()));
    EXPECT_TRUE(control.GetSeparators().empty());

    control.SetLayout(0);
    for (GXImageWindow* window :
         {control.GetAxialWindow(), control.GetSagittalWindow(), control.GetCoronalWindow()})
        EXPECT_TRUE(IsWindowVisible(window->GetWindow()));
    ExpectPlaced(kCases900x600[0].panes);
}

TEST_F(PaneWindowsTest, ResizingKeepsOnlyTheCurrentSeparators)
{
    // Layout 0 is reached after a grid and two resizes, so any separator kept from those earlier
    // layouts would show up as an extra segment.
    control.SetLayout(1);
    ASSERT_TRUE(control.Move(0, 0, 640, 480));
    ASSERT_TRUE(control.Move(0, 0, 700, 500));
    control.SetLayout(0);
    // 700 x 500: w = int(697 x 0.382) = 266, h = (498 - 2) / 3 = 165; rows at 1 + h and 2 + 2h.
    ExpectSegments(control.GetSeparators(), {{1, 166, 268, 166}, {1, 332, 268, 332}, {267, 1, 267, 500}});
    // The coronal pane takes what is left below the second gap: 499 - 333 = 166 rows, one more
    // than h. The 3D pane starts after the column gap at 1 + 266 + 1 = 268 and is 699 - 268 = 431
    // wide.
    EXPECT_EQ(PlacedRect(control.GetCoronalWindow()->GetWindow()), (PaneRect{1, 333, 266, 166}));
    EXPECT_EQ(PlacedRect(control.GetVolumeWindow()->GetWindow()), (PaneRect{268, 1, 431, 498}));
    // The dashed separator is painted in the one-pixel gap.
    bool dashed = false;
    // The scan runs along the separator row between the pane's edges; the separator is dashed, so
    // one matching pixel is enough.
    for (int x = 1; x < 267; ++x)
        dashed |= Pixel(x, 166) == 0x505050;
    EXPECT_TRUE(dashed);
}

TEST_F(PaneWindowsTest, ControlClicksAddToTheHighlightAndPlainClicksReplaceIt)
{
    // Axial pane (1, 1, 342, 198): its frame's right edge is x = 343; pane 3's top edge is y = 0.
    Click(control.GetAxialWindow(), MK_CONTROL);
    Click(control.GetSagittalWindow(), MK_CONTROL);
    EXPECT_TRUE(control.IsHighlighted(GXVisualWindow::AxialPane));
    EXPECT_TRUE(control.IsHighlighted(GXVisualWindow::SagittalPane));
    // 0x16D9D6 is the highlight colour. (343, 100) lies in the gap right of the axial pane, and
    // (100, 199) lies in the gap between the axial and sagittal panes.
    EXPECT_EQ(Pixel(343, 100), 0x16D9D6u);
    EXPECT_EQ(Pixel(100, 199), 0x16D9D6u);

    Click(control.GetCoronalWindow(), 0);
    EXPECT_FALSE(control.IsHighlighted(GXVisualWindow::AxialPane));
    EXPECT_FALSE(control.IsHighlighted(GXVisualWindow::SagittalPane));
    EXPECT_TRUE(control.IsHighlighted(GXVisualWindow::CoronalPane));
    // A plain click drops the earlier highlights, so the gap beside the axial pane loses the
    // colour while the coronal pane's top gap at y = 398 gains it.
    EXPECT_NE(Pixel(343, 100), 0x16D9D6u);
    EXPECT_EQ(Pixel(100, 398), 0x16D9D6u);

    Click(control.GetVolumeWindow(), 0);
    // The 3D pane is framed along the client area's top row.
    EXPECT_EQ(Pixel(600, 0), 0x16D9D6u);

    // The path window is highlighted without a frame of its own.
    control.SetViewMode(0);
    Click(control.GetPathWindow(), 0);
    EXPECT_TRUE(control.IsHighlighted(GXVisualWindow::PathPane));
    EXPECT_FALSE(control.IsHighlighted(GXVisualWindow::VolumePane));
    // With the path window highlighted, that same row keeps the separator colour.
    EXPECT_EQ(Pixel(600, 0), 0x505050u);

    // NoPane without adding clears every highlight.
    control.SelectPane(GXVisualWindow::NoPane, false);
    EXPECT_FALSE(control.IsHighlighted(GXVisualWindow::PathPane));
}

// The size of the bitmap on the clipboard.
std::pair<int, int> ClipboardBitmapSize()
{
    // Stays 0 x 0 when the clipboard cannot be opened or holds no bitmap.
    std::pair<int, int> size{0, 0};
    if (!OpenClipboard(nullptr))
        return size;
    if (HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP))) {
        BITMAP info{};
        GetObject(bitmap, sizeof info, &info);
        size = {int(info.bmWidth), int(info.bmHeight)};
    }
    CloseClipboard();
    return size;
}

TEST_F(PaneWindowsTest, ClipboardTakesTheFirstHighlightedWindowElseTheControl)
{
    // With nothing highlighted the whole 900 x 600 control is copied.
    control.CopyToClipboard(false);
    EXPECT_EQ(ClipboardBitmapSize(), std::make_pair(900, 600));
    // Coronal before 3D, 3D before path: the coronal pane is 342 x 200.
    control.SelectPane(GXVisualWindow::PathPane, false);
    control.SelectPane(GXVisualWindow::VolumePane, true);
    control.SelectPane(GXVisualWindow::CoronalPane, true);
    control.CopyToClipboard(false);
    EXPECT_EQ(ClipboardBitmapSize(), std::make_pair(342, 200));
    // With true the whole control is copied even while panes are highlighted.
    control.CopyToClipboard(true);
    EXPECT_EQ(ClipboardBitmapSize(), std::make_pair(900, 600));
}

TEST_F(PaneWindowsTest, DoubleClickMaximisesAndRestores)
{
    HWND coronal = control.GetCoronalWindow()->GetWindow();
    HWND axial = control.GetAxialWindow()->GetWindow();
    // The first double click maximises the coronal window to the inset working area and collapses
    // the others; a second double click on it restores the table layout.
    SendMessageW(coronal, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(control.IsMaximised());
    EXPECT_EQ(PlacedRect(coronal), (PaneRect{1, 1, 898, 598}));
    EXPECT_EQ(PlacedRect(axial), (PaneRect{0, 0, 0, 0}));

    SendMessageW(coronal, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_FALSE(control.IsMaximised());
    ExpectPlaced(kCases900x600[0].panes);

    // Maximised, a double click elsewhere restores; the next one maximises that window.
    SendMessageW(coronal, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(axial, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    ExpectPlaced(kCases900x600[0].panes);
    SendMessageW(axial, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(PlacedRect(axial), (PaneRect{1, 1, 898, 598}));

    // Setting a layout ends the maximised state.
    control.SetLayout(1);
    EXPECT_FALSE(control.IsMaximised());
    ExpectPlaced(kCases900x600[1].panes);
}

TEST_F(PaneWindowsTest, ProgressBarShowsTheFractionAndText)
{
    // Bar at x0 = 450 - 150 = 300, y0 = 300 - 8 = 292; a quarter fills int(0.25 x 299) = 74 pixels.
    control.ShowProgress(1, 4, nullptr);
    EXPECT_TRUE(control.IsBusy());
    EXPECT_FALSE(IsWindowVisible(control.GetAxialWindow()->GetWindow()));
    EXPECT_FALSE(IsWindowVisible(control.GetVolumeWindow()->GetWindow()));
    Capture shot = (Pump(), CaptureClient(control.GetWindow()));
    // The bar's outline is white: its top edge is at y = 292 and its right edge at x = 600.
    EXPECT_EQ(shot.At(450, 292), 0xFFFFFFu);
    EXPECT_EQ(shot.At(600, 300), 0xFFFFFFu);
    EXPECT_EQ(shot.At(301, 300), 0xBA68C8u);
    // The fill runs from x = 301 to 301 + 74 - 1 = 374; the next column stays black.
    EXPECT_EQ(shot.At(374, 300), 0xBA68C8u);
    EXPECT_EQ(shot.At(375, 300), 0x000000u);
    int text = 0;
    // Counts the non-black pixels in the 20 rows above the bar, where the percentage text is
    // drawn.
    for (int y = 272; y < 292; ++y)
        for (int x = 300; x < 600; ++x)
            text += shot.At(x, y) != 0;
    EXPECT_GT(text, 10) << "the percentage above the bar";

    // Total 0: an empty bar.
    control.ShowProgress(0, 0, nullptr);
    shot = (Pump(), CaptureClient(control.GetWindow()));
    EXPECT_EQ(shot.At(301, 300), 0x000000u);
    // The bottom edge of the outline lies at 292 + 16 = 308.
    EXPECT_EQ(shot.At(450, 308), 0xFFFFFFu);
    // Negative numbers keep the stored ones.
    control.ShowProgress(-1, 8, "Initializing...");
    shot = (Pump(), CaptureClient(control.GetWindow()));
    EXPECT_EQ(shot.At(301, 300), 0x000000u);
    EXPECT_EQ(control.GetProgressText(), "Initializing...");
    // A new layout while busy keeps the windows hidden.
    control.SetLayout(1);
    EXPECT_FALSE(IsWindowVisible(control.GetAxialWindow()->GetWindow()));
}

} // namespace
