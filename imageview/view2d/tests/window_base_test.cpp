/*
 * Tests GXWindowBase, which registers a window class, creates a child window bound to its C++
 * object, and passes each message to a virtual handler. RecordingWindow overrides every handler so
 * that it records its own name and, if that name is listed in takes, marks the message handled and
 * answers the stored value. Messages left unhandled go on to HandleCustomerMessage and then to
 * default processing. The fixture creates the window under a TestHost and clears the record after
 * the first paint. Later tests cover window lifetime, class reuse, and the button releases the
 * base class synthesizes when capture is lost or a move arrives without the held button.
 */
#include "GXWindowBase.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A message number with no handler of its own, used to check what reaches HandleCustomerMessage
// directly.
constexpr UINT kCustomMessage = 8045;

// A window that records which handler each message reached. Handlers named in
// `takes` mark the message handled and answer the given value; all others leave
// it to HandleCustomerMessage and the default processing.
class RecordingWindow : public GXWindowBase
{
  public:
    std::vector<std::string> calls;
    // Maps a recorded handler name to the value it answers; a name missing from the map leaves the
    // message unhandled.
    std::map<std::string, LRESULT> takes;
    const wchar_t* className = L"GXTestRecordingWindow";
    // The second window in the class-sharing test changes this, to show that the first
    // registration's style is the one kept.
    unsigned long classStyle = CS_DBLCLKS;
    // Set while WM_NCDESTROY is handled: the window's user data at that moment.
    LONG_PTR userDataAtNcDestroy = -1;
    // When true, the WM_NCDESTROY branch sends kCustomMessage to the window, to see whether that
    // message still reaches the object.
    bool sendDuringNcDestroy = false;
    // The parameters of the last handler called.
    WPARAM lastWParam = 0;
    LPARAM lastLParam = 0;

    const wchar_t* GetWindowClassName() const override { return className; }
    unsigned long GetWindowClassStyle() const override { return classStyle; }
    const wchar_t* GetWindowName() const override { return L"Recording"; }
    unsigned long GetWndStyle() const override { return WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN; }

    LRESULT HandleCustomerMessage(UINT msg, WPARAM wParam, LPARAM lParam, int& handled) override
    {
        if (msg == WM_NCDESTROY) {
            // Reads the user data slot, where Create stores the object pointer, while the window
            // is being torn down.
            userDataAtNcDestroy = GetWindowLongPtrW(GetWindow(), GWLP_USERDATA);
            if (sendDuringNcDestroy)
                SendMessageW(GetWindow(), kCustomMessage, 0, 0);
        }
        // These messages are recorded as "Customer:" followed by the message number; for example
        // WM_KEYDOWN (0x100) is "Customer:256". This lets the tables tell this path apart from
        // OnKeyDown.
        if (msg == kCustomMessage || msg == WM_CTLCOLORSTATIC || msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN ||
            msg == WM_KEYUP || msg == WM_COMMAND)
            return Record("Customer:" + std::to_string(msg), handled);
        // For every other message the base implementation runs, with handled as it came in.
        return GXWindowBase::HandleCustomerMessage(msg, wParam, lParam, handled);
    }

// Each generated override keeps its parameters for the synthetic-release tests, and records its
// own name through the stringized #name.
#define RECORDING_HANDLER(name)                                                                              \
    LRESULT name(WPARAM wParam, LPARAM lParam, int& handled) override                                        \
    {                                                                                                        \
        lastWParam = wParam;                                                                                 \
        lastLParam = lParam;                                                                                 \
        return Record(#name, handled);                                                                       \
    }
    RECORDING_HANDLER(OnCreate)
    RECORDING_HANDLER(OnPaint)
    RECORDING_HANDLER(OnSize)
    RECORDING_HANDLER(OnMouseMove)
    RECORDING_HANDLER(OnMouseHover)
    RECORDING_HANDLER(OnMouseLeave)
    RECORDING_HANDLER(OnLButtonDBClick)
    RECORDING_HANDLER(OnLButtonDown)
    RECORDING_HANDLER(OnLButtonUp)
    RECORDING_HANDLER(OnRButtonDown)
    RECORDING_HANDLER(OnRButtonUp)
    RECORDING_HANDLER(OnMButtonDown)
    RECORDING_HANDLER(OnMButtonUp)
    RECORDING_HANDLER(OnMouseWheel)
    RECORDING_HANDLER(OnCommand)
    RECORDING_HANDLER(OnCtlColorEdit)
    RECORDING_HANDLER(OnCtlColorStatic)
    RECORDING_HANDLER(OnKeyDown)
    RECORDING_HANDLER(OnKeyUp)
    RECORDING_HANDLER(OnSetCursor)
    RECORDING_HANDLER(OnContextMenu)
#undef RECORDING_HANDLER

  private:
    // Records the call, then answers 0 and leaves handled untouched unless the name is listed in
    // takes.
    LRESULT Record(const std::string& name, int& handled)
    {
        calls.push_back(name);
        const auto taken = takes.find(name);
        if (taken == takes.end())
            return 0;
        handled = 1;
        return taken->second;
    }
};

class WindowBaseTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_NE(window.Create(host.hwnd(), 10, 10, 200, 100), nullptr);
        // Forces the first WM_PAINT through now, so that it is recorded before the record is
        // cleared instead of showing up later in a test.
        UpdateWindow(window.GetWindow());
        window.calls.clear();
    }

    TestHost host;
    // Declared after host so it is destroyed first, while its parent window still exists.
    RecordingWindow window;
};

