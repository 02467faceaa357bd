#pragma once
// The 5 x 5 popup from which the user picks the rows and columns of series
// windows. It closes on a pick or when it loses the focus, and deletes itself.
#include <dui/Dui.h>

struct LayoutChoice {
    int rows;
    int columns;
};

class ViewerLayout : public dui::WindowBase, public dui::INotify {
public:
    // Fired with the picked block when the user clicks.
    dui::EventSource<const LayoutChoice&> OnLayout;

    dui::PaintManager& GetPaintManager() { return pm_; }

protected:
    const wchar_t* GetWindowClassName() const override { return L"ViewerLayout"; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hwnd) override;
    void Notify(dui::Notification&) override {}

private:
    void InitControls();
    // Selects the cells covered from the top-left to the mouse point and returns
    // the block they make (0 x 0 when none is covered).
    LayoutChoice Highlight(LPARAM mousePoint);

    dui::PaintManager pm_;
    dui::Container* grid_ = nullptr;
};
