// The operations that reach the image windows: mouse tools, plug-ins, planes blended into
// the 3D view, images, capture and clipboard.
#include "view3d/control/GXVisualWindow.h"

#include "view2d/series/WindowClipboard.h"
#include "view2d/window/CaptureWindowBitmap.h"

#include <IGXDcmSeries.h>

// Capture numbering, also used by GetImageObject: 0 axial, 1 coronal, 2 sagittal, 3 path, 4 3D. It
// differs from WindowOfPlane and from the pane constants, so the numberings must not be mixed.
GXImageWindow* GXVisualWindow::WindowOfCapturePane(int pane)
{
    switch (pane) {
    case 0:
        return m_axialWindow;
    case 1:
        return m_coronalWindow;
    case 2:
        return m_sagittalWindow;
    case 3:
        return m_pathWindow;
    case 4:
        return m_volumeWindow;
    default:
        return nullptr;
    }
}

// Plane numbering: 1 axial, 2 sagittal, 3 coronal, 4 path. Anything else gives null, which
// ShowPlaneIn3D treats as nothing to do.
GXImageWindow* GXVisualWindow::WindowOfPlane(int plane)
{
    switch (plane) {
    case 1:
        return m_axialWindow;
    case 2:
        return m_sagittalWindow;
    case 3:
        return m_coronalWindow;
    case 4:
        return m_pathWindow;
    default:
        return nullptr;
    }
}

void GXVisualWindow::EnablePlugin(std::initializer_list<GXImageWindow*> windows, const char* keyword,
                                  bool enable)
{
    // Null entries are skipped, so callers may pass windows that are not yet created.
    for (GXImageWindow* window : windows) {
        if (window)
            window->EnablePlugin(keyword, enable, true);
    }
}

void GXVisualWindow::SetMouseMode2D(int mode)
{
    // Modes 1 to 4 map to window level, length, angle and slices; any other value clears the 2D
    // tool.
    GXMouseMode2D mapped = GXMouseNone;
    switch (mode) {
    case 1:
        mapped = GXMouseWindowLevel;
        break;
    case 2:
        mapped = GXMouseLength;
        break;
    case 3:
        mapped = GXMouseAngle;
        break;
    case 4:
        mapped = GXMouseSlices;
        break;
    default:
        break;
    }
    for (GXImageWindow* window : {m_axialWindow, m_coronalWindow, m_sagittalWindow, m_pathWindow}) {
        if (window)
            window->SetMouseMode2D(mapped);
    }
    if (!m_volumeWindow)
        return;
    // With no 2D tool chosen, the 3D window's left button rotates.
    if (mapped == GXMouseNone)
        m_volumeWindow->SetMouseLeft("ROTATE");
    else
        m_volumeWindow->SetMouseMode2D(mapped);
}

void GXVisualWindow::SetMouseLeft(const char* name)
{
    // A null name is ignored instead of being passed to the windows.
    if (!name)
        return;
    for (GXImageWindow* window : std::initializer_list<GXImageWindow*>{
             m_axialWindow, m_coronalWindow, m_sagittalWindow, m_pathWindow, m_volumeWindow}) {
        if (window)
            window->SetMouseLeft(name);
    }
}

void GXVisualWindow::SetMouseLeft3D(const char* name)
{
    if (name && m_volumeWindow)
        m_volumeWindow->SetMouseLeft(name);
}

void GXVisualWindow::DeleteAllGraphics()
{
    for (GXImageWindow* window : std::initializer_list<GXImageWindow*>{
             m_axialWindow, m_coronalWindow, m_sagittalWindow, m_pathWindow, m_volumeWindow}) {
        IGXImageObject* image = window ? window->GetImageObject() : nullptr;
        if (IGXGraphicMgr* graphics = image ? image->GetGraphicMgr() : nullptr)
            graphics->ClearAll();
    }
}

HBITMAP GXVisualWindow::CaptureToBitmap(int pane)
{
    // Pane 5 captures the whole control, and 0 to 4 follow WindowOfCapturePane. Any other value,
    // or a window without a handle, gives null.
    if (pane == 5)
        return GetWindow() ? CaptureWindowBitmap(GetWindow(), 0) : nullptr;
    GXImageWindow* window = WindowOfCapturePane(pane);
    return window && window->GetWindow() ? CaptureWindowBitmap(window->GetWindow(), 0) : nullptr;
}