// One routing case: the message, its wParam, and the handler name the record should show.
struct Routed
{
    UINT msg;
    WPARAM wParam;
    const char* handler;
};

std::string Describe(UINT msg, WPARAM wParam)
{
    return "message " + std::to_string(msg) + " wParam " + std::to_string(wParam);
}

} // namespace

TEST_F(WindowBaseTest, CreateBindsTheObjectAndCallsOnCreate)
{
    RecordingWindow other;
    HWND hwnd = other.Create(host.hwnd(), 0, 0, 50, 50);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(other.GetWindow(), hwnd);
    // Create stores the object's address in GWLP_USERDATA, which ties the handle to the object.
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&other));
    ASSERT_FALSE(other.calls.empty());
    EXPECT_EQ(other.calls.front(), "OnCreate");
    EXPECT_EQ(GetParent(hwnd), host.hwnd());
    wchar_t name[64] = {};
    GetWindowTextW(hwnd, name, 64);
    EXPECT_STREQ(name, L"Recording");
    // Only the high word is compared, because the WS_ styles live there, while the low word holds
    // class-specific bits.
    EXPECT_EQ(static_cast<unsigned long>(GetWindowLongW(hwnd, GWL_STYLE)) & 0xFFFF0000ul,
              static_cast<unsigned long>(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN));
}

