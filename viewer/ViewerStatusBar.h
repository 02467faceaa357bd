#pragma once
// The strip at the bottom of the main window that shows "Ready".
#include <dui/Dui.h>

class ViewerStatusBar : public dui::WindowBase {
public:
    dui::PaintManager& GetPaintManager() { return pm_; }

protected:
    const wchar_t* GetWindowClassName() const override { return L"ViewerStatusBar"; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    dui::PaintManager pm_;
};
