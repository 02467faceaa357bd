#pragma once
// The top-level 3D window: its toolbar strip on top and the 3D and MPR view control
// below it. It owns the control and frees itself once its window is gone; every open
// 3D window can be closed at once (the main window does so when it goes).
#include "ToolBar3D.h"
#include "VisualCtrlFactory.h"

#include <IGXVisualCtrlCallback.h>
#include <winfw/Window.h>

class IGXVisualCtrl;

class Window3D : public winfw::Window, public IGXVisualCtrlCallback
{
  public:
    static constexpr int kToolbarHeight = 38;
    static constexpr int kWidth = 900;
    static constexpr int kHeight = 600;
    static constexpr int kMinWidth = 600;
    static constexpr int kMinHeight = 500;

    explicit Window3D(VisualCtrlFactory factory);
    // Releases the control before the toolbar goes.
    ~Window3D() override;

    // Creates the window as a visible top-level window with its control. Null when it
    // cannot be made: the caller then still owns (and deletes) the object; otherwise the
    // object deletes itself after its window is gone.
    HWND Create3D();

    IGXVisualCtrl* GetControl() const { return control_; }
    ToolBar3D& GetToolBar() { return toolbar_; }

    // Closes every open 3D window of this thread; each releases its control.
    static void CloseAll();
    // Masks patient data in every open 3D window of this thread, or shows it again.
    static void HidePatientDataInAll(bool hide);
    static int GetOpenCount();
    // The open 3D windows in the order they were made; null past the last.
    static Window3D* GetOpen(int index);

    void OnReservedEvent() override {}
    void OnPathUpdated(float) override {}
    void On4DReady() override;

  protected:
    int OnCreate(CREATESTRUCTW& cs) override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage() override;

  private:
    void PlaceCentred();
    void LayOutChildren();

    ToolBar3D toolbar_;
    IGXVisualCtrl* control_ = nullptr;
    VisualCtrlFactory factory_;
    bool created_ = false;
};
