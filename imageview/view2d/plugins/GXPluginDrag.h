#pragma once
// The mouse tools "WW", "ZOOM" and "PAN": each drag of the button they are bound
// to changes the presentation state of the shown image. The plug-in manager
// hands any button's press and release to them as left-button messages.
#include "IGXCtrlPlugin.h"

class IGXImageObject;

// The shared record and message handling of the drag tools.
class GXPluginDrag : public IGXCtrlPlugin
{
public:
    void SetPluginHost(IPluginHost* host) override;
    // Press starts a drag, moves change the image, release ends it where it was
    // released. Declined without a host or an image, and for a release without a press.
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    // One move of a drag to (x, y); the last point still holds the previous one.
    virtual void OnDragMove(IGXImageObject* image, int x, int y) = 0;

    IPluginHost* m_host = nullptr;
    bool m_pressed = false;
    int m_lastX = 0;
    int m_lastY = 0;
    int m_pressX = 0;
    int m_pressY = 0;

private:
    // The tool's step to (x, y), which becomes the last point.
    void DragStep(IGXImageObject* image, int x, int y);
};

// Window centre and width.
class GXPluginWW : public GXPluginDrag
{
public:
    const char* GetName() override { return "WW"; }
    HCURSOR GetCursor() override;

protected:
    void OnDragMove(IGXImageObject* image, int x, int y) override;
};

class GXPluginZoom : public GXPluginDrag
{
public:
    const char* GetName() override { return "ZOOM"; }
    HCURSOR GetCursor() override;

protected:
    void OnDragMove(IGXImageObject* image, int x, int y) override;
};

class GXPluginPan : public GXPluginDrag
{
public:
    const char* GetName() override { return "PAN"; }
    HCURSOR GetCursor() override;

protected:
    void OnDragMove(IGXImageObject* image, int x, int y) override;
};
