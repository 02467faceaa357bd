/*
 * The factory keeps every control it makes in made_, so a released control stays readable until
 * the FakeControls goes. Window3DFixture builds one window from that factory, lays out the toolbar
 * and pumps messages, then splits the creation calls from later ones. Click finds its point from
 * the split table and routes the menu choice through the recorder.
 */
#include "Window3DFixture.h"

#include "ViewerTestUtil.h"

#include <gtest/gtest.h>

#include <cwchar>

VisualCtrlFactory FakeControls::Factory()
{
    return VisualCtrlFactory{
        [this]() -> IGXVisualCtrl* {
            // A null control makes OnCreate fail, and Create3D returns null.
            if (fail)
                return nullptr;
            made_.push_back(std::make_unique<FakeVisualCtrl>());
            // Setup runs before the pointer is handed back, so before the window calls Create on
            // the control.
            if (setup)
                setup(*made_.back());
            return made_.back().get();
        },
        [](IGXVisualCtrl* control) { static_cast<FakeVisualCtrl*>(control)->released = true; },
    };
}

const wchar_t* SplitPart3D(const wchar_t* name)
{
    // Each pair maps a clicked control's name to the control that divides it; unknown names give
    // null and are clicked at their centre.
    static const wchar_t* const pairs[][2] = {
        {L"layoutBtn", L"layoutDownBtn"}, {L"cameraBtn", L"cameraDownBtn"}, {L"rotateDownBtn", L"rotateOpt"},
        {L"cutDownBtn", L"cutOpt"},       {L"mprDownBtn", L"mprTab"},       {L"boxDownBtn", L"boxOpt"},
        {L"effectDownBtn", L"effectTab"},
    };
    for (const auto& pair : pairs)
        if (std::wcscmp(pair[0], name) == 0)
            return pair[1];
    return nullptr;
}

Window3DFixture::Window3DFixture(std::function<void(FakeVisualCtrl&)> setup)
{
    controls_.setup = std::move(setup);
    window_ = new Window3D(controls_.Factory());
    hwnd_ = window_->Create3D();
    // When Create3D returns null, the fixture still owns the object and must delete it.
    if (!hwnd_) {
        delete window_;
        window_ = nullptr;
        ADD_FAILURE() << "the 3D window was not made";
        return;
    }
    // Layout runs first so that Find returns positioned controls for clicks.
    window_->GetToolBar().GetPaintManager().EnsureLayout();
    Pump();
    // control() is the first control made, the one this window got.
    creationCalls_ = control().calls;
    control().calls.clear();
}

Window3DFixture::~Window3DFixture()
{
    // WM_CLOSE leads the window to delete itself; pumping lets that finish.
    if (IsWindow(hwnd_))
        SendMessageW(hwnd_, WM_CLOSE, 0, 0);
    Pump();
}

dui::Control* Window3DFixture::Find(const wchar_t* name) const
{
    return window_->GetToolBar().GetPaintManager().FindControl(name);
}

void Window3DFixture::Click(const wchar_t* name, Where where, const std::wstring& choose)
{
    const wchar_t* part = SplitPart3D(name);
    const POINT at = part ? SplitPoint(*Find(name), *Find(part), where) : Center(Find(name));
    recorder_.Choose(choose);
    ::Click(toolbar(), at);
    Pump();
    // The choice is reset so that later menus are dismissed.
    recorder_.Choose(L"");
}
