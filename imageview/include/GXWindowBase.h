#pragma once
// The base of every window of the library: one raw Win32 child window whose
// messages become calls of virtual handlers. A button pressed in the window whose
// release never comes (the capture went to another window, or a move arrives
// without the button) is released by the window itself: its button-up handler
// runs at the last point the window saw, as if the button had gone up there.
#include "ImagoraApi.h"

#include <windows.h>

class IMAGORA_API GXWindowBase
{
  public:
    GXWindowBase();
    // Destroys the window when it still exists.
    virtual ~GXWindowBase();
    // Copies handle and rectangle (the copy does not own a window of its own).
    GXWindowBase(const GXWindowBase& other) = default;
    GXWindowBase& operator=(const GXWindowBase& other) = default;

    // Registers the class on first use and creates the window with this object
    // as its creation data; null on failure.
    HWND Create(HWND parent, int x, int y, int width, int height);
    // Keeps (x, y, x + width, y + height) and moves the window with repaint.
    int MoveWindow(int x, int y, int width, int height);
    // Invalidates the whole window and repaints it at once; while paints are held, the
    // paint waits for the window's next update.
    void UpdateWindow();
    // Holds the paints of UpdateWindow, so that windows changed one after another can
    // show their new pictures together.
    void HoldPaints(bool hold);
    void ShowWindow(bool show);
    void SetFocus();
    // The rectangle of the last MoveWindow, not asked from the system.
    RECT GetWindowRect();
    HWND GetWindow();

    virtual const wchar_t* GetWindowClassName() const = 0;
    virtual unsigned long GetWindowClassStyle() const = 0;
    virtual const wchar_t* GetWindowName() const = 0;
    virtual unsigned long GetWndStyle() const = 0;
    virtual unsigned long GetWndStyleEx() const;

    // Every message that no handler took (handled left at 0); the default
    // leaves it to DefWindowProcW.
    virtual LRESULT HandleCustomerMessage(UINT msg, WPARAM wParam, LPARAM lParam, int& handled);
    virtual LRESULT OnCreate(WPARAM wParam, LPARAM lParam, int& handled);
    virtual LRESULT OnPaint(WPARAM wParam, LPARAM lParam, int& handled);
    virtual LRESULT OnSize(WPARAM wParam, LPARAM lParam, int& handled);
    virtual LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam, int& handled);
    virtual LRESULT OnMouseHover(WPARAM wParam, LPARAM lParam, int& handled);
    virtual LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam, int& handled);
    virtual LRESULT OnLButtonDBClick(WPARAM wParam, LPARAM lParam, int& handled);
    virtual LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam, int& handled);
    virtual LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam, int& handled);
    virtual LRESULT OnRButtonDown(WPARAM wParam, LPARAM lParam, int& handled);
    virtual LRESULT OnRButtonUp(WPARAM wParam, LPARAM lParam, int& handled);
    virtual LRESULT OnMButtonDown(WPARAM wParam, LPARAM lParam, int& handled);
    virtual LRESULT OnMButtonUp(WPARAM wParam, LPARAM lParam, int& handled);
    virtual LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam, int& handled);
    virtual LRESULT OnCommand(WPARAM wParam, LPARAM lParam, int& handled);
    virtual LRESULT OnCtlColorEdit(WPARAM wParam, LPARAM lParam, int& handled);
    // No message is routed here.
    virtual LRESULT OnCtlColorStatic(WPARAM wParam, LPARAM lParam, int& handled);
    // Only Shift, Control, Delete, F1 to F12 and the system key F10.
    virtual LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam, int& handled);
    virtual LRESULT OnKeyUp(WPARAM wParam, LPARAM lParam, int& handled);
    virtual LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam, int& handled);
    virtual LRESULT OnContextMenu(WPARAM wParam, LPARAM lParam, int& handled);

  protected:
    // Gives up the mouse capture when this window holds it and no button pressed in
    // it is still down (another window's capture is left alone).
    void ReleaseMouseCapture();

  private:
    int RegisterWindowClass();
    static LRESULT CALLBACK _WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // Follows the buttons pressed in this window and releases those whose release was lost.
    void TrackButtons(UINT msg, WPARAM wParam, LPARAM lParam);
    // Runs the button-up handler of each held button in buttons (MK_ flags) at point.
    void ReleaseButtons(WPARAM buttons, WPARAM keys, LPARAM point);

    HWND m_hWnd;
    RECT m_rect;
    WPARAM m_heldButtons;    // MK_ flags of the buttons pressed here and not yet released
    LPARAM m_lastMousePoint; // client point of the last mouse message
    bool m_paintsHeld = false;
};
