/*
 * Runs the control tree of one window. MessageHandler feeds painting, sizing, mouse and wheel
 * messages into it: painting draws the root into a kept back buffer and copies the dirty part to
 * the window, and mouse input is hit-tested into hot and pressed controls, with mouse capture
 * during a press. Layout is lazy: NeedUpdate marks it dirty and repaints, and EnsureLayout sizes
 * the root to the client area before painting or hit-testing. Controls given to ReleaseControl are
 * freed only when handlerDepth_ is zero, so none vanish under a handler still on the stack.
 */
#include "dui/PaintManager.h"

#include "Canvas.h"
#include "Images.h"
#include "dui/Container.h"
#include "dui/Option.h"

#include <windowsx.h>

#include <algorithm>
#include <vector>

namespace dui {
namespace {

// Pixels scrolled by one wheel notch.
constexpr int kWheelStep = 60;

// Shared by every manager in the process, like the resource folder below; null means the
// executable's own module.
HINSTANCE g_instance = nullptr;

std::wstring& ResourceFolder()
{
    static std::wstring folder;
    return folder;
}

POINT PointFromLParam(LPARAM lParam)
{
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// Raises handlerDepth_ for one scope and lowers it on every exit path, including the early returns
// in MessageHandler.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& depth_;
};

// True when ancestor is control itself or one of its parents; a null control gives false.
bool IsWithin(const Control* control, const Control* ancestor)
{
    for (; control; control = control->GetParent())
        if (control == ancestor)
            return true;
    return false;
}

} // namespace

PaintManager::PaintManager()
{
    defaultFont_.face = L"Microsoft YaHei";
    defaultFont_.size = 12;
}

PaintManager::~PaintManager()
{
    ++handlerDepth_; // nothing may free controls behind our back now
    delete root_;
    root_ = nullptr;
    --handlerDepth_;
    // Controls queued while the tree was deleted, and any released earlier, are freed now.
    FreeReleasedControls();
    images_.clear();
    for (auto& font : fonts_)
        DeleteObject(font.second);
    if (bufferDc_) {
        // The buffer bitmap is selected out of its DC before deletion, since GDI does not delete
        // an object still selected into a DC.
        SelectObject(bufferDc_, bufferOld_);
        DeleteObject(bufferBitmap_);
        DeleteDC(bufferDc_);
    }
}

void PaintManager::SetInstance(HINSTANCE instance)
{
    g_instance = instance;
    ForgetMissingImages();
}

HINSTANCE PaintManager::GetInstance()
{
    return g_instance ? g_instance : GetModuleHandleW(nullptr);
}

std::wstring PaintManager::GetInstancePath()
{
    std::vector<wchar_t> buffer(32768);
    const DWORD length = GetModuleFileNameW(GetInstance(), buffer.data(), static_cast<DWORD>(buffer.size()));
    // A length equal to the buffer size means the name was cut short, and the path is then treated
    // as empty; a module at "dir\app.exe" gives "dir\".
    std::wstring path(buffer.data(), length < buffer.size() ? length : 0);
    const size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

void PaintManager::SetResourcePath(std::wstring path)
{
    ResourceFolder() = std::move(path);
    // Earlier misses are forgotten so names are looked up again in the new folder.
    ForgetMissingImages();
}

const std::wstring& PaintManager::GetResourcePath()
{
    return ResourceFolder();
}

void PaintManager::Init(HWND hwnd)
{
    EnsureGdiplus();
    hwnd_ = hwnd;
    // Applies a size requested through SetInitSize before the window handle was known.
    if (initSize_.cx > 0 && initSize_.cy > 0)
        SetInitSize(initSize_.cx, initSize_.cy);
}

bool PaintManager::AttachDialog(Control* root)
{
    // A null root, the current root, or a control that already has a parent is refused.
    if (!root || root == root_ || root->GetParent())
        return false;
    if (root_) {
        // The old tree is detached and passed to ReleaseControl, which frees it at once or after
        // the running handler returns.
        root_->SetManager(nullptr, nullptr);
        ReleaseControl(root_);
    }
    root_ = root;
    // hot_ and pressed_ pointed into the old tree, so both are cleared.
    hot_ = pressed_ = nullptr;
    root_->SetManager(this, nullptr);
    NeedUpdate();
    return true;
}

void PaintManager::SetInitSize(int cx, int cy)
{
    initSize_ = SIZE{cx, cy};
    if (hwnd_ && cx > 0 && cy > 0)
        SetWindowPos(hwnd_, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool PaintManager::MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (!hwnd_)
        return false;
    // Queued controls are freed only at the outermost entry, when no handler frame can still be
    // using them.
    if (handlerDepth_ == 0)
        FreeReleasedControls();
    DepthGuard guard(handlerDepth_);
    switch (msg) {
    case WM_ERASEBKGND:
        if (!root_)
            return false;
        result = 1; // the paint covers everything
        return true;
    case WM_PAINT:
        if (!root_)
            return false;
        OnPaint();
        result = 0;
        return true;
    case WM_SIZE:
        // Only marks layout dirty; returning false leaves the message to default processing as
        // well.
        NeedUpdate();
        return false;
    case WM_MOUSEMOVE:
        OnMouseMove(PointFromLParam(lParam));
        return false;
    case WM_MOUSELEAVE:
        trackingLeave_ = false;
        OnMouseLeave();
        return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        OnButtonDown(PointFromLParam(lParam));
        return false;
    case WM_LBUTTONUP:
        OnButtonUp(PointFromLParam(lParam));
        return false;
    case WM_CAPTURECHANGED:
        // lParam names the window taking the capture; if another window takes it during a press,
        // the pressed control gets Leave and the press ends.
        if (pressed_ && reinterpret_cast<HWND>(lParam) != hwnd_) {
            Control* pressed = pressed_;
            pressed_ = nullptr;
            pressed->OnMouse(MouseEvent::Leave, lastMouse_);
        }
        return false;
    case WM_MOUSEWHEEL:
        // Wheel coordinates arrive in screen space; a wheel no container uses falls through to the
        // caller.
        if (!OnMouseWheel(PointFromLParam(lParam), GET_WHEEL_DELTA_WPARAM(wParam)))
            return false;
        result = 0;
        return true;
    case WM_NCDESTROY:
        // The handle may be reused by another window from now on.
        hot_ = pressed_ = nullptr;
        hwnd_ = nullptr;
        return false;
    default:
        return false;
    }
}

void PaintManager::OnPaint()
{
    // Layout first, so that what it invalidates is painted now.
    EnsureLayout();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    RECT client;
    GetClientRect(hwnd_, &client);
    const SIZE size{client.right, client.bottom};
    // A zero-sized client skips drawing, but EndPaint still runs and validates the region.
    if (size.cx > 0 && size.cy > 0) {
        // The back buffer is kept between paints and recreated only when the client size changes.
        if (!bufferDc_ || size.cx != bufferSize_.cx || size.cy != bufferSize_.cy) {
            if (bufferDc_) {
                SelectObject(bufferDc_, bufferOld_);
                DeleteObject(bufferBitmap_);
                DeleteDC(bufferDc_);
            }
            BITMAPINFO format{};
            format.bmiHeader.biSize = sizeof(format.bmiHeader);
            format.bmiHeader.biWidth = size.cx;
            // A negative height makes the DIB top-down, matching client coordinates.
            format.bmiHeader.biHeight = -size.cy;
            format.bmiHeader.biPlanes = 1;
            format.bmiHeader.biBitCount = 32;
            format.bmiHeader.biCompression = BI_RGB;
            void* bits = nullptr;
            bufferDc_ = CreateCompatibleDC(dc);
            bufferBitmap_ = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
            bufferOld_ = SelectObject(bufferDc_, bufferBitmap_);
            bufferSize_ = size;
        }
        {
            // The canvas lives in its own scope, so it is gone before GdiFlush and the copy to the
            // window.
            Canvas canvas(bufferDc_, ps.rcPaint);
            // Only the dirty rectangle is cleared to opaque black, drawn and copied.
            canvas.Fill(ps.rcPaint, 0xFF000000);
            root_->Paint(canvas);
        }
        GdiFlush();
        BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
               ps.rcPaint.bottom - ps.rcPaint.top, bufferDc_, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
    }
    EndPaint(hwnd_, &ps);
}

void PaintManager::OnMouseMove(POINT pt)
{
    lastMouse_ = pt;
    // Leave tracking is requested once per entry into the window; WM_MOUSELEAVE resets
    // trackingLeave_ so the next move asks again.
    if (!trackingLeave_) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd_, 0};
        trackingLeave_ = TrackMouseEvent(&track) != FALSE;
    }
    // While a control is pressed it receives every move and hot_ does not change until the press
    // ends.
    if (pressed_) {
        pressed_->OnMouse(MouseEvent::Move, pt);
        return;
    }
    SetHot(FindControl(pt), pt);
}

void PaintManager::OnMouseLeave()
{
    // Leaving during a press keeps hot_ unchanged.
    if (!pressed_)
        SetHot(nullptr, lastMouse_);
}

void PaintManager::OnButtonDown(POINT pt)
{
    lastMouse_ = pt;
    // A click gives the window the keyboard focus, and with it the wheel.
    if (GetFocus() != hwnd_)
        SetFocus(hwnd_);
    Control* control = FindControl(pt);
    SetHot(control, pt);
    // A disabled control can become hot but is never pressed.
    if (!control || !control->IsEnabled())
        return;
    pressed_ = control;
    // Capture keeps moves and the button-up coming even when the pointer leaves the window.
    SetCapture(hwnd_);
    control->OnMouse(MouseEvent::Down, pt);
}

void PaintManager::OnButtonUp(POINT pt)
{
    lastMouse_ = pt;
    Control* pressed = pressed_;
    if (!pressed)
        return;
    // pressed_ is cleared and capture released before the control hears Up.
    pressed_ = nullptr;
    if (GetCapture() == hwnd_)
        ReleaseCapture();
    // The click this may raise can change the whole tree; nothing follows it.
    pressed->OnMouse(MouseEvent::Up, pt);
}

bool PaintManager::OnMouseWheel(POINT screenPt, int delta)
{
    POINT pt = screenPt;
    ScreenToClient(hwnd_, &pt);
    EnsureLayout();
    // Hit-testing here includes non-interactive controls, so the wheel over a label still reaches
    // its container.
    Control* under = root_ ? root_->FindControlAt(pt, false) : nullptr;
    for (Control* control = under; control; control = control->GetParent()) {
        auto* container = dynamic_cast<Container*>(control);
        if (container && container->IsVerticalScrollEnabled() && container->GetScrollRange() > 0) {
            // One notch of 120 moves 60 pixels: delta 120 lowers the position by 60, delta -240
            // raises it by 120.
            container->SetScrollPos(container->GetScrollPos() - MulDiv(delta, kWheelStep, WHEEL_DELTA));
            return true;
        }
    }
    return false;
}

void PaintManager::SetHot(Control* control, POINT pt)
{
    if (control == hot_)
        return;
    // hot_ is updated before the callbacks, and Leave is sent before Enter.
    Control* previous = hot_;
    hot_ = control;
    if (previous)
        previous->OnMouse(MouseEvent::Leave, pt);
    if (control)
        control->OnMouse(MouseEvent::Enter, pt);
}

Control* PaintManager::FindControl(std::wstring_view name) const
{
    // An empty name returns null, so controls that never got a name cannot be found by it.
    if (name.empty() || !root_)
        return nullptr;
    return root_->FindControlByName(name);
}

Control* PaintManager::FindControl(POINT pt) const
{
    if (!root_)
        return nullptr;
    // Layout may be pending, so it runs before hit-testing even though this method is const.
    const_cast<PaintManager*>(this)->EnsureLayout();
    return root_->FindControlAt(pt, true);
}

bool PaintManager::AddNotifier(INotify* notifier)
{
    // Null and already registered notifiers are refused.
    if (!notifier || std::find(notifiers_.begin(), notifiers_.end(), notifier) != notifiers_.end())
        return false;
    notifiers_.push_back(notifier);
    return true;
}

bool PaintManager::RemoveNotifier(INotify* notifier)
{
    const auto it = std::find(notifiers_.begin(), notifiers_.end(), notifier);
    if (it == notifiers_.end())
        return false;
    notifiers_.erase(it);
    return true;
}

void PaintManager::SendNotify(Control* sender, std::wstring_view type, WPARAM wParam, LPARAM lParam)
{
    if (!sender)
        return;
    // Controls released by handlers during the notification wait until the outermost handler
    // returns.
    DepthGuard guard(handlerDepth_);
    Notification msg;
    msg.type = std::wstring(type);
    msg.sender = sender;
    msg.ptMouse = lastMouse_;
    msg.wParam = wParam;
    msg.lParam = lParam;
    // The sender's own OnNotify handlers run before the registered notifiers.
    sender->OnNotify.Fire(msg);
    // Iterating a copy lets a notifier add or remove notifiers during its call.
    const std::vector<INotify*> notifiers = notifiers_;
    for (INotify* notifier : notifiers)
        // A notifier may have left during an earlier call.
        if (std::find(notifiers_.begin(), notifiers_.end(), notifier) != notifiers_.end())
            notifier->Notify(msg);
}

bool PaintManager::AddImage(const std::wstring& name, HBITMAP bitmap, bool alpha)
{
    // A name already present is refused; a manager image hides any shared picture of the same
    // name.
    if (name.empty() || !bitmap || images_.count(name))
        return false;
    EnsureGdiplus();
    std::unique_ptr<Gdiplus::Bitmap> image = BitmapFromHBitmap(bitmap, alpha);
    if (!image)
        return false;
    // On success the manager takes ownership of bitmap and deletes it; on failure the caller still
    // owns it.
    DeleteObject(bitmap);
    images_.emplace(name, std::move(image));
    Invalidate();
    return true;
}

bool PaintManager::RemoveImage(std::wstring_view name)
{
    const auto it = images_.find(name);
    if (it == images_.end())
        return false;
    images_.erase(it);
    Invalidate();
    return true;
}

Gdiplus::Bitmap* PaintManager::GetImage(const std::wstring& name) const
{
    const auto it = images_.find(name);
    if (it != images_.end())
        return it->second.get();
    return SharedImage(name);
}

HFONT PaintManager::GetFont(const FontSpec* spec)
{
    const FontSpec& font = spec ? *spec : defaultFont_;
    const std::wstring key = font.Key();
    const auto it = fonts_.find(key);
    if (it != fonts_.end())
        return it->second;
    LOGFONTW description{};
    // A negative lfHeight asks for that character height in pixels, so size 12 means 12-pixel
    // characters.
    description.lfHeight = -font.size;
    description.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    description.lfItalic = font.italic;
    description.lfUnderline = font.underline;
    description.lfCharSet = DEFAULT_CHARSET;
    description.lfQuality = CLEARTYPE_QUALITY;
    lstrcpynW(description.lfFaceName, font.face.c_str(), LF_FACESIZE);
    HFONT handle = CreateFontIndirectW(&description);
    // The stock font is returned without caching, so later calls try to create the font again; the
    // destructor deletes only cached handles.
    if (!handle)
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    fonts_.emplace(key, handle);
    return handle;
}

void PaintManager::AddOptionToGroup(const std::wstring& group, Option* option)
{
    std::vector<Option*>& members = groups_[group];
    // Adding the same option twice is ignored.
    if (std::find(members.begin(), members.end(), option) == members.end())
        members.push_back(option);
}

void PaintManager::RemoveOptionFromGroup(const std::wstring& group, Option* option)
{
    const auto it = groups_.find(group);
    if (it == groups_.end())
        return;
    std::vector<Option*>& members = it->second;
    members.erase(std::remove(members.begin(), members.end(), option), members.end());
    // Empty groups are erased, so the map holds only groups with members.
    if (members.empty())
        groups_.erase(it);
}

std::vector<Option*> PaintManager::GetOptionGroup(const std::wstring& group) const
{
    const auto it = groups_.find(group);
    // A copy is returned, so callers may change membership while iterating it.
    return it == groups_.end() ? std::vector<Option*>() : it->second;
}

void PaintManager::NeedUpdate()
{
    // Requests made while layout runs are ignored, so positions and visibility set by the layout
    // pass do not leave it marked dirty again.
    if (layingOut_)
        return;
    layoutDirty_ = true;
    Invalidate();
}

void PaintManager::Invalidate()
{
    // The whole client area is invalidated without erasing.
    if (hwnd_)
        InvalidateRect(hwnd_, nullptr, FALSE);
}

void PaintManager::EnsureLayout()
{
    // layingOut_ blocks re-entry, so a GetPos made during the pass returns the position as it
    // stands instead of starting another layout.
    if (!layoutDirty_ || layingOut_ || !root_ || !hwnd_)
        return;
    layingOut_ = true;
    layoutDirty_ = false;
    RECT client;
    GetClientRect(hwnd_, &client);
    // The root always gets the whole client rectangle.
    root_->SetPos(client);
    layingOut_ = false;
}

void PaintManager::ReleaseControl(Control* control)
{
    if (!control)
        return;
    // If the hot or pressed control is the released one or lies inside it, that pointer is
    // cleared, and a press also gives up the capture.
    if (IsWithin(hot_, control))
        hot_ = nullptr;
    if (IsWithin(pressed_, control)) {
        pressed_ = nullptr;
        if (GetCapture() == hwnd_)
            ReleaseCapture();
    }
    released_.push_back(control);
    NeedUpdate();
    // Inside a handler the control is only queued; freeing waits until handlerDepth_ is back to
    // zero.
    if (handlerDepth_ == 0)
        FreeReleasedControls();
}

void PaintManager::FreeReleasedControls()
{
    std::vector<Control*> released;
    // Swapping first means controls released while these are deleted land in a fresh list and are
    // freed on a later call.
    released.swap(released_);
    for (Control* control : released)
        delete control;
}

} // namespace dui