TEST_F(WindowBaseTest, EachListedMessageReachesItsHandler)
{
    // Only Shift, Control, Delete and F1 to F12 reach the key handlers. System keys go to the same
    // handlers, as the two F10 rows show.
    const Routed table[] = {
        {WM_PAINT, 0, "OnPaint"},
        {WM_SIZE, 0, "OnSize"},
        {WM_MOUSEMOVE, 0, "OnMouseMove"},
        {WM_MOUSEHOVER, 0, "OnMouseHover"},
        {WM_MOUSELEAVE, 0, "OnMouseLeave"},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, "OnLButtonDBClick"},
        {WM_LBUTTONDOWN, MK_LBUTTON, "OnLButtonDown"},
        {WM_LBUTTONUP, 0, "OnLButtonUp"},
        {WM_RBUTTONDOWN, MK_RBUTTON, "OnRButtonDown"},
        {WM_RBUTTONUP, 0, "OnRButtonUp"},
        {WM_MBUTTONDOWN, MK_MBUTTON, "OnMButtonDown"},
        {WM_MBUTTONUP, 0, "OnMButtonUp"},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), "OnMouseWheel"},
        {WM_COMMAND, 1, "OnCommand"},
        {WM_CTLCOLOREDIT, 0, "OnCtlColorEdit"},
        {WM_KEYDOWN, VK_SHIFT, "OnKeyDown"},
        {WM_KEYDOWN, VK_CONTROL, "OnKeyDown"},
        {WM_KEYDOWN, VK_DELETE, "OnKeyDown"},
        {WM_KEYDOWN, VK_F1, "OnKeyDown"},
        {WM_KEYDOWN, VK_F12, "OnKeyDown"},
        {WM_KEYUP, VK_SHIFT, "OnKeyUp"},
        {WM_KEYUP, VK_DELETE, "OnKeyUp"},
        {WM_KEYUP, VK_F5, "OnKeyUp"},
        {WM_SYSKEYDOWN, VK_F10, "OnKeyDown"},
        {WM_SYSKEYUP, VK_F10, "OnKeyUp"},
        {WM_SETCURSOR, 0, "OnSetCursor"},
        {WM_CONTEXTMENU, 0, "OnContextMenu"},
    };
    LRESULT answer = 100;
    for (const Routed& row : table) {
        window.calls.clear();
        // Each row expects a different answer, starting at 101, so that a stale result from an
        // earlier row cannot pass.
        window.takes = {{row.handler, ++answer}};
        const LRESULT result = SendMessageW(window.GetWindow(), row.msg, row.wParam, 0);
        ASSERT_EQ(window.calls.size(), 1u) << Describe(row.msg, row.wParam);
        EXPECT_EQ(window.calls[0], row.handler) << Describe(row.msg, row.wParam);
        EXPECT_EQ(result, answer) << "the handled value is the answer, " << Describe(row.msg, row.wParam);
    }
}

TEST_F(WindowBaseTest, OtherKeysAndMessagesGoOnlyToHandleCustomerMessage)
{
    // Keys outside the list, including F4 and 'X' as system keys, reach only
    // HandleCustomerMessage. So does WM_CTLCOLORSTATIC, even though an OnCtlColorStatic handler
    // exists. The numbers are the message values: 256 is WM_KEYDOWN, 257 WM_KEYUP, 260
    // WM_SYSKEYDOWN and 312 WM_CTLCOLORSTATIC.
    const Routed table[] = {
        {WM_KEYDOWN, 'A', "Customer:256"},
        {WM_KEYDOWN, VK_RETURN, "Customer:256"},
        {WM_KEYDOWN, VK_F13, "Customer:256"},
        {WM_KEYUP, 'A', "Customer:257"},
        {WM_SYSKEYDOWN, VK_F4, "Customer:260"},
        {WM_SYSKEYDOWN, 'X', "Customer:260"},
        {WM_CTLCOLORSTATIC, 0, "Customer:312"},
        {kCustomMessage, 3, "Customer:8045"},
    };
    for (const Routed& row : table) {
        window.calls.clear();
        window.takes = {{row.handler, 77}};
        const LRESULT result = SendMessageW(window.GetWindow(), row.msg, row.wParam, 0);
        ASSERT_EQ(window.calls.size(), 1u) << Describe(row.msg, row.wParam);
        EXPECT_EQ(window.calls[0], row.handler) << Describe(row.msg, row.wParam);
        EXPECT_EQ(result, 77) << Describe(row.msg, row.wParam);
    }
}

TEST_F(WindowBaseTest, AnUnhandledMessageGoesOnToHandleCustomerMessageWithTheSameFlag)
{
    window.takes = {{"Customer:273", 9}};
    // OnCommand records the call but leaves it unhandled, so WM_COMMAND (273) goes on to
    // HandleCustomerMessage, whose 9 becomes the result.
    EXPECT_EQ(SendMessageW(window.GetWindow(), WM_COMMAND, 1, 0), 9);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"OnCommand", "Customer:273"}));
}

