#pragma once
// 3D windows on recording controls: the factory that makes them (and keeps every one
// made, released or not, for the test to read), and one open 3D window whose toolbar
// the test clicks, its menus answered by the test.
#include "FakeVisualCtrl.h"
#include "MenuRecorder.h"
#include "Window3D.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class FakeControls
{
  public:
    // Runs on every control made, before the window uses it.
    std::function<void(FakeVisualCtrl&)> setup;
    // Null controls from now on.
    bool fail = false;

    VisualCtrlFactory Factory();
    int Count() const { return static_cast<int>(made_.size()); }
    FakeVisualCtrl& At(int index) { return *made_.at(size_t(index)); }

  private:
    std::vector<std::unique_ptr<FakeVisualCtrl>> made_;
};

class Window3DFixture
{
  public:
    // Opens a 3D window; its control's calls so far (creation) are cleared.
    explicit Window3DFixture(std::function<void(FakeVisualCtrl&)> setup = {});
    // Closes the window when it is still open.
    ~Window3DFixture();

    Window3D& window() { return *window_; }
    HWND hwnd() const { return hwnd_; }
    HWND toolbar() const { return window_->GetToolBar().GetHWND(); }
    FakeVisualCtrl& control() { return controls_.At(0); }
    // The control's calls while the window was made.
    const std::vector<std::string>& creationCalls() const { return creationCalls_; }
    dui::Control* Find(const wchar_t* name) const;
    // Clicks a control at its centre, or a split control at one of its two places; its
    // menu then chooses the item of that text (none: dismissed).
    void Click(const wchar_t* name, Where where = Where::Body, const std::wstring& choose = L"");
    const std::vector<ShownMenu>& menus() const { return recorder_.menus(); }

  private:
    FakeControls controls_;
    MenuRecorder recorder_;
    Window3D* window_ = nullptr;
    HWND hwnd_ = nullptr;
    std::vector<std::string> creationCalls_;
};

// The part of a 3D toolbar split control that opens its menu or holds its tool icon.
const wchar_t* SplitPart3D(const wchar_t* name);
