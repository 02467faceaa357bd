#pragma once
// The image window of the volume rendering: shows the VR builder's image at the window's
// size and carries the 3D plug-ins. The left button turns the volume, the right button
// sets its window level, the middle button and the wheel zoom it.
#include "GXImageWindow.h"
#include "view3d/vr/IVRBuilderCallback.h"

class VRBuilder;

class GXImageWindow3D : public GXImageWindow, public IVRBuilderCallback
{
  public:
    // Drawing order: "3DMPR", "3DBox", "3DOrient", "ROTATE", "WW", "ZOOM", "GRAPHICS",
    // "CUT", "3DMPRPlane", "OVERINFO".
    GXImageWindow3D();
    // Leaves the builder's listeners: the builder outlives the window or is detached first.
    ~GXImageWindow3D() override;

    // Listens to the builder (not owned; null detaches) instead of the one before.
    void SetVRBuilder(VRBuilder* builder);
    VRBuilder* GetVRBuilder() const { return m_builder; }

    // Renders again at the new size once a builder is attached; default processing follows.
    LRESULT OnSize(WPARAM wParam, LPARAM lParam, int& handled) override;
    // While held, a new size renders nothing; the release renders once when the size
    // changed meanwhile. Its host lays out its panes this way, so that they are all
    // painted in their new places before the rendering, which may wait for a 4D pass.
    void HoldRenders(bool hold);

    // Renders the builder's image at this window's size and shows it, or shows nothing.
    void OnBuilt() override;
    void OnCleared() override;
    // Mode 0 (volume rendering) sets the window level through the engine, the projections
    // through the shown grey image.
    void OnImagingModeChanged(int mode) override;

  private:
    VRBuilder* m_builder = nullptr;
    bool m_rendersHeld = false;
    bool m_renderWaits = false;
};