// Default processing of an unhandled right-button release produces WM_CONTEXTMENU. The record is
// checked after Pump so that a menu message arriving through the queue is included.
TEST_F(WindowBaseTest, AShortRightClickLeftUnhandledBecomesAContextMenu)
{
    SendMouse(window.GetWindow(), WM_RBUTTONDOWN, 20, 20, MK_RBUTTON);
    SendMouse(window.GetWindow(), WM_RBUTTONUP, 20, 20);
    Pump();
    EXPECT_EQ(window.calls, (std::vector<std::string>{"OnRButtonDown", "OnRButtonUp", "OnContextMenu"}));

    // Taken by its handler, the release shows no menu.
    window.calls.clear();
    // Marked handled with the answer 0, the release skips default processing, so no context menu
    // follows.
    window.takes = {{"OnRButtonUp", 0}};
    SendMouse(window.GetWindow(), WM_RBUTTONDOWN, 20, 20, MK_RBUTTON);
    SendMouse(window.GetWindow(), WM_RBUTTONUP, 20, 20);
    Pump();
    EXPECT_EQ(window.calls, (std::vector<std::string>{"OnRButtonDown", "OnRButtonUp"}));
}

TEST_F(WindowBaseTest, ASecondWindowOfTheSameKindSharesTheRegisteredClass)
{
    // Same class name, other class style: had the class been registered again,
    // the style would differ.
    RecordingWindow second;
    second.classStyle = CS_HREDRAW;
    ASSERT_NE(second.Create(host.hwnd(), 0, 0, 40, 40), nullptr);
    EXPECT_EQ(GetClassLongPtrW(second.GetWindow(), GCW_ATOM), GetClassLongPtrW(window.GetWindow(), GCW_ATOM));
    // The class keeps the style from its first registration, with no background brush and the
    // arrow cursor, not the second window's CS_HREDRAW.
    EXPECT_EQ(GetClassLongPtrW(second.GetWindow(), GCL_STYLE), static_cast<ULONG_PTR>(CS_DBLCLKS));
    EXPECT_EQ(GetClassLongPtrW(second.GetWindow(), GCLP_HBRBACKGROUND), 0u);
    EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(second.GetWindow(), GCLP_HCURSOR)),
              LoadCursor(nullptr, IDC_ARROW));
}

TEST_F(WindowBaseTest, CreateFailsWhenTheClassCannotBeRegistered)
{
    RecordingWindow broken;
    broken.className = L"";
    EXPECT_EQ(broken.Create(host.hwnd(), 0, 0, 40, 40), nullptr);
    EXPECT_EQ(broken.GetWindow(), nullptr);
}

TEST_F(WindowBaseTest, CreateFailsWithoutAValidParent)
{
    RecordingWindow orphan;
    // With that handle as parent, Create answers null and binds no window to the object.
    EXPECT_EQ(orphan.Create(reinterpret_cast<HWND>(0x7654), 0, 0, 40, 40), nullptr);
    EXPECT_EQ(orphan.GetWindow(), nullptr);
}

TEST_F(WindowBaseTest, GetWindowRectIsTheLastMoveWindowRectangle)
{
    // Nothing has been stored yet, so the width is 0 even though Create made the window 200 wide.
    const RECT empty = window.GetWindowRect();
    EXPECT_EQ(empty.right - empty.left, 0);

    // Worked numbers: x 5 and width 120 give right 125; y 6 and height 80 give bottom 86. The
    // client area takes the full size because the style has no border.
    EXPECT_TRUE(window.MoveWindow(5, 6, 120, 80));
    RECT kept = window.GetWindowRect();
    EXPECT_EQ(kept.left, 5);
    EXPECT_EQ(kept.top, 6);
    EXPECT_EQ(kept.right, 125);
    EXPECT_EQ(kept.bottom, 86);
    RECT client{};
    GetClientRect(window.GetWindow(), &client);
    EXPECT_EQ(client.right, 120);
    EXPECT_EQ(client.bottom, 80);

    // Moving the window outside MoveWindow leaves the stored rectangle unchanged.
    SetWindowPos(window.GetWindow(), nullptr, 40, 40, 60, 60, SWP_NOZORDER | SWP_NOACTIVATE);
    kept = window.GetWindowRect();
    EXPECT_EQ(kept.left, 5);
    EXPECT_EQ(kept.right, 125);
}

