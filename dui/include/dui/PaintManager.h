#pragma once
// The paint manager of one window: owns its skin's controls, lays them out,
// paints them double-buffered, routes the mouse and raises notifications.
#include "dui/Control.h"
#include "dui/Notify.h"

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Gdiplus {
class Bitmap;
}

namespace dui {

class Option;

class PaintManager {
public:
    PaintManager();
    ~PaintManager();
    PaintManager(const PaintManager&) = delete;
    PaintManager& operator=(const PaintManager&) = delete;

    // Process-wide: the module whose resources hold skins and images (the
    // program by default) and the folder searched for image files.
    static void SetInstance(HINSTANCE instance);
    static HINSTANCE GetInstance();
    // The folder of the instance's module, ending in a separator.
    static std::wstring GetInstancePath();
    static void SetResourcePath(std::wstring path);
    static const std::wstring& GetResourcePath();

    // Binds the manager to its window; call once, in WM_CREATE.
    void Init(HWND hwnd);
    HWND GetPaintWindow() const { return hwnd_; }

    // Makes root the window's tree (owned; a previous tree is freed) and
    // applies the skin's window size when it has one.
    bool AttachDialog(Control* root);
    Control* GetRoot() const { return root_; }

    // The window's messages: call first from the window's message handler.
    // True when the message was consumed (result then holds the answer).
    bool MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // First control of that name in the tree, depth first; null when none.
    Control* FindControl(std::wstring_view name) const;
    // Topmost control at pt (client coordinates) that reacts to the mouse.
    Control* FindControl(POINT pt) const;

    bool AddNotifier(INotify* notifier);
    bool RemoveNotifier(INotify* notifier);
    // Raises a notification: the sender's own handlers, then every notifier.
    void SendNotify(Control* sender, std::wstring_view type, WPARAM wParam = 0, LPARAM lParam = 0);

    // Registers a bitmap under a name usable wherever skins name images.
    // Takes ownership (the bitmap is freed) when it returns true; false for an
    // empty name, a null bitmap or a name that is already registered.
    bool AddImage(const std::wstring& name, HBITMAP bitmap, bool alpha);
    bool RemoveImage(std::wstring_view name);
    // A registered image, else one loaded from the program's resources or the
    // resource folder; null when there is none.
    Gdiplus::Bitmap* GetImage(const std::wstring& name) const;

    // Window attributes of the skin.
    SIZE GetInitSize() const { return initSize_; }
    void SetInitSize(int cx, int cy);
    SIZE GetRoundCorner() const { return roundCorner_; }
    void SetRoundCorner(int cx, int cy) { roundCorner_ = SIZE{cx, cy}; }
    const FontSpec& GetDefaultFont() const { return defaultFont_; }
    void SetDefaultFont(const FontSpec& font) { defaultFont_ = font; }
    // A font made once per description; null spec gives the default font.
    HFONT GetFont(const FontSpec* spec);

    // Option groups, kept up to date by the options themselves.
    void AddOptionToGroup(const std::wstring& group, Option* option);
    void RemoveOptionFromGroup(const std::wstring& group, Option* option);
    std::vector<Option*> GetOptionGroup(const std::wstring& group) const;

    // Layout is recomputed before the next paint or hit test; Invalidate
    // only repaints.
    void NeedUpdate();
    void Invalidate();
    void EnsureLayout();

    // Takes a control that left the tree (its manager already reset): it is
    // freed once no message or notification of the window is being handled.
    void ReleaseControl(Control* control);

private:
    void OnPaint();
    void OnMouseMove(POINT pt);
    void OnMouseLeave();
    void OnButtonDown(POINT pt);
    void OnButtonUp(POINT pt);
    bool OnMouseWheel(POINT screenPt, int delta);
    void SetHot(Control* control, POINT pt);
    void FreeReleasedControls();

    HWND hwnd_ = nullptr;
    Control* root_ = nullptr;
    std::vector<INotify*> notifiers_;
    std::map<std::wstring, std::unique_ptr<Gdiplus::Bitmap>, std::less<>> images_;
    std::map<std::wstring, HFONT> fonts_;
    std::map<std::wstring, std::vector<Option*>> groups_;
    std::vector<Control*> released_;
    SIZE initSize_{};
    SIZE roundCorner_{};
    FontSpec defaultFont_;
    bool layoutDirty_ = true;
    bool layingOut_ = false;
    int handlerDepth_ = 0;
    Control* hot_ = nullptr;
    Control* pressed_ = nullptr;
    POINT lastMouse_{};
    bool trackingLeave_ = false;
    // Back buffer of the window's client area.
    HDC bufferDc_ = nullptr;
    HBITMAP bufferBitmap_ = nullptr;
    HGDIOBJ bufferOld_ = nullptr;
    SIZE bufferSize_{};
};

} // namespace dui
