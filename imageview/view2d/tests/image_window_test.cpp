/*
 * Tests GXImageWindow as a real child window inside a shown TestHost, with mouse and key input
 * sent as messages and pixels read back from the screen. The fixture loads a generated two-halves
 * image, creates the window at zero size, then moves it to (10, 10) at 300 x 200, and registers a
 * window listener and a host listener. The tests cover class and styles, the default buttons and
 * mouse modes, painting and borders, change events, drag tools and lost releases, cursors,
 * foreground text and coordinate mapping. A test that loads its own image holds an ImageTakenOff,
 * so the window drops that image before the image is destroyed.
 */
#include "FakePlugins.h"
#include "GXImageWindow.h"
#include "GXPluginMgr.h"
#include "ImageFiles.h"
#include "TestHost.h"
#include "resources/ImagoraCursors.h"
#include "view2d/ForegroundText.h"
#include "view2d/ImagoraModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Records, in order, every message the window reports and every image it reports as changed.
struct WindowListener : IGXImageWindowCallback
{
    std::vector<UINT> messages;
    std::vector<IGXImageObject*> changes;
    void OnImageWindowMessageEvent(GXImageWindow*, UINT msg, WPARAM, LPARAM) override
    {
        messages.push_back(msg);
    }
    void OnImageObjectChangedEvent(GXImageWindow*, IGXImageObject* image) override
    {
        changes.push_back(image);
    }
    bool Heard(UINT msg) const { return std::find(messages.begin(), messages.end(), msg) != messages.end(); }
};

// Receives changes through the plugin-host callback, so tests can check that it sees the same
// sequence as the window listener.
struct HostListener : IPluginHostCallback
{
    std::vector<IGXImageObject*> changes;
    void OnImageObjectChangedEvent(IGXImageObject* image) override { changes.push_back(image); }
};

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGreyBorder = 0x505050;
constexpr uint32_t kSelectedBorder = 0x02B076;

// Compares each of the three 8-bit channels on its own within the tolerance. It is used for
// colours blended over a background, where exact values can differ by a step or two.
bool Near(uint32_t a, uint32_t b, int tolerance = 3)
{
    for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
            tolerance)
            return false;
    }
    return true;
}

// Takes a test's own image off the window when the test ends, before the image goes: a
// window must not outlive the image it shows.
struct ImageTakenOff
{
    GXImageWindow& window;
    // Callers declare this after the image it guards, so it is destroyed first and the window no
    // longer points at the image when the image goes.
    ~ImageTakenOff() { window.SetImageObject(nullptr, 0); }
};

// A window at (10, 10) of 300 x 200 in a shown host, placed with MoveWindow as
// its series window would.
class ImageWindowTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Left half white, right half black under the image's own window.
        halves = LoadGenerated(HalvesImage(1000, -1000, "0", "100"), "halves");
        ASSERT_NE(halves, nullptr);
        // The window is created at zero size and only then given its place.
        ASSERT_NE(window.Create(host.hwnd(), 0, 0, 0, 0), nullptr);
        window.MoveWindow(10, 10, 300, 200);
        // Both listeners are registered before any test body runs, so their lists hold only events
        // from that test.
        window.RegisterCallback(&listener);
        window.RegisterHostCallback(&hostListener);
    }

    const GXImagePresentationState& State() { return halves->image.GetImagePresentationState(); }
    HWND hwnd() { return window.GetWindow(); }

    TestHost host;
    std::unique_ptr<LoadedImage> halves;
    WindowListener listener;
    HostListener hostListener;
    // Members are destroyed in reverse order: the window first, then the listeners and the image
    // it showed, and the host's window last, after its child.
    GXImageWindow window;
};

} // namespace

TEST_F(ImageWindowTest, ItIsAChildWindowOfItsOwnClass)
{
    wchar_t name[64] = {};
    GetClassNameW(hwnd(), name, 64);
    EXPECT_STREQ(name, L"ImageWindowClass");
    GetWindowTextW(hwnd(), name, 64);
    EXPECT_STREQ(name, L"ImageWindowWnd");
    EXPECT_EQ(GetClassLongPtrW(hwnd(), GCL_STYLE),
              static_cast<ULONG_PTR>(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS));
    // Only the high word, which holds the general window styles, is compared.
    EXPECT_EQ(static_cast<unsigned long>(GetWindowLongW(hwnd(), GWL_STYLE)) & 0xFFFF0000ul,
              static_cast<unsigned long>(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN));
    EXPECT_EQ(window.GetHWND(), hwnd());
    // The window answers as its own host window.
    EXPECT_EQ(window.GetHostWnd(), hwnd());
    EXPECT_EQ(window.GetImageWnd(), static_cast<IGXImageWnd*>(&window));
}