TEST_F(WindowBaseTest, UpdateWindowRepaintsAtOnce)
{
    // SetUp has already painted, so OnPaint appears here only if the wrapper's UpdateWindow causes
    // a new paint rather than just flushing a pending one.
    window.UpdateWindow();
    EXPECT_EQ(window.calls, (std::vector<std::string>{"OnPaint"}));
}

TEST_F(WindowBaseTest, ShowWindowHidesAndShows)
{
    window.ShowWindow(false);
    EXPECT_FALSE(IsWindowVisible(window.GetWindow()));
    window.ShowWindow(true);
    EXPECT_TRUE(IsWindowVisible(window.GetWindow()));
}

TEST(WindowBaseLifetime, TheBindingEndsAtNcDestroyAndLaterMessagesGoToTheDefault)
{
    TestHost host;
    RecordingWindow window;
    HWND hwnd = window.Create(host.hwnd(), 0, 0, 40, 40);
    ASSERT_NE(hwnd, nullptr);
    window.sendDuringNcDestroy = true;
    window.calls.clear();
    DestroyWindow(hwnd);
    // The user data is expected to be 0 by the time WM_NCDESTROY reaches HandleCustomerMessage, so
    // the binding ends first and the message sent from there falls to default processing.
    EXPECT_EQ(window.userDataAtNcDestroy, 0);
    // The message sent while WM_NCDESTROY was handled reached no handler.
    for (const std::string& call : window.calls)
        EXPECT_NE(call, "Customer:8045");
}

// Deleting the object must destroy its window while the parent still exists.
TEST(WindowBaseLifetime, DeletingTheObjectDestroysItsWindow)
{
    TestHost host;
    auto* window = new RecordingWindow;
    HWND hwnd = window->Create(host.hwnd(), 0, 0, 40, 40);
    ASSERT_TRUE(IsWindow(hwnd));
    delete window;
    EXPECT_FALSE(IsWindow(hwnd));
}

// The host is destroyed first, taking the child window with it. The object then outlives its
// handle and is destroyed at the end of the test.
TEST(WindowBaseLifetime, AnObjectWhoseWindowWentWithItsParentIsDeletedSafely)
{
    RecordingWindow window;
    HWND hwnd = nullptr;
    {
        TestHost host;
        hwnd = window.Create(host.hwnd(), 0, 0, 40, 40);
        ASSERT_NE(hwnd, nullptr);
    }
    EXPECT_FALSE(IsWindow(hwnd));
}

// A button pressed in the window whose release never arrives.
struct LostRelease
{
    UINT down;
    WPARAM flag;
    const char* release;
};

const LostRelease kLostReleases[] = {
    {WM_LBUTTONDOWN, MK_LBUTTON, "OnLButtonUp"},
    {WM_RBUTTONDOWN, MK_RBUTTON, "OnRButtonUp"},
    {WM_MBUTTONDOWN, MK_MBUTTON, "OnMButtonUp"},
};

using Calls = std::vector<std::string>;

