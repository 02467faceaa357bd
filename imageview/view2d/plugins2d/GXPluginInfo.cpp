/*
 * Rebuilds the shown image's overlay text on every paint. Each corner joins the values of the
 * items that the display configuration lists for it. The pixel read-out line sits above the
 * bottom-left corner. OnMessage tracks the pointer between paints and asks for a repaint only when
 * the read-out line changes. The getters return what the last build stored.
 */
#include "GXPluginInfo.h"

#include "CornerTextValue.h"
#include "GXPluginValue.h"
#include "PluginText.h"

#include "IGXDcmObject.h"
#include "IGXImageObject.h"
#include "IGXImageWnd.h"
#include "IPluginHost.h"
#include "core/display/GXDisplayConfig.h"

#include <GXUtil.h>

#include <gdiplus.h>

#include <cmath>

namespace {

// Joins the lines within one corner, and joins the read-out to the bottom-left text.
const wchar_t* const lineBreak = L"\n\r";

// A missing image window counts as showing patient data. The caller must pass a non-null host.
bool HidesPatientData(IPluginHost* host)
{
    IGXImageWnd* window = host->GetImageWnd();
    return window && window->IsHidePatientData();
}

} // namespace

std::wstring GXPluginInfo::BuildCornerText(IGXImageObject* image, const GXPtrArray& items, bool hidePatientData)
{
    std::wstring text;
    IGXDcmObject* object = image ? image->GetDcmObject() : nullptr;
    if (!object)
        return text;
    CornerValueContext context;
    context.image = image;
    // Items look up their values through this one context, so every item of a corner sees the same
    // image, index and masking.
    context.characterSetGiven = HasSpecificCharacterSet(object);
    context.imageIndex = m_imageIndex;
    context.hidePatientData = hidePatientData;
    for (int index = 0; index < items.GetLength(); ++index) {
        const auto* item = static_cast<const OverlayInfoItem*>(items.GetValue(index));
        if (!item)
            continue;
        const std::wstring value = CornerItemValue(context, item->tag);
        if (value.empty())
            continue;
        // A break goes only between values, so a corner never starts with one, even when its first
        // items have no value.
        if (item->newline && !text.empty())
            text += lineBreak;
        text += GXUtil::C2WStr(item->prefix.c_str()) + value + GXUtil::C2WStr(item->suffix.c_str());
    }
    return text;
}

void GXPluginInfo::BuildCornerTexts(bool hidePatientData)
{
    const GXDisplayConfig* config = GXDisplayConfig::GetInstance();
    IGXImageObject* image = m_host ? m_host->GetDataObject() : nullptr;
    if (m_host)
        m_imageIndex = m_host->GetImageObjectIndex();
    m_leftTop = BuildCornerText(image, config->GetLeftTopItems(), hidePatientData);
    m_leftBottom = BuildCornerText(image, config->GetLeftBottomItems(), hidePatientData);
    m_rightTop = BuildCornerText(image, config->GetRightTopItems(), hidePatientData);
    m_rightBottom = BuildCornerText(image, config->GetRightBottomItems(), hidePatientData);
    m_readOut = ReadOut();
}

void GXPluginInfo::Draw(HDC dc, RECT rect)
{
    if (!m_enabled || !m_host || !m_host->GetDataObject())
        return;
    BuildCornerTexts(HidesPatientData(m_host));

    // The base size is one 34th of the window height, turned into points: 680 pixels at 96 dpi
    // give 20 × 72 / 96 = 15. The host's GetFontSize may replace it, and its result is not
    // checked.
    float size = PixelsToPoints(dc, float(rect.bottom - rect.top) / 34.0f);
    m_host->GetFontSize(size);
    OverlayTextWriter writer(dc, rect, size, m_textColor);
    writer.Write(m_leftTop, Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentNear);
    writer.Write(m_rightTop, Gdiplus::StringAlignmentFar, Gdiplus::StringAlignmentNear);
    // The read-out comes first, so it sits above the configured bottom-left lines in the
    // bottom-aligned block.
    std::wstring bottomLeft = m_readOut;
    if (!bottomLeft.empty() && !m_leftBottom.empty())
        bottomLeft += lineBreak;
    bottomLeft += m_leftBottom;
    writer.Write(bottomLeft, Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentFar);
    writer.Write(m_rightBottom, Gdiplus::StringAlignmentFar, Gdiplus::StringAlignmentFar);
}

std::wstring GXPluginInfo::ReadOut()
{
    IGXImageObject* image = m_host && m_pointerOver ? m_host->GetDataObject() : nullptr;
    GXPointF point;
    if (!image || !m_host->ScreenToImageCoords(GXPointF{float(m_pointer.x), float(m_pointer.y)}, point))
        return std::wstring();
    const int column = int(point.x), row = int(point.y);
    double value = 0.0;
    if (!ModalityPixelValue(image, column, row, value))
        return std::wstring();
    // Rounded, not truncated: 36.6 reads 37 and -5.7 reads -6.
    return GXUtil::Format(L"X: %d Y: %d Val: %d", column, row, int(std::lround(value)));
}

bool GXPluginInfo::OnMessage(UINT msg, WPARAM, LPARAM lParam)
{
    if (msg != WM_MOUSEMOVE && msg != WM_MOUSELEAVE)
        return false;
    // WM_MOUSELEAVE clears the flag, so ReadOut returns an empty line and the read-out disappears
    // at the next repaint.
    m_pointerOver = msg == WM_MOUSEMOVE;
    // The short casts keep negative client coordinates negative.
    m_pointer = POINT{short(LOWORD(lParam)), short(HIWORD(lParam))};
    const std::wstring line = ReadOut();
    // Moving within one pixel whose value is unchanged causes no repaint.
    if (line != m_readOut) {
        m_readOut = line;
        if (m_host)
            m_host->UpdateScreen();
    }
    return false;
}