TEST_F(ImageWindowTest, TheRightButtonDrivesWindowLevelAndTheMiddleButtonZoomTheLeftNothing)
{
    GXPluginMgr* plugins = window.GetPluginMgr();
    EXPECT_STREQ(plugins->GetRButtonPlugin(), "WW");
    EXPECT_STREQ(plugins->GetMButtonPlugin(), "ZOOM");
    EXPECT_EQ(plugins->GetLButtonPlugin(), nullptr);
    // With no left-button plugin, the mode reads back as none.
    EXPECT_EQ(window.GetMouseMode2D(), GXMouseNone);
    std::vector<std::string> order;
    for (int i = 0; i < plugins->GetPluginCount(); ++i)
        order.push_back(plugins->GetPluginAt(i)->GetName());
    // The plugins are kept in the order they were added.
    EXPECT_EQ(order, (std::vector<std::string>{"OVERLAY", "OVERINFO", "ORIENT", "WW", "ZOOM", "PAN",
                                               "GRAPHICS", "VALUE", "LOC", "RULER"}));
}

TEST_F(ImageWindowTest, MouseModesReadBackOnlyForWindowLevelZoomAndPan)
{
    struct Case
    {
        GXMouseMode2D set;
        GXMouseMode2D read;
    };
    // Only window-level, zoom and pan read back as set. Any other mode, including an unknown value
    // such as 42, reads back as none.
    for (const Case& c :
         {Case{GXMouseWindowLevel, GXMouseWindowLevel}, Case{GXMouseZoom, GXMouseZoom},
          Case{GXMousePan, GXMousePan}, Case{GXMouseValue, GXMouseNone}, Case{GXMouseEllipse, GXMouseNone},
          Case{static_cast<GXMouseMode2D>(42), GXMouseNone}, Case{GXMouseNone, GXMouseNone}}) {
        window.SetMouseMode2D(c.set);
        EXPECT_EQ(window.GetMouseMode2D(), c.read) << "mode " << c.set;
    }
    // Choosing the left plugin by name gives the same mode that SetMouseMode2D would.
    window.SetMouseLeft("PAN");
    EXPECT_EQ(window.GetMouseMode2D(), GXMousePan);
}

TEST_F(ImageWindowTest, PaintingDrawsTheImageInsideABorderOnBlack)
{
    window.SetImageObject(&halves->image, 0);
    const Capture capture = CaptureClient(hwnd());
    ASSERT_EQ(capture.width, 300);
    // A 64 x 64 image fits the 298 x 198 inner area as 198 x 198, centred.
    EXPECT_EQ(capture.At(100, 100), kWhite);
    // The image spans x 51 to 248 inside the inner area, so x 100 lies in its left half and x 200
    // in its right half.
    EXPECT_EQ(capture.At(200, 100), kBlack);
    EXPECT_EQ(capture.At(20, 100), kBlack) << "background left of the image";
    // The border is one pixel wide: the corners and the left edge are grey, and (1, 1) is already
    // background.
    EXPECT_EQ(capture.At(0, 0), kGreyBorder);
    EXPECT_EQ(capture.At(299, 199), kGreyBorder);
    EXPECT_EQ(capture.At(0, 120), kGreyBorder);
    EXPECT_EQ(capture.At(1, 1), kBlack);
}

TEST_F(ImageWindowTest, WithoutAnImageOnlyTheBackgroundAndBorderAreDrawn)
{
    // A paint is asked for because no image was ever set.
    window.UpdateWindow();
    const Capture capture = CaptureClient(hwnd());
    EXPECT_EQ(capture.At(100, 100), kBlack);
    EXPECT_EQ(capture.At(0, 0), kGreyBorder);
}

TEST_F(ImageWindowTest, ASelectedImageGetsTheSelectionBorderWhileTheFlagIsOn)
{
    window.SetImageObject(&halves->image, 0);
    halves->image.SetSelected(true);
    // With the flag off, a selected image still gets the grey border.
    window.ShowSelectedBorder(false);
    EXPECT_EQ(CaptureClient(hwnd()).At(0, 0), kGreyBorder);
    window.ShowSelectedBorder(true); // repaints by itself
    const Capture capture = CaptureClient(hwnd());
    EXPECT_EQ(capture.At(0, 0), kSelectedBorder);
    // The selection colour covers the bottom and right edges as well.
    EXPECT_EQ(capture.At(150, 199), kSelectedBorder);
    EXPECT_EQ(capture.At(299, 50), kSelectedBorder);
    // Clearing the selection alone, with no call on the window, brings back the grey border.
    halves->image.SetSelected(false);
    EXPECT_EQ(CaptureClient(hwnd()).At(0, 0), kGreyBorder);
}

