/*
 * Each Window3D puts itself in a static list when built and takes itself out when destroyed, so
 * the static helpers can reach every live window in the order they were made. OnCreate builds the
 * toolbar strip first, then asks the factory for the control and places it below the strip. After
 * that, WM_SIZE moves both children. The control is handed back through the same factory in the
 * destructor. The object deletes itself in OnFinalMessage only when OnCreate got to the end;
 * otherwise the caller of Create3D deletes it.
 */
#include "Window3D.h"

#include "ProgramIcons.h"

#include <IGXVisualCtrl.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr wchar_t kClassName[] = L"OrvaWindow3D";
constexpr wchar_t kTitle[] = L"3D VR - OrvaTools DICOM Viewer";
constexpr DWORD kToolbarStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// The 3D windows of the UI thread that have not been deleted yet.
std::vector<Window3D*>& OpenWindows()
{
    // A function-local static, so the list exists before the first window is built; GetOpen reads
    // its order of insertion.
    static std::vector<Window3D*> windows;
    return windows;
}

bool IsOpen(const Window3D* window)
{
    const std::vector<Window3D*>& windows = OpenWindows();
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

HBRUSH BackgroundBrush()
{
    // One brush is made on the first call and shared by every window of the class.
    static const HBRUSH brush = CreateSolidBrush(RGB(16, 16, 16));
    return brush;
}

} // namespace

Window3D::Window3D(VisualCtrlFactory factory) : factory_(std::move(factory))
{
    // A window counts as open from construction, even before Create3D, and stays counted until it
    // is deleted.
    OpenWindows().push_back(this);
}

Window3D::~Window3D()
{
    // control_ is set only from factory_.create, so release is never handed a null.
    if (control_)
        factory_.release(control_);
    std::vector<Window3D*>& windows = OpenWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

HWND Window3D::Create3D()
{
    // A factory lacking either function makes no window, and the caller keeps ownership.
    if (!factory_)
        return nullptr;
    return CreateEx(0, kClassName, kTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, kWidth,
                    kHeight, nullptr, nullptr);
}

void Window3D::CloseAll()
{
    // A copy, because WM_CLOSE can end in a deletion that erases from the live list; IsOpen skips
    // any pointer that has left that list since the copy was taken.
    const std::vector<Window3D*> windows = OpenWindows();
    for (Window3D* window : windows)
        if (IsOpen(window) && window->GetHwnd())
            SendMessageW(window->GetHwnd(), WM_CLOSE, 0, 0);
}

void Window3D::HidePatientDataInAll(bool hide)
{
    for (Window3D* window : OpenWindows())
        if (window->control_)
            window->control_->HidePatientData(hide);
}

int Window3D::GetOpenCount()
{
    return static_cast<int>(OpenWindows().size());
}

Window3D* Window3D::GetOpen(int index)
{
    const std::vector<Window3D*>& windows = OpenWindows();
    // Index -1, or any index equal to or past the count, gives null.
    return index >= 0 && index < GetOpenCount() ? windows[size_t(index)] : nullptr;
}

int Window3D::OnCreate(CREATESTRUCTW&)
{
    SetProgramIcons(GetHwnd());
    PlaceCentred();
    // This sets the background of the class, so every window of kClassName shares it.
    SetClassLongPtrW(GetHwnd(), GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(BackgroundBrush()));

    RECT client{};
    GetClientRect(GetHwnd(), &client);
    // Returning -1 makes window creation fail, so Create3D returns null and created_ stays false.
    if (!toolbar_.Create(GetHwnd(), L"", kToolbarStyle, 0, 0, 0, client.right, kToolbarHeight))
        return -1;
    control_ = factory_.create();
    // The control fills the client area below the strip; a client of 884 by 561 gives it 0, 38,
    // 884, 523.
    if (!control_ ||
        !control_->Create(GetHwnd(), 0, kToolbarHeight, client.right, client.bottom - kToolbarHeight))
        return -1;
    // Registering the callback is what routes On4DReady to this window.
    control_->RegisterCallback(this);
    toolbar_.SetControl(control_);
    // InitEffectMode must follow SetControl, because it asks the control about the GPU.
    toolbar_.InitEffectMode();
    SetWindowTextW(GetHwnd(), kTitle);
    // This flag gates the self-deletion in OnFinalMessage.
    created_ = true;
    return 0;
}

void Window3D::PlaceCentred()
{
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The window is centred in the work area: a work area 1920 wide gives x = (1920 - 900) / 2 =
    // 510; max keeps the top-left corner inside a work area smaller than the window.
    const int x = work.left + (work.right - work.left - kWidth) / 2;
    const int y = work.top + (work.bottom - work.top - kHeight) / 2;
    SetWindowPos(GetHwnd(), nullptr, std::max<int>(x, work.left), std::max<int>(y, work.top), kWidth, kHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT Window3D::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SIZE:
        // A minimized window has an empty client area, so the layout is left as it was.
        if (wParam != SIZE_MINIMIZED)
            LayOutChildren();
        return 0;
    case WM_GETMINMAXINFO:
        // The handler breaks rather than returns, so the default handler still runs after the
        // minimum size is set.
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{kMinWidth, kMinHeight};
        break;
    default:
        break;
    }
    return WndProcDefault(msg, wParam, lParam);
}

void Window3D::LayOutChildren()
{
    // WM_SIZE can arrive during creation, before the control or the toolbar exists.
    if (!control_)
        return;
    RECT client{};
    GetClientRect(GetHwnd(), &client);
    if (toolbar_.GetHWND())
        MoveWindow(toolbar_, 0, 0, client.right, kToolbarHeight, TRUE);
    control_->Move(0, kToolbarHeight, client.right, client.bottom - kToolbarHeight);
}

void Window3D::On4DReady()
{
    if (control_)
        control_->Play4D();
}

void Window3D::OnFinalMessage()
{
    // When creation failed, the caller of Create3D deletes the object instead, so deleting here
    // would free it twice.
    if (created_)
        delete this;
}
