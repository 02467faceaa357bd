#pragma once
// The mouse tools of the 3D window that drive the VR builder (user data key 0 of the
// host) instead of the shown image: a press starts a drag and puts the builder into
// interaction (reduced renders, 4D pre-rendering dropped), a release renders at full
// size again. The plug-in manager hands any button's press and release to them as
// left-button messages.
#include "IGXCtrlPlugin.h"

class VRBuilder;

class GXPlugin3DDrag : public IGXCtrlPlugin
{
  public:
    void SetPluginHost(IPluginHost* host) override;
    // Declined without a host, and for a release or a move without a press. A release
    // away from the last point is a last move there.
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  protected:
    // One move of a drag to (x, y); the last point still holds the previous one and is
    // set to (x, y) afterwards. Null builder: the move changes nothing.
    virtual void OnDragMove(VRBuilder* builder, int x, int y) = 0;
    VRBuilder* GetVRBuilder();

    IPluginHost* m_host = nullptr;
    bool m_dragging = false;
    int m_lastX = 0;
    int m_lastY = 0;

  private:
    // The plug-in's step to (x, y), which becomes the last point.
    void DragStep(VRBuilder* builder, int x, int y);
};
