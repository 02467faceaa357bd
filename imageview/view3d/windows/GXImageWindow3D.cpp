/*
 * Shows a VR builder's image in an image window and carries the 3D plug-ins. The constructor swaps
 * the inherited plug-ins for the 3D set and binds the buttons by keyword. SetVRBuilder moves the
 * callback registration from one builder to the next. Size changes render again at once, or once
 * after HoldRenders(false) if they came while renders were held. The builder's callbacks attach or
 * remove the image and swap the window-level plug-in when the imaging mode changes.
 */
#include "GXImageWindow3D.h"

#include "GXPluginMgr.h"
#include "view2d/plugins/GXPluginDrag.h"
#include "view2d/plugins2d/GXPluginGraphic.h"
#include "view3d/plugins3d/GXPlugin3DBox.h"
#include "view3d/plugins3d/GXPlugin3DCut.h"
#include "view3d/plugins3d/GXPlugin3DMPR.h"
#include "view3d/plugins3d/GXPlugin3DMPRPlane.h"
#include "view3d/plugins3d/GXPlugin3DOrient.h"
#include "view3d/plugins3d/GXPlugin3DRotate.h"
#include "view3d/plugins3d/GXPlugin3DWW.h"
#include "view3d/plugins3d/GXPlugin3DZoom.h"
#include "view3d/vr/VRBuilder.h"

GXImageWindow3D::GXImageWindow3D()
{
    // The button keywords of the image window stay: its middle-button "ZOOM" binds the 3D zoom.
    GXPluginMgr& plugins = *GetPluginMgr();
    // Removes the inherited plug-ins so that only the 3D set remains; the order of the calls below
    // is their drawing order.
    plugins.Clear();
    plugins.AddPlugin(new GXPlugin3DMPR);
    plugins.AddPlugin(new GXPlugin3DBox);
    plugins.AddPlugin(new GXPlugin3DOrient);
    plugins.AddPlugin(new GXPlugin3DRotate);
    plugins.AddPlugin(new GXPlugin3DWW);
    plugins.AddPlugin(new GXPlugin3DZoom);
    plugins.AddPlugin(new GXPluginGraphic);
    plugins.AddPlugin(new GXPlugin3DCut);
    plugins.AddPlugin(new GXPlugin3DMPRPlane);
    plugins.AddPlugin("OVERINFO");
    plugins.SetLButtonPlugin("ROTATE");
    plugins.SetRButtonPlugin("WW");
    plugins.SetWheelPlugin("ZOOM");
}

GXImageWindow3D::~GXImageWindow3D()
{
    SetVRBuilder(nullptr);
}

void GXImageWindow3D::SetVRBuilder(VRBuilder* builder)
{
    // The same builder returns early, so it is not unregistered and registered again.
    if (builder == m_builder)
        return;
    if (m_builder)
        m_builder->UnRegisterCallback(this);
    m_builder = builder;
    if (builder)
        builder->RegisterCallback(this);
}

LRESULT GXImageWindow3D::OnSize(WPARAM, LPARAM, int&)
{
    // While renders are held, only note that the size changed; the release then renders once.
    if (m_rendersHeld)
        m_renderWaits = true;
    else if (m_builder)
        m_builder->Render();
    return 0;
}

void GXImageWindow3D::HoldRenders(bool hold)
{
    m_rendersHeld = hold;
    // Holding, or a release with no size change pending, renders nothing.
    if (hold || !m_renderWaits)
        return;
    m_renderWaits = false;
    if (m_builder)
        m_builder->Render();
}

void GXImageWindow3D::OnBuilt()
{
    GXImageObjectEx* image = m_builder ? m_builder->GetImage() : nullptr;
    if (image) {
        // Set before Render, so the render takes this window's size.
        image->hostWindow = this;
        m_builder->Render();
    }
    SetImageObject(image, 0);
}

void GXImageWindow3D::OnCleared()
{
    SetImageObject(nullptr, 0);
}

void GXImageWindow3D::OnImagingModeChanged(int mode)
{
    GXPluginMgr& plugins = *GetPluginMgr();
    plugins.RemovePlugin("WW");
    // Volume imaging sets the window level through the engine's 3D plug-in; the projections use
    // the plain plug-in on the grey image.
    if (mode == VRBuilder::VolumeImaging)
        plugins.AddPlugin(new GXPlugin3DWW);
    else
        plugins.AddPlugin(new GXPluginWW);
}
