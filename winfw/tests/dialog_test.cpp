/*
 * Drives a modeless ListDialog through the list-view wrapper, the Close button, the message loop,
 * self-deletion and the Resizer. Each test opens it with DoModeless, so the dialog template
 * numbered kDialog must contain controls kList and kClose. OnInitDialog attaches those and sets up
 * the columns and the layout. The tests then read the results back through the wrappers or the
 * child rectangles.
 */
#include "winfw/App.h"
#include "winfw/Button.h"
#include "winfw/Dialog.h"
#include "winfw/ListView.h"
#include "winfw/Resizer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr UINT kDialog = 200, kList = 1001, kClose = 1002;

// A listing dialog as the program makes them: a list that grows with the
// dialog and a Close button that keeps to the bottom-right corner.
class ListDialog : public winfw::Dialog {
public:
    ListDialog() : Dialog(kDialog) {}
    // Writes through deleted so a test can see the object was freed, even after it freed itself.
    ~ListDialog() override
    {
        if (deleted)
            *deleted = true;
    }

    winfw::ListView list;
    winfw::Button close;
    winfw::Resizer resizer;
    int initCalls = 0, cancels = 0, finals = 0;
    bool* deleted = nullptr;
    bool deleteOnFinal = false;

protected:
    BOOL OnInitDialog() override
    {
        ++initCalls;
        list.AttachDlgItem(kList, GetHwnd());
        close.AttachDlgItem(kClose, GetHwnd());
        list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
        list.InsertColumn(0, L"Tag ID", LVCFMT_LEFT, 120);
        list.InsertColumn(1, L"Value", LVCFMT_LEFT, 800);
        // Initialize must come before AddChild, which needs the parent it stores. The last part of
        // the Resizer test depends on this 300 by 200 minimum.
        resizer.Initialize(GetHwnd(), RECT{0, 0, 300, 200});
        // TopRight with both stretches: stretching decides, so the list keeps its left and top
        // edges and grows right and down.
        resizer.AddChild(kList, winfw::Anchor::TopRight, winfw::StretchWidth | winfw::StretchHeight);
        resizer.AddChild(kClose, winfw::Anchor::BottomRight, winfw::StretchNone);
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        if (LOWORD(wParam) != kClose)
            return FALSE;
        OnCancel();
        return TRUE;
    }
    void OnCancel() override
    {
        ++cancels;
        Dialog::OnCancel();
    }
    INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // The Resizer sees every message first but only reacts to WM_SIZE, and the dialog's
        // default handling still runs.
        resizer.HandleMessage(msg, wParam, lParam);
        return DialogProcDefault(msg, wParam, lParam);
    }
    void OnFinalMessage() override
    {
        ++finals;
        if (deleteOnFinal)
            delete this;
    }
};

RECT ChildRect(HWND dialog, UINT id)
{
    RECT rc;
    GetWindowRect(GetDlgItem(dialog, static_cast<int>(id)), &rc);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

SIZE ClientSize(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    // GetClientRect starts at 0,0, so right and bottom are the size.
    return SIZE{rc.right, rc.bottom};
}

} // namespace

TEST(Dialog, ModelessDialogFillsItsListAndClosesWithItsButton)
{
    ListDialog dialog;
    HWND hwnd = dialog.DoModeless(nullptr);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(dialog.initCalls, 1);
    EXPECT_EQ(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, WS_EX_ACCEPTFILES);

    EXPECT_EQ(dialog.list.GetExtendedStyle() & LVS_EX_FULLROWSELECT, static_cast<DWORD>(LVS_EX_FULLROWSELECT));
    EXPECT_EQ(dialog.list.GetColumnWidth(0), 120);
    EXPECT_EQ(dialog.list.GetColumnWidth(1), 800);
    EXPECT_EQ(dialog.list.InsertItem(0, L""), 0);
    EXPECT_TRUE(dialog.list.SetItemText(0, 0, L"  (0010,0010)"));
    // 600 characters outgrow GetItemText's first 256-character buffer, so reading them back
    // exercises its growing loop.
    EXPECT_TRUE(dialog.list.SetItemText(0, 1, std::wstring(600, L'x').c_str()));
    EXPECT_TRUE(dialog.list.SetItemData(0, 0x00100010));
    EXPECT_EQ(dialog.list.InsertItem(1, L"second"), 1);
    EXPECT_EQ(dialog.list.GetItemCount(), 2);
    EXPECT_EQ(dialog.list.GetItemText(0, 0), L"  (0010,0010)");
    EXPECT_EQ(dialog.list.GetItemText(0, 1), std::wstring(600, L'x'));
    EXPECT_EQ(dialog.list.GetItemData(0), 0x00100010);
    EXPECT_EQ(dialog.close.GetText(), L"Close");
    EXPECT_TRUE(dialog.list.DeleteAllItems());
    EXPECT_EQ(dialog.list.GetItemCount(), 0);

    // OnCommand turns the click into OnCancel. By the time SendMessageW returns, the window is
    // gone and OnFinalMessage has run once.
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(kClose, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(hwnd, kClose)));
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(dialog.GetHwnd(), nullptr);
    EXPECT_EQ(dialog.cancels, 1);
    EXPECT_EQ(dialog.finals, 1);
}

