/*
 * The fake's out-of-line members: each records its call as text in calls and updates the public
 * fields the tests read, with path arrays copied into narrow strings.
 */
#include "FakeVisualCtrl.h"

namespace {

// The paths are copied in index order; an empty array gives an empty vector.
std::vector<std::string> Texts(const GXArray<GXString>& paths)
{
    std::vector<std::string> texts;
    for (int i = 0; i < paths.GetLength(); ++i)
        texts.push_back(paths.GetValue(i).c_str());
    return texts;
}

} // namespace

FakeVisualCtrl::~FakeVisualCtrl()
{
    // Only a child window that still exists is destroyed, since destroying the parent may already
    // have removed it.
    if (window && IsWindow(window))
        DestroyWindow(window);
}

HWND FakeVisualCtrl::Create(HWND parent, int x, int y, int width, int height)
{
    Record("Create(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," +
           std::to_string(height) + ")");
    // The call is recorded even when creation is made to fail, so tests see the attempt.
    if (createFails)
        return nullptr;
    window = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, x, y, width, height, parent, nullptr,
                             nullptr, nullptr);
    return window;
}

bool FakeVisualCtrl::Move(int x, int y, int width, int height)
{
    Record("Move(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," +
           std::to_string(height) + ")");
    // Without a window, Move reports false.
    return window && MoveWindow(window, x, y, width, height, TRUE);
}

bool FakeVisualCtrl::OpenFiles(const GXArray<GXString>& paths)
{
    Record("OpenFiles");
    files = Texts(paths);
    return true;
}

bool FakeVisualCtrl::Open4DFiles(const GXArray<GXString>& paths)
{
    Record("Open4DFiles");
    phaseFiles = Texts(paths);
    return true;
}

void FakeVisualCtrl::ShowAllPlanesIn3D(bool show)
{
    // Only planes 1 to 3 are set; entries 0 and 4 are left untouched.
    planes[1] = planes[2] = planes[3] = show;
    Record(show ? "ShowAllPlanesIn3D(1)" : "ShowAllPlanesIn3D(0)");
}

void FakeVisualCtrl::ShowPlaneIn3D(int plane, bool show)
{
    // An out-of-range plane is recorded but changes no state.
    if (plane >= 1 && plane <= 3)
        planes[plane] = show;
    Record("ShowPlaneIn3D(" + std::to_string(plane) + (show ? ",1)" : ",0)"));
}

bool FakeVisualCtrl::SetGPUEnabled(bool enable)
{
    // GPU use comes on only when asked for, supported and not refused. The result is true when the
    // state matches the request, so disabling always succeeds, while enabling with gpuSupported
    // false leaves it off and returns false.
    gpuEnabled = enable && gpuSupported && !gpuRefused;
    Record(enable ? "SetGPUEnabled(1)" : "SetGPUEnabled(0)");
    return gpuEnabled == enable;
}

void FakeVisualCtrl::RegisterCallback(IGXVisualCtrlCallback* callback)
{
    Record("RegisterCallback");
    callbacks.push_back(callback);
}
