#pragma once
// "OVERINFO": DICOM attribute values in the four corners of the image, laid out by the
// display configuration, with patient data masked on request, and a pixel read-out line
// above the bottom-left corner while the pointer rests over a grey image.
#include "IGXCtrlPlugin.h"

#include <GXPtrArray.h>

#include <string>

class IGXImageObject;

class GXPluginInfo : public IGXCtrlPlugin
{
public:
    bool IsAlwaysActive() override { return true; }
    const char* GetName() override { return "OVERINFO"; }
    void SetEnable(bool enable) override { m_enabled = enable; }
    void SetPluginHost(IPluginHost* host) override { m_host = host; }
    // Keeps the pointer's point and the read-out line; never consumes the message.
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Draw(HDC dc, RECT rect) override;
    void SetTextColor(unsigned long argb) override { m_textColor = argb; }

    // Rebuilds the four corner texts and the read-out line of the shown image, so that
    // paging, a new series or new pixels never leave another image's value on screen.
    void BuildCornerTexts(bool hidePatientData);
    // The text of one corner: its items (OverlayInfoItem*) in order, each value between its
    // prefix and suffix; items without a value are left out.
    std::wstring BuildCornerText(IGXImageObject* image, const GXPtrArray& items, bool hidePatientData);

    const std::wstring& GetLeftTopText() const { return m_leftTop; }
    const std::wstring& GetLeftBottomText() const { return m_leftBottom; }
    const std::wstring& GetRightTopText() const { return m_rightTop; }
    const std::wstring& GetRightBottomText() const { return m_rightBottom; }
    const std::wstring& GetReadOutLine() const { return m_readOut; }

protected:
    // "X: %d Y: %d Val: %d" for the pointer's point over a grey pixel of the shown image,
    // the value rounded to the nearest whole number; else "".
    std::wstring ReadOut();

    bool m_enabled = true;
    IPluginHost* m_host = nullptr;
    int m_imageIndex = 1;
    std::wstring m_leftTop;
    std::wstring m_leftBottom;
    std::wstring m_rightTop;
    std::wstring m_rightBottom;
    unsigned long m_textColor = 0xFFFFEC8B;
    std::wstring m_readOut;
    // The pointer's last point in the window, while it is over the window.
    bool m_pointerOver = false;
    POINT m_pointer{};
};
