#pragma once
// "VALUE": the pixel value under the pointer while its button is held.
#include "IGXCtrlPlugin.h"

class GXPluginValue : public IGXCtrlPlugin
{
public:
    const char* GetName() override { return "VALUE"; }
    void SetPluginHost(IPluginHost* host) override { m_host = host; }
    // Press, move and release of the bound button; declined without a host or an image.
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Draw(HDC dc, RECT rect) override;
    HCURSOR GetCursor() override;

private:
    IPluginHost* m_host = nullptr;
    bool m_pressed = false;
    int m_x = 0;
    int m_y = 0;
};

class IGXImageObject;

// The modality value (stored value x slope + intercept of its frame) of the grey image pixel
// at (column, row), as the picture is made of it; false outside the image or its frame.
bool ModalityPixelValue(IGXImageObject* image, int column, int row, double& value);
