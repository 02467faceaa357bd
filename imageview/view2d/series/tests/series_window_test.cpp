/*
 * Tests of the series window, each built on the fixture's `series`, its object `maker`, the
 * callback `log` and helpers such as AddAll, Shown, Numbers, Click and Resize. A test makes DICOM
 * objects with `maker` and adds them to the series. It then drives the window with direct calls or
 * with messages sent through SendMessageW or SendMouse. Sent messages are handled before the call
 * returns, so each expectation sees the state the handler left behind. The tests cover ordering,
 * paging by call, wheel and thumb, grid geometry, file-list selection, listener callbacks, shared
 * presentation state, palettes, graphics, painting and the clipboard. As the expectations read it,
 * Shown gives one instance number per grid cell, with 0 for an empty cell.
 */
#include "SeriesFixture.h"

#include <GXGraphicMgr.h>
#include <IGXDcmSeries.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <thread>

namespace {

using Ints = std::vector<int>;
using Flags = std::vector<bool>;

TEST_F(SeriesWindowTest, ImagesStandInInstanceNumberOrderWithoutDuplicates)
{
    // `three` is kept so it can be added a second time below; the first argument of Make is the
    // instance number the series sorts on, whatever the order of adding.
    IGXDcmObject* three = maker.Make(3, "a");
    AddAll({three, maker.Make(1, "b"), maker.Make(2, "c")});
    EXPECT_EQ(Numbers(), (Ints{1, 2, 3}));

    // Equal numbers keep their arrival order.
    IGXDcmObject* firstFive = maker.Make(5, "d");
    IGXDcmObject* secondFive = maker.Make(5, "e");
    AddAll({firstFive, secondFive});
    // The two fives come after 1, 2 and 3, so they sit at indexes 3 and 4 in the order they were
    // added.
    EXPECT_EQ(series.GetImageObject(3)->GetDcmObject(), firstFive);
    EXPECT_EQ(series.GetImageObject(4)->GetDcmObject(), secondFive);

    // Adding an object already in the series, or a null object, returns null and leaves the count
    // at five.
    EXPECT_EQ(series.AddDcmObject(three), nullptr);
    EXPECT_EQ(series.AddDcmObject(nullptr), nullptr);
    EXPECT_EQ(series.GetImageObjectCount(), 5);
}

TEST_F(SeriesWindowTest, AMultiFrameObjectGivesOneImagePerFrame)
{
    // The fourth argument asks for three frames; AddDcmObject returns the image object of the last
    // frame, which is index 2.
    GXImageObject* last = series.AddDcmObject(maker.Make(1, "a", "1", 3));
    ASSERT_EQ(series.GetImageObjectCount(), 3);
    EXPECT_EQ(last, series.GetImageObject(2));
}

TEST_F(SeriesWindowTest, PagesThroughFiveImagesInATwoByTwoGrid)
{
    // A 2 x 2 grid shows four images a page, so five images need two pages (4 + 1), which the
    // scrollbar counts.
    ASSERT_TRUE(series.SetLayout(2, 2));
    AddAll(maker.MakeSeries(5));
    EXPECT_EQ(series.GetScrollbar().GetCount(), 2);
    EXPECT_EQ(Shown(), (Ints{1, 2, 3, 4}));

    // The last page starts at index 4, so image 5 fills the first cell and the other three cells
    // stay empty.
    series.LastPage();
    EXPECT_EQ(Shown(), (Ints{5, 0, 0, 0}));
    EXPECT_EQ(series.GetScrollbar().GetPosition(), 1);
    // Paging past the last page stays on it rather than wrapping round.
    series.NextPage();
    EXPECT_EQ(Shown(), (Ints{5, 0, 0, 0}));
    series.PreviousPage();
    EXPECT_EQ(Shown(), (Ints{1, 2, 3, 4}));
    series.NextPage();
    series.FirstPage();
    EXPECT_EQ(Shown(), (Ints{1, 2, 3, 4}));

    // The wheel pages, over the series window and over an image window that no plug-in
    // takes it from.
    SendMessageW(series.GetHWND(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    // A negative delta pages forward and a positive one pages back.
    EXPECT_EQ(Shown(), (Ints{5, 0, 0, 0}));
    SendMessageW(ImageWindow(0), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(Shown(), (Ints{1, 2, 3, 4}));
}

// A thumb drag worked out from the bar alone: the thumb is bar / pages high but at least 32
// pixels, and each page moves it (bar - thumb) / (pages - 1) pixels further down.
struct ThumbTravel
{
    // For a 300-pixel bar and 20 pages, 300 / 20 = 15 is below the floor, so the thumb is 32 high.
    int thumbHeight;
    // Same example: (300 - 32) / 19 gives about 14.1 pixels a page; with 2 pages it is (300 - 150)
    // / 1 = 150.
    double perPage;

    // With one page the divisor pages - 1 would be zero, so the test only uses two pages or more.
    ThumbTravel(int bar, int pages)
        : thumbHeight(std::max(bar / pages, 32)), perPage(double(bar - thumbHeight) / (pages - 1))
    {
    }
    // The lowest top the thumb can reach, 268 for a 32-pixel thumb on a 300-pixel bar.
    int Bottom(int bar) const { return bar - thumbHeight; }
    // The page whose thumb top lies nearest to top.
    int PageAt(int top) const { return int(std::floor(top / perPage + 0.5)); }
};

// Sweeps the pointer down past the bar and back up past its top, and checks at every step that
// thumb, page and first image agree with the arithmetic in ThumbTravel.
TEST_F(SeriesWindowTest, DraggingTheThumbPagesInProportionToThePointersTravel)
{
    struct Grid
    {
        int rows, columns;
    };
    HWND bar = series.GetScrollbar().GetWindow();
    RECT client{};
    GetClientRect(bar, &client);
    const int barHeight = client.bottom;
    // All of ThumbTravel's expectations are worked out for this bar height.
    ASSERT_EQ(barHeight, 300);
    int made = 0;
    for (const Grid grid : {Grid{1, 1}, Grid{2, 2}}) {
        ASSERT_TRUE(series.SetLayout(grid.rows, grid.columns));
        const int perPage = grid.rows * grid.columns;
        for (int pages : {2, 5, 20, 100}) {
            SCOPED_TRACE(std::to_string(grid.rows) + " x " + std::to_string(grid.columns) + ", " +
                         std::to_string(pages) + " pages");
            series.Clear();
            // One image on the last page.
            const int images = (pages - 1) * perPage + 1;
            // A single multi-frame object supplies all the images; `++made` gives every round a
            // new second argument to Make after Clear.
            ASSERT_NE(series.AddDcmObject(maker.Make(1, std::to_string(++made), "1", images)), nullptr);
            ASSERT_EQ(series.GetScrollbar().GetCount(), pages);
            const ThumbTravel travel(barHeight, pages);
            // Before the drag the thumb sits at the top, so its bottom equals its height.
            ASSERT_EQ(series.GetScrollbar().GetThumbRect().bottom, travel.thumbHeight);

            // Grabbed in its middle, then 4-pixel moves down past the bar's end and back up past its top.
            const int grab = travel.thumbHeight / 2;
            std::vector<int> pointer;
            // The 40 pixels beyond each end check that the thumb clamps instead of running off the
            // bar.
            for (int y = grab; y <= barHeight + 40; y += 4)
                pointer.push_back(y);
            for (int y = barHeight + 40; y >= -40; y -= 4)
                pointer.push_back(y);
            // The press and every move use x = 8, inside the bar's width.
            SendMouse(bar, WM_LBUTTONDOWN, 8, grab, MK_LBUTTON);
            std::set<int> visited;
            for (int y : pointer) {
                SendMouse(bar, WM_MOUSEMOVE, 8, y, MK_LBUTTON);
                // The expected thumb top is the pointer less the grab offset, kept between 0 and
                // the bar less the thumb.
                const int top = std::clamp(y - grab, 0, travel.Bottom(barHeight));
                // With 2 pages (150 pixels a page), top 74 rounds to page 0 and top 75 rounds to
                // page 1.
                const int page = travel.PageAt(top);
                // The page actually shown is recorded before the check, so a step that fails still
                // counts as visited.
                visited.insert(series.GetPageStart() / perPage);
                const RECT thumb = series.GetScrollbar().GetThumbRect();
                // The thumb, the page start and the first image window's image must all match; the
                // loop stops at the first mismatch so one fault gives one message.
                if (thumb.top != top || series.GetPageStart() != page * perPage ||
                    series.GetImageWindow(0)->GetImageObject() != series.GetImageObject(page * perPage)) {
                    ADD_FAILURE() << "pointer at " << y << ": thumb top " << thumb.top << " for " << top
                                  << ", page start " << series.GetPageStart() << " for " << page * perPage;
                    break;
                }
            }
            // The release is above the bar, where the upward sweep ended, so the view stays on the
            // first page.
            SendMouse(bar, WM_LBUTTONUP, 8, -40, 0);
            EXPECT_EQ(series.GetPageStart(), 0);
            EXPECT_EQ(series.GetScrollbar().GetThumbRect().top, 0);
            // Every page comes by when a page is more than a move long.
            if (travel.perPage > 4) {
                EXPECT_EQ(int(visited.size()), pages);
            }
            // The downward sweep goes past the bar's end, so the last page is always reached.
            EXPECT_EQ(*visited.rbegin(), pages - 1);
        }
    }
}

TEST_F(SeriesWindowTest, ImagesSortedInBeforeThePageMoveTheView)
{
    ASSERT_TRUE(series.SetLayout(2, 2));
    AddAll({maker.Make(10, "a"), maker.Make(20, "b"), maker.Make(30, "c"), maker.Make(40, "d"),
            maker.Make(50, "e")});
    series.LastPage();
    // The new image 5 sorts in at index 0 and pushes the others up one place; the page start stays
    // at 4, so cells now show indexes 4 and 5, which are 40 and 50.
    series.AddDcmObject(maker.Make(5, "f"));
    EXPECT_EQ(series.GetPageStart(), 4);
    EXPECT_EQ(Shown(), (Ints{40, 50, 0, 0}));
}

TEST_F(SeriesWindowTest, TheScrollbarFollowsEveryNewContent)
{
    ASSERT_TRUE(series.SetLayout(2, 2));
    // Eight images in a 2 x 2 grid give two pages, so the last page is position 1.
    AddAll(maker.MakeSeries(8, "1"));
    series.LastPage();
    ASSERT_EQ(series.GetScrollbar().GetPosition(), 1);

    // Another series of as many pages starts on its first page, with the thumb there too.
    maker.MakeSeries(8, "2");
    // The second series is looked up in the maker's data center by its series instance UID.
    ASSERT_TRUE(series.SetSeries(maker.DataCenter()->FindSeries("1.2.826.0.1.3680043.9.7433.1.1.2")));
    EXPECT_EQ(Shown(), (Ints{1, 2, 3, 4}));
    EXPECT_EQ(series.GetScrollbar().GetPosition(), 0);
    EXPECT_EQ(series.GetScrollbar().GetCount(), 2);

    series.LastPage();
    // Clear runs while the last page is showing, so the checks below prove the position returns to
    // 0 and is not left stale.
    series.Clear();
    EXPECT_TRUE(series.IsEmpty());
    EXPECT_EQ(series.GetScrollbar().GetPosition(), 0);
    EXPECT_EQ(series.GetScrollbar().GetCount(), 0);
    EXPECT_EQ(Shown(), (Ints{0, 0, 0, 0}));
}

TEST_F(SeriesWindowTest, SetSeriesReplacesTheContents)
{
    AddAll(maker.MakeSeries(2, "1"));
    maker.MakeSeries(3, "2");
    IGXDcmSeries* other = maker.DataCenter()->FindSeries("1.2.826.0.1.3680043.9.7433.1.1.2");
    ASSERT_TRUE(series.SetSeries(other));
    EXPECT_EQ(series.GetImageObjectCount(), 3);
    EXPECT_EQ(series.GetImageObject(0)->GetDcmObject(), other->GetObjectAt(0));
    // A null series is refused, yet the window is still emptied, as the next check shows.
    EXPECT_FALSE(series.SetSeries(nullptr));
    EXPECT_TRUE(series.IsEmpty());
}

TEST_F(SeriesWindowTest, GridCellsFollowTheImageAreaLessTheScrollbar)
{
    ASSERT_TRUE(series.SetLayout(3, 3));
    // The image area is 302 pixels wide; two 1-pixel separators leave 300, so each column is 100
    // wide and columns start at 0, 101 and 202.
    Resize(302 + kScrollbarWidth, 302);
    std::vector<int> lefts, widths;
    for (int column = 0; column < 3; ++column) {
        RECT rect{};
        GetWindowRect(ImageWindow(column), &rect);
        MapWindowPoints(HWND_DESKTOP, series.GetHWND(), reinterpret_cast<POINT*>(&rect), 2);
        lefts.push_back(rect.left);
        widths.push_back(rect.right - rect.left);
    }
    EXPECT_EQ(lefts, (Ints{0, 101, 202}));
    EXPECT_EQ(widths, (Ints{100, 100, 100}));
    ASSERT_EQ(series.GetSeparators().size(), 4u);
    // The first two separators lie in the pixel just after the first and second columns.
    EXPECT_EQ(series.GetSeparators()[0].x1, 100);
    EXPECT_EQ(series.GetSeparators()[1].x1, 201);

    // (304 - 2) / 3 is 100 with remainder 2, and the whole remainder goes to the last column,
    // making it 102.
    Resize(304 + kScrollbarWidth, 302);
    RECT rect{};
    GetWindowRect(ImageWindow(2), &rect);
    EXPECT_EQ(rect.right - rect.left, 102);

    // Without the scrollbar the grid takes all 321 pixels: (321 - 2) / 3 = 106, remainder 1.
    series.ShowScrollbar(false);
    GetWindowRect(ImageWindow(2), &rect);
    EXPECT_EQ(rect.right - rect.left, 107);
    EXPECT_FALSE(IsWindowVisible(series.GetScrollbar().GetWindow()));
}

TEST_F(SeriesWindowTest, RefusesAGridBelowOneByOne)
{
    EXPECT_FALSE(series.SetLayout(0, 3));
    EXPECT_FALSE(series.SetLayout(2, 0));
    // A refused layout keeps the single default image window.
    EXPECT_EQ(series.GetImageWindowCount(), 1);
    HWND first = ImageWindow(0);
    EXPECT_TRUE(series.SetLayout(1, 1));
    // Setting the current layout again keeps the existing image window instead of making a new
    // one.
    EXPECT_EQ(ImageWindow(0), first);
}

TEST_F(SeriesWindowTest, ClicksSelectLikeAFileList)
{
    ASSERT_TRUE(series.SetLayout(2, 3));
    AddAll(maker.MakeSeries(6));
    series.RegisterCallback(&log);

    // A plain press selects the image and the series window, and the listener hears one
    // "selected".
    Click(0, WM_LBUTTONDOWN);
    EXPECT_TRUE(series.IsSelected());
    EXPECT_EQ(log.events, std::vector<std::string>{"selected"});
    // Shift extends the selection from the anchor at image 0 to image 3.
    Click(3, WM_LBUTTONDOWN, MK_SHIFT);
    EXPECT_EQ(Selection(), (Flags{true, true, true, true, false, false}));
    // Control adds image 5 alone, without touching the range.
    Click(5, WM_LBUTTONDOWN, MK_CONTROL);
    EXPECT_EQ(Selection(), (Flags{true, true, true, true, false, true}));
    // A right press on a selected image keeps the selection for the context menu.
    Click(1, WM_RBUTTONDOWN);
    EXPECT_EQ(Selection(), (Flags{true, true, true, true, false, true}));
    // A middle press on an unselected image replaces the whole selection with that image.
    Click(4, WM_MBUTTONDOWN);
    EXPECT_EQ(Selection(), (Flags{false, false, false, false, true, false}));
    Click(2, WM_LBUTTONDOWN);
    EXPECT_EQ(Selection(), (Flags{false, false, true, false, false, false}));
    // The selected image objects are returned in an array holding only the image at index 2.
    GXArray<IGXImageObject*> selected = series.GetSelectedImageObjects();
    ASSERT_EQ(selected.GetLength(), 1);
    EXPECT_EQ(selected.GetValue(0), series.GetImageObject(2));

    // Deselecting the series window clears every image's selection and reports "deselected".
    series.SetSelected(false);
    EXPECT_EQ(Selection(), (Flags(6, false)));
    EXPECT_EQ(log.events.back(), "deselected");
}

TEST_F(SeriesWindowTest, AContextMenuReachesTheListenersWithItsImageWindow)
{
    AddAll(maker.MakeSeries(1));
    series.RegisterCallback(&log);
    // wParam carries the window the menu is for and lParam a screen position, as in a real
    // context-menu message.
    SendMessageW(ImageWindow(0), WM_CONTEXTMENU, WPARAM(ImageWindow(0)), MAKELPARAM(10, 10));
    EXPECT_EQ(log.events, std::vector<std::string>{"message " + std::to_string(WM_CONTEXTMENU)});
    // The listener receives the image window the menu came from.
    EXPECT_EQ(log.menuWindow, series.GetImageWindow(0));
}

TEST_F(SeriesWindowTest, TheFirstImageWindowReportsItsNewImage)
{
    ASSERT_TRUE(series.SetLayout(1, 2));
    series.RegisterCallback(&log);
    AddAll(maker.MakeSeries(3));
    series.NextPage();
    series.Clear();
    // Only the first image window reports: image 1 once the images are added, image 3 after
    // NextPage (page two starts at index 2), and 0 after Clear.
    EXPECT_EQ(log.events, (std::vector<std::string>{"current 1", "current 3", "current 0"}));
}

TEST_F(SeriesWindowTest, WindowZoomAndPanFollowOneImageButRotationDoesNot)
{
    ASSERT_TRUE(series.SetLayout(1, 2));
    AddAll(maker.MakeSeries(3)); // the third image is not shown
    IGXImageObject* first = series.GetImageObject(0);
    // The window centre comes first and the width second, as the checks on `state` show.
    first->WW(100, 400);
    first->Zoom(2.5f);
    first->Pan(0.25f, -0.5f);
    first->Rotate(false);
    // Images 1 and 2, including the third one that is not shown, take window, zoom and pan from
    // the first image, but they keep an unturned matrix.
    for (int i = 1; i < 3; ++i) {
        const GXImagePresentationState& state = series.GetImageObject(i)->GetImagePresentationState();
        EXPECT_EQ(state.windowCentre, 100);
        EXPECT_EQ(state.windowWidth, 400);
        EXPECT_EQ(state.zoom, 2.5f);
        EXPECT_EQ(state.panX, 0.25f);
        EXPECT_EQ(state.panY, -0.5f);
        EXPECT_EQ(state.matrix.m[0][1], 0.0f) << "image " << i << " turned with the first";
    }
    EXPECT_NE(first->GetImagePresentationState().matrix.m[0][1], 0.0f);

    // A drag with the right button (window and level) in the second window reaches the others.
    Drag(ImageWindow(1), WM_RBUTTONDOWN, {{20, 20}, {40, 10}});
    const double width = series.GetImageObject(1)->GetImagePresentationState().windowWidth;
    EXPECT_NE(width, 400);
    EXPECT_EQ(series.GetImageObject(0)->GetImagePresentationState().windowWidth, width);
    EXPECT_EQ(series.GetImageObject(2)->GetImagePresentationState().windowWidth, width);
}

TEST_F(SeriesWindowTest, AdjustmentsReachEveryImageShownOrNot)
{
    AddAll(maker.MakeSeries(3));
    // Series-level adjustments go to all three image objects, even though the default
    // single-window grid shows only one.
    series.Rotate(true);
    series.Inverse();
    for (int i = 0; i < 3; ++i) {
        const GXImagePresentationState& state = series.GetImageObject(i)->GetImagePresentationState();
        EXPECT_TRUE(state.inverse);
        EXPECT_NE(state.matrix.m[0][1], 0.0f);
    }
    // ResetTransfer clears the rotation again, here checked on the image that is not shown.
    series.ResetTransfer();
    EXPECT_EQ(series.GetImageObject(2)->GetImagePresentationState().matrix.m[0][1], 0.0f);
}

TEST_F(SeriesWindowTest, PalettesByNameMustBeKnown)
{
    AddAll(maker.MakeSeries(2));
    // The palette name is stored exactly as it was given.
    EXPECT_TRUE(series.SetColorPalette("kyHotIRon"));
    for (int i = 0; i < 2; ++i)
        EXPECT_STREQ(series.GetImageObject(i)->GetImagePresentationState().paletteName.c_str(), "kyHotIRon");
    // An unknown name or a null one is refused and leaves the stored palette as it was.
    EXPECT_FALSE(series.SetColorPalette("NoSuchPalette"));
    EXPECT_FALSE(series.SetColorPalette(nullptr));
    EXPECT_STREQ(series.GetImageObject(1)->GetImagePresentationState().paletteName.c_str(), "kyHotIRon");
    // The enum overload stores the palette's name, "kyPET".
    series.SetColorPalette(GXPalettePET);
    EXPECT_STREQ(series.GetImageObject(1)->GetImagePresentationState().paletteName.c_str(), "kyPET");
}

TEST_F(SeriesWindowTest, SettingsReachImageWindowsMadeLater)
{
    // These settings are made before SetLayout, and the four windows it creates take them on.
    series.SetMouseMode2D(GXMousePan);
    series.HidePatientData(true);
    ASSERT_TRUE(series.SetLayout(2, 2));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(series.GetImageWindow(i)->GetMouseMode2D(), GXMousePan);
        EXPECT_TRUE(series.GetImageWindow(i)->IsHidePatientData());
    }
    EXPECT_EQ(series.GetMouseMode2D(), GXMousePan);
}

TEST_F(SeriesWindowTest, DeleteAllGraphicsEmptiesEveryImage)
{
    AddAll(maker.MakeSeries(2));
    // The test skips instead of failing when image objects have no graphic manager.
    if (!series.GetImageObject(0)->GetGraphicMgr())
        GTEST_SKIP() << "image objects carry no graphic manager yet";
    GXArray<GXPointF> points;
    points.Add(GXPointF{0, 0});
    points.Add(GXPointF{1, 1});
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(series.GetImageObject(i)->GetGraphicMgr()->AddGraphic("LENGTH", points, false));
    series.DeleteAllGraphics();
    EXPECT_EQ(series.GetImageObject(0)->GetGraphicMgr()->GetCount(), 0);
    EXPECT_EQ(series.GetImageObject(1)->GetGraphicMgr()->GetCount(), 0);
}

TEST_F(SeriesWindowTest, PaintsDashedSeparatorsBetweenTheImageWindows)
{
    ASSERT_TRUE(series.SetLayout(1, 2));
    Resize(201 + kScrollbarWidth, 100); // cells 100 wide, the separator at x = 100
    // The window and all its children are painted at once, so the captured pixels are current.
    RedrawWindow(series.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const Capture capture = CaptureClient(series.GetHWND());
    int dashes = 0, gaps = 0;
    for (int y = 0; y < 100; ++y) {
        // Column 100 is the separator between the two cells.
        const uint32_t pixel = capture.At(100, y);
        dashes += pixel == 0x503C28u;
        gaps += pixel == 0x000000u;
    }
    EXPECT_GT(dashes, 20);
    EXPECT_GT(gaps, 10);
    // Every pixel in the column is either a dash or a gap, and both appear often enough to show a
    // dashed line.
    EXPECT_EQ(dashes + gaps, 100);
}

TEST_F(SeriesWindowTest, CopiesItselfToTheClipboard)
{
    Resize(240, 130);
    // The bitmap on the clipboard has the window's own size, 240 x 130.
    ASSERT_TRUE(series.CopyToClipboard());
    ASSERT_TRUE(OpenClipboard(nullptr));
    HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    BITMAP info{};
    ASSERT_TRUE(bitmap && GetObjectW(bitmap, sizeof(info), &info));
    EXPECT_EQ(info.bmWidth, 240);
    EXPECT_EQ(info.bmHeight, 130);
    // The clipboard is closed so later tests can open it.
    CloseClipboard();
}

TEST_F(SeriesWindowTest, ReportsAClipboardItCannotOpen)
{
    // Another thread holds the clipboard open.
    HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The holder thread opens the clipboard, signals `opened`, and keeps the clipboard until
    // `release` is set.
    std::thread holder([&] {
        OpenClipboard(nullptr);
        SetEvent(opened);
        WaitForSingleObject(release, INFINITE);
        CloseClipboard();
    });
    // Waiting for `opened` makes sure the clipboard is already held when CopyToClipboard tries to
    // open it.
    WaitForSingleObject(opened, INFINITE);
    EXPECT_FALSE(series.CopyToClipboard());
    // The holder is released before the join; joining first would wait forever.
    SetEvent(release);
    holder.join();
    CloseHandle(opened);
    CloseHandle(release);
}

} // namespace