TEST_F(ImageWindowTest, AnotherImageRaisesBothChangeEventsAndRepaintsTheSameOneOnlyKeepsTheIndex)
{
    std::vector<std::string> log;
    window.GetPluginMgr()->AddPlugin(new FakePlugin("SPY", &log));
    auto other = LoadImage(PydicomFile("CT_small.dcm"));
    ASSERT_NE(other, nullptr);

    window.SetImageObject(&halves->image, 3);
    EXPECT_EQ(listener.changes, (std::vector<IGXImageObject*>{&halves->image}));
    EXPECT_EQ(hostListener.changes, (std::vector<IGXImageObject*>{&halves->image}));
    EXPECT_EQ(window.GetImageObjectIndex(), 3);
    // Showing a new image draws the plugins once.
    EXPECT_EQ(std::count(log.begin(), log.end(), "SPY:draw"), 1);

    log.clear();
    // The same image with a new index raises no event and draws nothing, but the index is still
    // kept.
    window.SetImageObject(&halves->image, 5);
    EXPECT_EQ(listener.changes.size(), 1u);
    EXPECT_EQ(hostListener.changes.size(), 1u);
    EXPECT_EQ(window.GetImageObjectIndex(), 5);
    EXPECT_TRUE(log.empty());

    window.SetImageObject(&other->image, 1);
    // Taking the image off counts as a change and is reported as a null image.
    window.SetImageObject(nullptr, 0);
    EXPECT_EQ(listener.changes, (std::vector<IGXImageObject*>{&halves->image, &other->image, nullptr}));
    EXPECT_EQ(hostListener.changes, listener.changes);
    EXPECT_EQ(window.GetImageObject(), nullptr);
    EXPECT_EQ(window.GetDataObject(), nullptr);
}

TEST_F(ImageWindowTest, ListenersAreKeptOnceAndRemoved)
{
    // Registering a listener a second time, or registering null, adds nothing: each count stays at
    // one.
    window.RegisterCallback(&listener);
    window.RegisterCallback(nullptr);
    window.RegisterHostCallback(&hostListener);
    window.SetImageObject(&halves->image, 0);
    EXPECT_EQ(listener.changes.size(), 1u);
    EXPECT_EQ(hostListener.changes.size(), 1u);
    // After unregistering, the listeners hear nothing more.
    window.UnRegisterCallback(&listener);
    window.UnRegisterHostCallback(&hostListener);
    window.SetImageObject(nullptr, 0);
    EXPECT_EQ(listener.changes.size(), 1u);
    EXPECT_EQ(hostListener.changes.size(), 1u);
}

TEST_F(ImageWindowTest, AChangeOfTheShownImageRepaintsTheWindow)
{
    window.SetImageObject(&halves->image, 0);
    ASSERT_EQ(CaptureClient(hwnd()).At(100, 100), kWhite);
    // The pixel is read straight from the window's DC, with no pump and no paint call.
    halves->image.Inverse();
    // No paint was asked for: the image's event repainted at once.
    HDC dc = GetDC(hwnd());
    const COLORREF shown = GetPixel(dc, 100, 100);
    ReleaseDC(hwnd(), dc);
    EXPECT_EQ(shown, RGB(0, 0, 0));
}

