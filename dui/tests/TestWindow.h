#pragma once
// A toolkit window for tests: builds a skin (resource or text), records every
// notification, and helpers that drive it with mouse messages and read pixels.
#include "dui/Dui.h"

#include <windows.h>

#include <string>
#include <vector>

struct Recorded {
    std::wstring type;
    std::wstring sender;
    POINT pt;
    bool selected; // for options: the state when the notification came
};

class SkinWindow : public dui::WindowBase, public dui::INotify {
public:
    explicit SkinWindow(UINT skinId) : skinId_(skinId) {}
    explicit SkinWindow(std::string xml) : xml_(std::move(xml)) {}

    // A visible, inactive popup at (x, y); the skin's size applies when it has one.
    HWND Open(int width = 320, int height = 200, int x = 20, int y = 20, HWND owner = nullptr);

    dui::PaintManager pm;
    std::vector<Recorded> notes;
    std::wstring buildError;
    int finalMessages = 0;

    template <typename T = dui::Control>
    T* Find(const wchar_t* name)
    {
        return dynamic_cast<T*>(pm.FindControl(name));
    }

protected:
    const wchar_t* GetWindowClassName() const override { return L"DuiTestWindow"; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND) override { ++finalMessages; }
    void Notify(dui::Notification& msg) override;

private:
    UINT skinId_ = 0;
    std::string xml_;
};

// Mouse input as the system sends it, in client coordinates.
void MoveMouse(HWND hwnd, int x, int y);
void PressMouse(HWND hwnd, int x, int y);
void ReleaseMouse(HWND hwnd, int x, int y);
void Click(HWND hwnd, int x, int y);
void Wheel(HWND hwnd, int x, int y, int delta);
// Handles every queued message.
void Pump();
// The painted colour at a client point (the window is painted first).
COLORREF PixelAt(HWND hwnd, int x, int y);
// Centre of a control.
POINT Center(const dui::Control* control);