// The same window is used for all three buttons, so each pass also checks that no held state
// carries over from the previous one.
TEST_F(WindowBaseTest, ACaptureTakenByAnotherWindowReleasesTheHeldButtonWhereThePointerWasLastSeen)
{
    for (const LostRelease& button : kLostReleases) {
        SCOPED_TRACE(button.release);
        SendMouse(window.GetWindow(), button.down, 20, 20, button.flag);
        SetCapture(window.GetWindow());
        SendMouse(window.GetWindow(), WM_MOUSEMOVE, 30, 25, button.flag);
        window.calls.clear();

        // Taking the capture again for the same window loses nothing, so no release is
        // synthesized.
        SetCapture(window.GetWindow()); // taken again by the window itself: nothing is lost
        EXPECT_TRUE(window.calls.empty());
        // When another window takes the capture, the held button is released at the last seen
        // point (30, 25), with its flag cleared from wParam.
        SetCapture(host.hwnd());
        EXPECT_EQ(window.calls, Calls{button.release});
        EXPECT_EQ(window.lastLParam, MAKELPARAM(30, 25));
        EXPECT_EQ(window.lastWParam & button.flag, 0u);

        // Released once: later moves, with or without the button, are plain moves.
        window.calls.clear();
        // The held state is already cleared, so a move that still carries the button's flag is a
        // plain move. No second release follows, and no context menu for the right button.
        SendMouse(window.GetWindow(), WM_MOUSEMOVE, 50, 40, button.flag);
        SendMouse(window.GetWindow(), WM_MOUSEMOVE, 55, 40, 0);
        Pump();
        EXPECT_EQ(window.calls, (Calls{"OnMouseMove", "OnMouseMove"})) << "no context menu either";
    }
}

TEST_F(WindowBaseTest, ReleasingTheCaptureReleasesTheHeldButton)
{
    for (const LostRelease& button : kLostReleases) {
        SCOPED_TRACE(button.release);
        SendMouse(window.GetWindow(), button.down, 20, 20, button.flag);
        SetCapture(window.GetWindow());
        window.calls.clear();
        // With no move since the press, the release is placed at the press point (20, 20).
        ReleaseCapture();
        EXPECT_EQ(window.calls, Calls{button.release});
        EXPECT_EQ(window.lastLParam, MAKELPARAM(20, 20));
    }
}

TEST_F(WindowBaseTest, AMoveWithoutTheHeldButtonReleasesItWhereTheMoveEnded)
{
    for (const LostRelease& button : kLostReleases) {
        SCOPED_TRACE(button.release);
        SendMouse(window.GetWindow(), button.down, 20, 20, button.flag);
        SendMouse(window.GetWindow(), WM_MOUSEMOVE, 30, 25, button.flag | MK_SHIFT);
        window.calls.clear();
        // The button's flag is missing from this move, so a release is synthesized before the move
        // itself, at the move's point (40, 35) and with the move's own keys.
        SendMouse(window.GetWindow(), WM_MOUSEMOVE, 40, 35, MK_SHIFT);
        Pump();
        EXPECT_EQ(window.calls, (Calls{button.release, "OnMouseMove"}));
        EXPECT_EQ(window.lastLParam, MAKELPARAM(40, 35));
        EXPECT_EQ(window.lastWParam, WPARAM(MK_SHIFT)) << "the move's keys";
    }
}

TEST_F(WindowBaseTest, OfTwoHeldButtonsOnlyTheOneMissingFromAMoveIsReleased)
{
    SendMouse(window.GetWindow(), WM_RBUTTONDOWN, 20, 20, MK_RBUTTON);
    SendMouse(window.GetWindow(), WM_LBUTTONDOWN, 20, 20, MK_RBUTTON | MK_LBUTTON);
    window.calls.clear();
    // Only the left flag is missing, so only the left button is released, carrying the move's
    // MK_RBUTTON as its wParam.
    SendMouse(window.GetWindow(), WM_MOUSEMOVE, 25, 20, MK_RBUTTON);
    EXPECT_EQ(window.calls, (Calls{"OnLButtonUp", "OnMouseMove"}));
    EXPECT_EQ(window.lastWParam, WPARAM(MK_RBUTTON));

    // Released as usual, nothing is released a second time.
    window.calls.clear();
    // The real right release is left unhandled, so default processing adds the context menu. The
    // following move with no buttons releases nothing more.
    SendMouse(window.GetWindow(), WM_RBUTTONUP, 25, 20, 0);
    SendMouse(window.GetWindow(), WM_MOUSEMOVE, 30, 20, 0);
    Pump();
    const Calls expected = {"OnRButtonUp", "OnContextMenu", "OnMouseMove"};
    EXPECT_EQ(window.calls, expected);
}