TEST_F(ImageWindowTest, RightDragChangesWindowAndLevelBeyondATwoPixelDeadZone)
{
    auto wide = LoadGenerated(HalvesImage(100, 200, "40", "4000", "0.5"), "wide");
    ASSERT_NE(wide, nullptr);
    // Declared after the image, so it runs first when the test ends.
    const ImageTakenOff takenOff{window};
    window.SetImageObject(&wide->image, 0);
    const GXImagePresentationState& state = wide->image.GetImagePresentationState();
    ASSERT_DOUBLE_EQ(state.windowWidth, 4000);

    // One step is trunc(width / 800) x slope = 5 x 0.5 = 2.5 per pixel.
    SendMouse(hwnd(), WM_RBUTTONDOWN, 100, 100, MK_RBUTTON);
    // (102, 98) is within 2 pixels of the press point on both axes.
    SendMouse(hwnd(), WM_MOUSEMOVE, 102, 98, MK_RBUTTON);
    EXPECT_DOUBLE_EQ(state.windowWidth, 4000) << "within the dead zone";
    EXPECT_DOUBLE_EQ(state.windowCentre, 40);
    // One pixel right adds one step of 2.5.
    SendMouse(hwnd(), WM_MOUSEMOVE, 103, 98, MK_RBUTTON);
    EXPECT_DOUBLE_EQ(state.windowWidth, 4002.5) << "one pixel right of the last point";
    // Four pixels up raise the centre by 4 x 2.5 = 10.
    SendMouse(hwnd(), WM_MOUSEMOVE, 103, 94, MK_RBUTTON);
    EXPECT_DOUBLE_EQ(state.windowCentre, 50) << "four pixels up";
    // (101, 101) is back within the press point's dead zone, so nothing changes, even though it is
    // far from (103, 94).
    SendMouse(hwnd(), WM_MOUSEMOVE, 101, 101, MK_RBUTTON);
    EXPECT_DOUBLE_EQ(state.windowCentre, 50) << "back within the dead zone";
    EXPECT_DOUBLE_EQ(state.windowWidth, 4002.5);
    // Out again: the whole move since the last message counts.
    SendMouse(hwnd(), WM_MOUSEMOVE, 100, 104, MK_RBUTTON);
    // The move is measured from (101, 101): dx -1 takes 2.5 off the width, and dy +3 lowers the
    // centre by 7.5 to 42.5.
    EXPECT_DOUBLE_EQ(state.windowWidth, 4000);
    EXPECT_DOUBLE_EQ(state.windowCentre, 42.5);
    SendMouse(hwnd(), WM_RBUTTONUP, 100, 104);
    // No button flag is sent after the release.
    SendMouse(hwnd(), WM_MOUSEMOVE, 150, 150);
    EXPECT_DOUBLE_EQ(state.windowWidth, 4000) << "moves after the release change nothing";
}

TEST_F(ImageWindowTest, MiddleDragZoomsByTheWindowsHeight)
{
    window.SetImageObject(&halves->image, 0);
    // The zoom adds dy over the window's height of 200: 1 + 100 / 200 = 1.5. The next drag of -650
    // would go below zero and stops at 0.1.
    Drag(hwnd(), WM_MBUTTONDOWN, {{100, 50}, {100, 150}});
    EXPECT_FLOAT_EQ(State().zoom, 1.5f) << "half the window's height down";
    Drag(hwnd(), WM_MBUTTONDOWN, {{100, 150}, {100, -500}});
    EXPECT_FLOAT_EQ(State().zoom, 0.1f) << "far up: the smallest zoom";
}

TEST_F(ImageWindowTest, TheLeftButtonDoesNothingUntilAModeIsSetThenPanFollowsThePointer)
{
    window.SetImageObject(&halves->image, 0);
    // With no left mode set, the left drag changes neither the pan nor the zoom.
    Drag(hwnd(), WM_LBUTTONDOWN, {{50, 50}, {90, 70}});
    EXPECT_FLOAT_EQ(State().panX, 0.0f);
    EXPECT_FLOAT_EQ(State().zoom, 1.0f);

    window.SetMouseMode2D(GXMousePan);
    GXPointF centre{32, 32};
    GXPointF before, after;
    ASSERT_TRUE(window.ImageToWindowCoords(centre, before));
    // The whole drag is (20, -10), which gives a pan of 20 / 300 and -10 / 200. The image's centre
    // moves by the same number of pixels, within 1.
    Drag(hwnd(), WM_LBUTTONDOWN, {{50, 50}, {60, 45}, {70, 40}});
    EXPECT_FLOAT_EQ(State().panX, 20.0f / 300);
    EXPECT_FLOAT_EQ(State().panY, -10.0f / 200);
    ASSERT_TRUE(window.ImageToWindowCoords(centre, after));
    EXPECT_NEAR(after.x - before.x, 20, 1);
    EXPECT_NEAR(after.y - before.y, -10, 1);
}

TEST_F(ImageWindowTest, ThePanDragIsTheSameInAWindowFurtherRightAndDown)
{
    auto second = LoadGenerated(HalvesImage(1000, -1000, "0", "100"), "second");
    ASSERT_NE(second, nullptr);
    GXImageWindow lower;
    ASSERT_NE(lower.Create(host.hwnd(), 0, 0, 0, 0), nullptr);
    // A second window further right and down. The same drag gives the same pan in it, so the pan
    // depends only on client coordinates.
    lower.MoveWindow(320, 220, 300, 200);
    for (GXImageWindow* w : {&window, &lower})
        w->SetMouseMode2D(GXMousePan);
    window.SetImageObject(&halves->image, 0);
    lower.SetImageObject(&second->image, 0);

    Drag(hwnd(), WM_LBUTTONDOWN, {{50, 50}, {80, 90}});
    Drag(lower.GetWindow(), WM_LBUTTONDOWN, {{50, 50}, {80, 90}});
    const GXImagePresentationState& moved = second->image.GetImagePresentationState();
    EXPECT_FLOAT_EQ(moved.panX, State().panX);
    EXPECT_FLOAT_EQ(moved.panY, State().panY);
    EXPECT_FLOAT_EQ(moved.panX, 30.0f / 300);
}