TEST(Dialog, TheMessageLoopGivesDialogsTheirKeys)
{
    // Escape pressed on the button becomes IDCANCEL through IsDialogMessage.
    ListDialog dialog;
    HWND hwnd = dialog.DoModeless(nullptr);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    HWND button = GetDlgItem(hwnd, kClose);
    // The key is queued before the quit, and WM_QUIT is only taken once nothing else is queued, so
    // the loop handles the key before it ends.
    PostMessageW(button, WM_KEYDOWN, VK_ESCAPE, 0);
    PostQuitMessage(0);
    EXPECT_EQ(winfw::App::MessageLoop(), 0);
    EXPECT_EQ(dialog.cancels, 1);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST(Dialog, ADialogMayFreeItselfWhenItsWindowIsGone)
{
    bool deleted = false;
    auto* dialog = new ListDialog;
    dialog->deleted = &deleted;
    dialog->deleteOnFinal = true;
    HWND hwnd = dialog->DoModeless(nullptr);
    ASSERT_NE(hwnd, nullptr);
    // The test never deletes the pointer; the object frees itself in OnFinalMessage, and its
    // destructor reports that through deleted.
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(deleted);
}

TEST(Resizer, ChildrenFollowTheirCornersAndStretch)
{
    ListDialog dialog;
    HWND hwnd = dialog.DoModeless(nullptr);
    ASSERT_NE(hwnd, nullptr);
    const RECT list0 = ChildRect(hwnd, kList), close0 = ChildRect(hwnd, kClose);
    const SIZE client0 = ClientSize(hwnd);
    RECT window;
    GetWindowRect(hwnd, &window);

    // Growing the window by 100 by 50 grows the client area by the same amounts, since the borders
    // keep their size.
    SetWindowPos(hwnd, nullptr, 0, 0, window.right - window.left + 100, window.bottom - window.top + 50,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const SIZE client1 = ClientSize(hwnd);
    const LONG dx = client1.cx - client0.cx, dy = client1.cy - client0.cy;
    ASSERT_EQ(dx, 100);
    ASSERT_EQ(dy, 50);
    const RECT list1 = ChildRect(hwnd, kList), close1 = ChildRect(hwnd, kClose);
    EXPECT_EQ(list1.left, list0.left);
    EXPECT_EQ(list1.top, list0.top);
    EXPECT_EQ(list1.right, list0.right + dx);
    EXPECT_EQ(list1.bottom, list0.bottom + dy);
    // Close is anchored bottom-right without stretching, so it moves by the growth and keeps its
    // size.
    EXPECT_EQ(close1.left, close0.left + dx);
    EXPECT_EQ(close1.top, close0.top + dy);
    EXPECT_EQ(close1.right - close1.left, close0.right - close0.left);
    EXPECT_EQ(close1.bottom - close1.top, close0.bottom - close0.top);

    // Below the minimum of 300 x 200 the children are laid out for that size.
    SetWindowPos(hwnd, nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_LT(ClientSize(hwnd).cx, 300);
    const RECT close2 = ChildRect(hwnd, kClose);
    // This holds while the starting client area is at least 300 by 200, so the Resizer's start
    // equals client0. The width clamped to 300 then gives a growth of 300 - client0.cx.
    EXPECT_EQ(close2.left, close0.left + (300 - client0.cx));
    EXPECT_EQ(close2.top, close0.top + (200 - client0.cy));
    dialog.Destroy();
}
