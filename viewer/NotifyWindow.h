#pragma once
// The update notice: a small rounded popup owned by the main window, with the offered
// update's text, a close button and an update button.
#include <dui/Dui.h>

#include <string>

class NotifyWindow : public dui::WindowBase
{
  public:
    // The message the update button posts to the owner: show the update window.
    static constexpr UINT kShowUpdateMessage = WM_USER + 1;

    void SetText(const std::wstring& text);
    dui::PaintManager& GetPaintManager() { return pm_; }

  protected:
    const wchar_t* GetWindowClassName() const override { return L"NotifyWindow"; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void OnCreate();
    void OnSize(WPARAM sizeType, int width, int height);
    bool OnClose(dui::Notification& notification);
    bool OnUpdate(dui::Notification& notification);

    dui::PaintManager pm_;
};