TEST_F(ImageWindowTest, AShortRightClickOpensTheContextMenuALongerOneDoesNot)
{
    window.SetImageObject(&halves->image, 0);
    struct Case
    {
        int upX, upY;
        bool menu;
    };
    // A release within 2 pixels of the press reports WM_CONTEXTMENU to the listener. A release 3
    // pixels away, on either axis, does not.
    for (const Case& c :
         {Case{102, 98, true}, Case{100, 100, true}, Case{103, 100, false}, Case{100, 97, false}}) {
        listener.messages.clear();
        SendMouse(hwnd(), WM_RBUTTONDOWN, 100, 100, MK_RBUTTON);
        SendMouse(hwnd(), WM_RBUTTONUP, c.upX, c.upY);
        EXPECT_EQ(listener.Heard(WM_CONTEXTMENU), c.menu) << c.upX << "," << c.upY;
    }
}

TEST_F(ImageWindowTest, WithoutAnImageThePluginsHearNothingButTheListenersDo)
{
    std::vector<std::string> log;
    window.GetPluginMgr()->AddPlugin(new FakePlugin("SPY", &log, true));
    SendMouse(hwnd(), WM_MOUSEMOVE, 5, 5);
    SendMessageW(hwnd(), WM_KEYDOWN, VK_DELETE, 0);
    // With no image, the plugin logs nothing, while the listener still hears every message.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(listener.Heard(WM_MOUSEMOVE));
    EXPECT_TRUE(listener.Heard(WM_KEYDOWN));
    GXPointF point;
    // The coordinate conversions fail while no image is shown.
    EXPECT_FALSE(window.WindowToImageCoords(GXPointF{5, 5}, point));
    EXPECT_FALSE(window.ImageToScreenCoords(GXPointF{5, 5}, point));
}

