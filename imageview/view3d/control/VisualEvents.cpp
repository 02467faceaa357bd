// What the control does on the events of its builders and of its MPR windows.
#include "view3d/control/GXVisualWindow.h"

#include <mutex>

// The builder's plane is fetched before the window is checked, and a window still gets null when
// the builder has no plane of that type. The control registers as callback on each plane's graphic
// manager. That is how slice planning drawn on any of the three planes comes back to it.
void GXVisualWindow::OnPlanesBuilt()
{
    const std::pair<GXImageWindow*, int> bindings[] = {
        {m_axialWindow, V3MPRAxial}, {m_coronalWindow, V3MPRCoronal}, {m_sagittalWindow, V3MPRSagittal}};
    for (const auto& [window, type] : bindings) {
        GXImageObjectEx* plane = m_mprBuilder.GetPlane(type);
        if (!window)
            continue;
        window->SetImageObject(plane, 0);
        // Slice planning on any of the three planes reaches the control.
        if (IGXGraphicMgr* graphics = plane ? plane->GetGraphicMgr() : nullptr)
            graphics->RegisterCallback(this);
    }
    if (m_volumeWindow)
        m_volumeWindow->UpdateWindow();
}

void GXVisualWindow::OnPlanesCleared()
{
    // The plan image goes with the planes.
    m_planImage = nullptr;
    for (GXImageWindow* window : {m_axialWindow, m_coronalWindow, m_sagittalWindow, m_pathWindow}) {
        if (!window)
            continue;
        window->SetImageObject(nullptr, 0);
        window->SetLocationLine(nullptr);
    }
}

void GXVisualWindow::OnPlaneUpdated(IGXImageObject* plane)
{
    if (!plane)
        return;
    // A change to the plane in the path window moves the location lines. Only the window whose
    // image is the plan image points at the path plane; the other windows get null, so any line
    // they showed goes. Slot 3 of m_planesIn3D is the path plane's 3D switch.
    if (m_pathWindow && m_pathWindow->GetImageObject() == plane) {
        // Only the plane that carries the plan shows where the current path slice lies.
        for (GXImageWindow* window : {m_axialWindow, m_coronalWindow, m_sagittalWindow}) {
            if (window)
                window->SetLocationLine(m_planImage && window->GetImageObject() == m_planImage ? plane
                                                                                               : nullptr);
        }
        if (m_planesIn3D[3])
            m_vrBuilder.AddPlane(plane, true);
    }
    // ShowNextPhase sets m_showingPhase while it copies phase images into the planes. Re-blending
    // those planes here would render again and restart the 4D pass. The path plane above is not
    // affected by this return.
    if (m_showingPhase)
        return;
    // This order pairs index i with m_planesIn3D[i]: 0 axial, 1 sagittal, 2 coronal.
    GXImageWindow* windows[] = {m_axialWindow, m_sagittalWindow, m_coronalWindow};
    for (int i = 0; i < 3; ++i) {
        if (windows[i] && windows[i]->GetImageObject() == plane && m_planesIn3D[i])
            m_vrBuilder.AddPlane(plane, true);
    }
}

void GXVisualWindow::OnOriginChanged()
{
    // The 3D view is re-rendered only for render types other than V3RenderVolume.
    CopyMPRCentreToOrigin();
    if (m_vrBuilder.GetRenderType() != V3RenderVolume)
        Render();
}

void GXVisualWindow::OnPathUpdated(float thickness)
{
    TellHost([thickness](IGXVisualCtrlCallback* host) { host->OnPathUpdated(thickness); });
}

// The camera origin is read under the VR engine lock and then offered to the MPR builder. The two
// engine locks are taken one after the other, never both at once.
void GXVisualWindow::OnCameraMoved()
{
    double camera[3] = {0.0, 0.0, 0.0};
    {
        std::lock_guard<std::mutex> lock(m_vrBuilder.GetEngineLock());
        m_vrBuilder.GetEngine().GetOrigin(camera);
    }
    if (m_mprBuilder.SetOrigin(float(camera[0]), float(camera[1]), float(camera[2]), false))
        return;
    // The endoscope cannot leave the MPR engine's volume: back to the MPR centre.
    double centre[3];
    bool found;
    {
        std::lock_guard<std::mutex> lock(m_mprBuilder.GetEngineLock());
        found = m_mprBuilder.GetEngine().GetOrigin(centre);
    }
    // The MPR centre goes through float, the precision the MPR builder's origin takes, so both
    // engines agree. If the MPR engine reports no origin, the camera position is written back
    // unchanged.
    for (int i = 0; i < 3; ++i)
        centre[i] = found ? double(float(centre[i])) : camera[i];
    {
        std::lock_guard<std::mutex> lock(m_vrBuilder.GetEngineLock());
        m_vrBuilder.GetEngine().SetOrigin(centre);
    }
    if (m_vrBuilder.GetRenderType() != V3RenderVolume)
        Render();
}

void GXVisualWindow::OnRotatePlane(GXImageWindow*, int plane, float angle)
{
    // Plane numbers 1 to 3 map directly to a V3MPRType; any other number gives type 0.
    const V3MPRType type = plane >= 1 && plane <= 3 ? V3MPRType(plane) : V3MPRType(0);
    bool rotated;
    {
        std::lock_guard<std::mutex> lock(m_mprBuilder.GetEngineLock());
        rotated = m_mprBuilder.GetEngine().Rotate(type, angle);
    }
    if (rotated)
        m_mprBuilder.Update();
}

void GXVisualWindow::OnMoveCross(GXImageWindow*, const GXPoint3F& position)
{
    m_mprBuilder.SetOrigin(position.x, position.y, position.z, true);
}

void GXVisualWindow::OnSetRenderMode(GXImageWindow* window, int mode)
{
    // Windows whose image is not a GXImageObjectEx are ignored.
    auto* plane = window ? dynamic_cast<GXImageObjectEx*>(window->GetImageObject()) : nullptr;
    if (plane)
        m_mprBuilder.SetRenderMode(plane->mprType, mode);
}

void GXVisualWindow::OnSetSlabThickness(GXImageWindow* window, float thickness)
{
    auto* plane = window ? dynamic_cast<GXImageObjectEx*>(window->GetImageObject()) : nullptr;
    if (plane)
        m_mprBuilder.SetSlabThickness(plane->mprType, thickness);
}