void GXVisualWindow::CopyToClipboard(bool whole)
{
    HWND target = GetWindow();
    // A partial copy takes the first highlighted pane in this order that has a window. With none
    // highlighted, it falls back to the whole control.
    if (!whole) {
        // Highlight flags in the order axial, sagittal, coronal, 3D, path.
        const std::pair<int, GXImageWindow*> order[] = {{AxialPane, m_axialWindow},
                                                        {SagittalPane, m_sagittalWindow},
                                                        {CoronalPane, m_coronalWindow},
                                                        {VolumePane, m_volumeWindow},
                                                        {PathPane, m_pathWindow}};
        for (const auto& [pane, window] : order) {
            if (IsHighlighted(pane) && window && window->GetWindow()) {
                target = window->GetWindow();
                break;
            }
        }
    }
    if (target)
        CopyWindowToClipboard(target);
}

void GXVisualWindow::ShowOverInfo(bool show)
{
    EnablePlugin({m_axialWindow, m_sagittalWindow, m_coronalWindow, m_volumeWindow, m_pathWindow}, "OVERINFO",
                 show);
}

void GXVisualWindow::HidePatientData(bool hide)
{
    // Kept so that windows created later by MakeImageWindows start with the same setting.
    m_hidePatientData = hide;
    for (GXImageWindow* window : ImageWindows())
        if (window)
            window->HidePatientData(hide);
}

void GXVisualWindow::Show3DMPR(bool show)
{
    EnablePlugin({m_volumeWindow}, "3DMPR", show);
}

void GXVisualWindow::Show3DBox(bool show)
{
    EnablePlugin({m_volumeWindow}, "3DBox", show);
}

void GXVisualWindow::ShowMPRCross(bool show)
{
    EnablePlugin({m_axialWindow, m_sagittalWindow, m_coronalWindow}, "MPRCROSS", show);
}

void GXVisualWindow::ShowPlaneIn3D(int plane, bool show)
{
    GXImageWindow* window = WindowOfPlane(plane);
    if (!window)
        return;
    // The flag is stored even when the window has no image yet, so BlendPlanesShownIn3D can add
    // the plane later.
    m_planesIn3D[plane - 1] = show;
    IGXImageObject* image = window->GetImageObject();
    if (!image)
        return;
    if (show)
        m_vrBuilder.AddPlane(image, true);
    else
        m_vrBuilder.RemovePlane(image, true);
}

void GXVisualWindow::ShowAllPlanesIn3D(bool show)
{
    // Only the three orthogonal planes change; the path plane's flag keeps its value.
    for (int i = 0; i < 3; ++i)
        m_planesIn3D[i] = show;
    // All three planes are added or removed before a single render.
    BlendPlanesShownIn3D();
    Render();
}

void GXVisualWindow::BlendPlanesShownIn3D()
{
    GXImageWindow* windows[] = {m_axialWindow, m_sagittalWindow, m_coronalWindow};
    for (int i = 0; i < 3; ++i) {
        IGXImageObject* image = windows[i] ? windows[i]->GetImageObject() : nullptr;
        if (!image)
            continue;
        if (m_planesIn3D[i])
            m_vrBuilder.AddPlane(image, false);
        else
            m_vrBuilder.RemovePlane(image, false);
    }
}

bool GXVisualWindow::IsPlaneShownIn3D(int plane)
{
    // Planes outside 1 to 4 read as not shown.
    return plane >= 1 && plane <= 4 && m_planesIn3D[plane - 1];
}

int GXVisualWindow::GetImageCount()
{
    IGXDcmSeries* series = FirstSeries();
    // No series gives a count of 0.
    return series ? series->GetObjectCount() : 0;
}

IGXDcmObject* GXVisualWindow::GetImage(int index)
{
    IGXDcmSeries* series = FirstSeries();
    return series ? series->GetObjectAt(index) : nullptr;
}

IGXImageObject* GXVisualWindow::GetImageObject(int pane)
{
    // pane uses the capture numbering of WindowOfCapturePane, not the pane constants.
    GXImageWindow* window = WindowOfCapturePane(pane);
    return window ? window->GetImageObject() : nullptr;
}