TEST_F(ImageWindowTest, KeysAndTheWheelReachPluginsAndListenersFirst)
{
    std::vector<std::string> log;
    window.GetPluginMgr()->AddPlugin(new FakePlugin("SPY", &log, true));
    window.SetImageObject(&halves->image, 0);
    log.clear();
    SendMessageW(hwnd(), WM_KEYDOWN, VK_DELETE, 0);
    SendMessageW(hwnd(), WM_KEYDOWN, 'A', 0);
    SendMessageW(hwnd(), WM_SYSKEYDOWN, VK_F10, 0);
    SendMessageW(hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    // Log entries are the plugin's name and the message number: 256 is WM_KEYDOWN and 522 is
    // WM_MOUSEWHEEL. The plugins get Delete and F10, both as key-downs, and the wheel. The letter
    // key does not reach them.
    EXPECT_EQ(log, (std::vector<std::string>{"SPY:256", "SPY:256", "SPY:522"}))
        << "Delete and F10 as key-downs, no letter key";
    // The listener hears WM_KEYDOWN for Delete and for the letter key; F10 came as WM_SYSKEYDOWN.
    EXPECT_EQ(std::count(listener.messages.begin(), listener.messages.end(), UINT(WM_KEYDOWN)), 2);
}

TEST_F(ImageWindowTest, TheLeftToolsCursorShowsOverTheWindowAndTheRightToolsWhileItsButtonIsHeld)
{
    window.SetImageObject(&halves->image, 0);
    window.SetMouseMode2D(GXMousePan);
    // This sends WM_SETCURSOR as the system does while the pointer is over the client area.
    SendMessageW(hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadImagoraCursor(IDC_IMAGORA_PAN));
    // The right tool's cursor shows while its button is held. Each release brings back the left
    // tool's cursor.
    SendMouse(hwnd(), WM_RBUTTONDOWN, 10, 10, MK_RBUTTON);
    EXPECT_EQ(GetCursor(), LoadImagoraCursor(IDC_IMAGORA_WINDOW_LEVEL));
    SendMouse(hwnd(), WM_RBUTTONUP, 30, 10);
    EXPECT_EQ(GetCursor(), LoadImagoraCursor(IDC_IMAGORA_PAN));
    SendMouse(hwnd(), WM_MBUTTONDOWN, 10, 10, MK_MBUTTON);
    EXPECT_EQ(GetCursor(), LoadImagoraCursor(IDC_IMAGORA_ZOOM));
    SendMouse(hwnd(), WM_MBUTTONUP, 10, 10);
    EXPECT_EQ(GetCursor(), LoadImagoraCursor(IDC_IMAGORA_PAN));
}

TEST_F(ImageWindowTest, CoordinatesFollowTheRectangleTheImageWasDrawnIn)
{
    window.SetImageObject(&halves->image, 0);
    GXPointF centre;
    ASSERT_TRUE(window.ImageToWindowCoords(GXPointF{32, 32}, centre));
    // The inner rectangle (1, 1) to (299, 199) has its centre at (150, 100).
    EXPECT_NEAR(centre.x, 150, 0.5);
    EXPECT_NEAR(centre.y, 100, 0.5);
    double image[2] = {};
    const double point[2] = {150, 100};
    // The array form maps the inner area's centre back to the image's centre pixel.
    ASSERT_TRUE(window.ScreenToImageCoords(point, image));
    EXPECT_NEAR(image[0], 32, 0.2);
    EXPECT_NEAR(image[1], 32, 0.2);
    int width = 0, height = 0;
    ASSERT_TRUE(window.GetImageRenderSize(width, height));
    // The render size is the inner area, 298 x 198, not the 198 x 198 the image fills.
    EXPECT_EQ(width, 298);
    EXPECT_EQ(height, 198);
}

TEST_F(ImageWindowTest, TheForegroundTextIsCentredNearTheBottomOfWindowsThatShowAnImage)
{
    auto dark = LoadGenerated(HalvesImage(-1000, -1000, "0", "100"), "dark");
    ASSERT_NE(dark, nullptr);
    const ImageTakenOff takenOff{window};
    window.SetImageObject(&dark->image, 0);
    GXImageWindow empty;
    // A second window with no image, used to show that no text box is drawn there.
    empty.Create(host.hwnd(), 0, 0, 0, 0);
    empty.MoveWindow(320, 10, 300, 200);
    const Capture plain = CaptureClient(hwnd());

    // The text is set for both windows at once and cleared again below, so other tests do not draw
    // it.
    SetForegroundText(const_cast<char*>("Not for diagnosis"));
    window.UpdateWindow();
    empty.UpdateWindow();
    const Capture marked = CaptureClient(hwnd());
    const Capture emptyMarked = CaptureClient(empty.GetWindow());
    SetForegroundText(const_cast<char*>(""));
    window.UpdateWindow();
    const Capture cleared = CaptureClient(hwnd());

    // The bounding box of every pixel that changed between the plain and the marked capture.
    int left = 300, right = -1, top = 200, bottom = -1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            if (marked.At(x, y) != plain.At(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left) << "the text box was drawn";
    EXPECT_NEAR((left + right) / 2.0, 150, 3);
    // The box's lower edge lies about a tenth of the height above the bottom.
    EXPECT_GT(bottom, 170);
    EXPECT_LT(bottom, 195);
    // Its margin: 0xDD280519 over black.
    EXPECT_TRUE(Near(marked.At(left + 1, top + 1), 0x220415)) << std::hex << marked.At(left + 1, top + 1);
    // The empty window stays black at the height where the box lies in the other window.
    EXPECT_EQ(emptyMarked.At(150, bottom - 2), kBlack) << "no box without an image";
    // An empty text gives back exactly the plain pixels.
    EXPECT_EQ(cleared.pixels, plain.pixels) << "an empty text draws nothing";
}

TEST_F(ImageWindowTest, PatientDataHidingUserDataAndCapture)
{
    EXPECT_FALSE(window.IsHidePatientData());
    window.HidePatientData(true);
    EXPECT_TRUE(window.IsHidePatientData());

    int a = 0, b = 0;
    EXPECT_EQ(window.GetUserData(0), nullptr);
    window.SetUserData(&a, 0);
    window.SetUserData(&b, 1);
    // Slot 0 is overwritten, and a slot never set reads null.
    window.SetUserData(&b, 0);
    EXPECT_EQ(window.GetUserData(0), &b);
    EXPECT_EQ(window.GetUserData(1), &b);
    EXPECT_EQ(window.GetUserData(7), nullptr);

    HBITMAP bitmap = window.CaptureWindowToBitmap();
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    GetObjectW(bitmap, sizeof(info), &info);
    // The captured bitmap is the size of the inner area, without the border.
    EXPECT_EQ(info.bmWidth, 298);
    EXPECT_EQ(info.bmHeight, 198);
    DeleteObject(bitmap);
}

TEST_F(ImageWindowTest, TheHostAnswersForPlugins)
{
    const RECT screen = window.GetScreenRect();
    // The rectangle matches the one passed to MoveWindow: left 10, bottom 10 + 200.
    EXPECT_EQ(screen.left, 10);
    EXPECT_EQ(screen.bottom, 210);
    int width = 0, height = 0;
    EXPECT_TRUE(window.GetDeviceSize(width, height));
    EXPECT_EQ(height, GetSystemMetrics(SM_CYSCREEN));
    float points = 0;
    EXPECT_TRUE(window.GetFontSize(points));
    EXPECT_GT(points, 0.0f);
}

TEST(ImageWindowLifetime, ADeletedWindowNoLongerListensToItsImage)
{
    TestHost host;
    auto image = LoadImage(PydicomFile("CT_small.dcm"));
    ASSERT_NE(image, nullptr);
    // The window is created on the heap so it can be deleted while its image is still alive.
    auto* window = new GXImageWindow;
    window->Create(host.hwnd(), 0, 0, 0, 0);
    window->MoveWindow(0, 0, 100, 100);
    window->SetImageObject(&image->image, 0);
    HWND hwnd = window->GetWindow();
    delete window;
    EXPECT_FALSE(IsWindow(hwnd));
    image->image.WW(100, 200); // would reach the deleted window if it still listened
    image->image.Zoom(2.0f);
    // The test passes if the image's changes above ran without reaching the deleted window.
    SUCCEED();
}

namespace {

// The presentation values the drag tools change.
struct Presentation
{
    // The values are copied, so a Presentation is a snapshot that later changes do not touch.
    double windowWidth, windowCentre;
    float zoom, panX, panY;

    explicit Presentation(const GXImagePresentationState& state)
        : windowWidth(state.windowWidth), windowCentre(state.windowCentre), zoom(state.zoom),
          panX(state.panX), panY(state.panY)
    {
    }
    // Exact equality is meant here, so that any change at all counts.
    bool operator==(const Presentation& other) const
    {
        return windowWidth == other.windowWidth && windowCentre == other.windowCentre && zoom == other.zoom &&
               panX == other.panX && panY == other.panY;
    }
};

struct DragTool
{
    const char* name;
    GXMouseMode2D leftMode;
    UINT down;
    WPARAM flag;
};

// The left tool's mode is set before each drag; the right and middle tools need none. The flag is
// the MK_ value sent with each move while the button is held.
const DragTool kDragTools[] = {
    {"WW on the right button", GXMouseNone, WM_RBUTTONDOWN, MK_RBUTTON},
    {"ZOOM on the middle button", GXMouseNone, WM_MBUTTONDOWN, MK_MBUTTON},
    {"PAN on the left button", GXMousePan, WM_LBUTTONDOWN, MK_LBUTTON},
    {"WW on the left button", GXMouseWindowLevel, WM_LBUTTONDOWN, MK_LBUTTON},
};

// The ways a release gets lost: another window takes the capture, the capture is released,
// or the next move comes without the button.
enum class Loss { CaptureTaken, CaptureReleased, MoveWithoutButton };

// A label for the failure trace.
const char* Describe(Loss loss)
{
    switch (loss) {
    case Loss::CaptureTaken:
        return "capture taken";
    case Loss::CaptureReleased:
        return "capture released";
    default:
        return "move without the button";
    }
}

} // namespace

TEST_F(ImageWindowTest, ADragWhoseReleaseIsLostEndsAndLaterMovesChangeNothing)
{
    window.SetImageObject(&halves->image, 0);
    for (const DragTool& tool : kDragTools) {
        for (Loss loss : {Loss::CaptureTaken, Loss::CaptureReleased, Loss::MoveWithoutButton}) {
            SCOPED_TRACE(std::string(tool.name) + ", " + Describe(loss));
            window.SetMouseMode2D(tool.leftMode);
            const Presentation before(State());
            listener.messages.clear();
            SendMouse(hwnd(), tool.down, 100, 100, tool.flag);
            SendMouse(hwnd(), WM_MOUSEMOVE, 110, 120, tool.flag);
            const Presentation dragged(State());
            // The drag must change something, or the equality checks below would prove nothing.
            ASSERT_FALSE(dragged == before) << "the drag is under way";

            if (loss == Loss::CaptureTaken)
                SetCapture(host.hwnd());
            else if (loss == Loss::CaptureReleased)
                ReleaseCapture();
            else
                SendMouse(hwnd(), WM_MOUSEMOVE, 120, 130, 0);
            // After each kind of loss, the window no longer holds the capture.
            EXPECT_NE(GetCapture(), hwnd());
            // Each down message plus one is its matching up message, for the left, right and
            // middle buttons alike. The window reports it as if the button had been released.
            EXPECT_TRUE(listener.Heard(tool.down + 1)) << "released as if the button had gone up";
            // Released where the last move was seen, or where the move without the button ended.
            const Presentation ended(State());
            // A move without the button also moves the release point, so the result is only
            // checked for the other two losses.
            if (loss != Loss::MoveWithoutButton)
                EXPECT_TRUE(ended == dragged);

            // Later moves, with or without the button flag, must leave the presentation alone.
            SendMouse(hwnd(), WM_MOUSEMOVE, 140, 160, tool.flag);
            SendMouse(hwnd(), WM_MOUSEMOVE, 150, 170, 0);
            EXPECT_TRUE(Presentation(State()) == ended);
            // Posted messages are handled first, so a menu posted by the lost right-button release
            // would be heard too.
            Pump();
            EXPECT_FALSE(listener.Heard(WM_CONTEXTMENU));
        }
    }
}

TEST_F(ImageWindowTest, ADragEndsWhereTheButtonIsReleased)
{
    // Press (100, 100), a move to (110, 120), the release at (130, 150): the whole drag is
    // (30, 50). The image's window is centre 0, width 100, slope 1: one unit per pixel; the
    // window is 300 x 200 at zoom 1 and no pan.
    const struct
    {
        // A reference to the tool's entry in kDragTools.
        const DragTool& tool;
        double width, centre;
        float zoom, panX, panY;
    } cases[] = {
        {kDragTools[0], 100 + 30, 0 - 50, 1.0f, 0.0f, 0.0f},
        {kDragTools[1], 100, 0, 1.0f + 50.0f / 200, 0.0f, 0.0f},
        {kDragTools[2], 100, 0, 1.0f, 30.0f / 300, 50.0f / 200},
        {kDragTools[3], 100 + 30, 0 - 50, 1.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool.name);
        // A fresh image for each case, so every case starts from centre 0, width 100, zoom 1 and
        // no pan.
        auto image = LoadGenerated(HalvesImage(1000, -1000, "0", "100"), "dragged");
        ASSERT_NE(image, nullptr);
        // Inside the loop and after the image, so each case's image is taken off before it is
        // destroyed.
        const ImageTakenOff takenOff{window};
        window.SetImageObject(&image->image, 0);
        window.SetMouseMode2D(c.tool.leftMode);
        // The drag is posted, so the last 20 x 30 pixels, from the move to the release, count only
        // if the release point itself is used.
        PostDrag(hwnd(), c.tool.down, {100, 100}, {110, 120}, {130, 150});
        const GXImagePresentationState& state = image->image.GetImagePresentationState();
        EXPECT_DOUBLE_EQ(state.windowWidth, c.width);
        EXPECT_DOUBLE_EQ(state.windowCentre, c.centre);
        EXPECT_FLOAT_EQ(state.zoom, c.zoom);
        EXPECT_FLOAT_EQ(state.panX, c.panX);
        EXPECT_FLOAT_EQ(state.panY, c.panY);
    }
}

TEST_F(ImageWindowTest, AValueReadOutWhoseReleaseIsLostIsTakenOff)
{
    window.SetImageObject(&halves->image, 0);
    window.SetMouseMode2D(GXMouseValue);
    // Counts the pixels in the value box's colour.
    const auto boxPixels = [this] {
        const Capture shown = CaptureClient(hwnd());
        return std::count(shown.pixels.begin(), shown.pixels.end(), 0x00FFCCu);
    };
    ASSERT_EQ(boxPixels(), 0);
    SendMouse(hwnd(), WM_LBUTTONDOWN, 60, 60, MK_LBUTTON);
    ASSERT_GT(boxPixels(), 20) << "the value box shows while the button is held";
    // When another window takes the capture, the box goes at once.
    SetCapture(host.hwnd());
    EXPECT_EQ(boxPixels(), 0);
    // A move with the button still flagged does not bring the box back.
    SendMouse(hwnd(), WM_MOUSEMOVE, 80, 70, MK_LBUTTON);
    EXPECT_EQ(boxPixels(), 0);
}

TEST_F(ImageWindowTest, ReleasingOneOfTwoButtonsKeepsTheCaptureForTheOther)
{
    window.SetImageObject(&halves->image, 0);
    SendMouse(hwnd(), WM_RBUTTONDOWN, 100, 100, MK_RBUTTON);
    // Both buttons are now held.
    SendMouse(hwnd(), WM_MBUTTONDOWN, 100, 100, MK_RBUTTON | MK_MBUTTON);
    // Releasing the middle button while the right is still held leaves the capture with the
    // window.
    SendMouse(hwnd(), WM_MBUTTONUP, 100, 100, MK_RBUTTON);
    EXPECT_EQ(GetCapture(), hwnd());
    const double width = State().windowWidth;
    SendMouse(hwnd(), WM_MOUSEMOVE, 120, 100, MK_RBUTTON);
    EXPECT_GT(State().windowWidth, width) << "the right-button drag goes on";
    // Releasing the last held button gives up the capture.
    SendMouse(hwnd(), WM_RBUTTONUP, 120, 100, 0);
    EXPECT_NE(GetCapture(), hwnd());
}
