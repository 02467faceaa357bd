/*
 * Draws the overlay text of an MPR window plus two clickable labels at the bottom left: the render
 * mode and, in slab modes only, the slab thickness. Draw writes the corner texts, then DrawLabels
 * paints the labels and stores their rectangles and hit regions for HitTest and OnMessage. A click
 * on a label opens a popup menu through RunMenu. The chosen item goes to the window's MPR
 * callback, not to the plane directly.
 */
#include "GXPluginMPRInfo.h"

#include "IGXImageWnd.h"
#include "IPluginHost.h"
#include "view2d/plugins2d/PluginText.h"
#include "view3d/mpr/GXImageObjectEx.h"
#include "view3d/windows/GXImageWindowMPR.h"

#include <GXUtil.h>

#include <gdiplus.h>

namespace {

const Gdiplus::ARGB labelColour = 0xFF00E5EE;
const Gdiplus::ARGB shadowColour = 0xFF000000;
const wchar_t* const lineBreak = L"\n\r";

// Menu ids are the item numbers, from 1.
const wchar_t* const modeItems[] = {L"MPR", L"Average", L"MIP", L"MinIP"};
const wchar_t* const thicknessItems[] = {L"1.0", L"2.0", L"3.0", L"5.0", L"10.0"};
// Same order as thicknessItems: item n maps to thicknesses[n - 1].
const float thicknesses[] = {1.0f, 2.0f, 3.0f, 5.0f, 10.0f};
// These counts must match the lengths of the item arrays.
const int modeCount = 4;
const int thicknessCount = 5;

std::wstring ModeText(int mode)
{
    // Modes outside 0 to 3 give an empty label, e.g. mode 7.
    return mode >= 0 && mode < modeCount ? modeItems[mode] : L"";
}

// An empty text keeps the height of a line, so that its label stays clickable.
Gdiplus::SizeF Measure(Gdiplus::Graphics& graphics, const std::wstring& text, const Gdiplus::Font& font,
                       const Gdiplus::RectF& layout)
{
    if (text.empty())
        return Gdiplus::SizeF(0.0f, font.GetHeight(&graphics));
    Gdiplus::RectF box;
    // A failed measurement gives a zero size.
    if (graphics.MeasureString(text.c_str(), int(text.size()), &font, layout, nullptr, &box) != Gdiplus::Ok)
        return Gdiplus::SizeF(0.0f, 0.0f);
    return Gdiplus::SizeF(box.Width, box.Height);
}

// Black at origin, the label colour one pixel up and left.
void DrawLabelText(Gdiplus::Graphics& graphics, const std::wstring& text, const Gdiplus::Font& font,
                   Gdiplus::PointF origin)
{
    if (text.empty())
        return;
    Gdiplus::SolidBrush shadow{Gdiplus::Color(shadowColour)};
    Gdiplus::SolidBrush label{Gdiplus::Color(labelColour)};
    graphics.DrawString(text.c_str(), int(text.size()), &font, origin, &shadow);
    graphics.DrawString(text.c_str(), int(text.size()), &font, Gdiplus::PointF(origin.X - 1, origin.Y - 1),
                        &label);
}

HMENU BuildMenu(const wchar_t* const* items, int count)
{
    HMENU menu = CreatePopupMenu();
    // Ids are i + 1, so a return of 0 from the menu means nothing was chosen.
    for (int i = 0; menu && i < count; ++i)
        AppendMenuW(menu, MF_STRING, UINT_PTR(i + 1), items[i]);
    return menu;
}

} // namespace

void GXPluginMPRInfo::Draw(HDC dc, RECT rect)
{
    if (!m_enabled || !m_host)
        return;
    auto* plane = dynamic_cast<GXImageObjectEx*>(m_host->GetDataObject());
    if (!plane)
        return;
    const std::wstring modeText = ModeText(plane->renderMode);
    // One decimal place, e.g. 10 gives "10.0mm".
    const std::wstring thicknessText = GXUtil::Format(L"%.1fmm", double(plane->slabThickness));

    IGXImageWnd* window = m_host->GetImageWnd();
    BuildCornerTexts(window && window->IsHidePatientData());
    // The font size is one 34th of the pane height in pixels, converted to points; e.g. 680 pixels
    // gives 20 pixels.
    float size = PixelsToPoints(dc, float(rect.bottom - rect.top) / 34.0f);
    m_host->GetFontSize(size);
    {
        OverlayTextWriter writer(dc, rect, size, m_textColor);
        writer.Write(m_leftTop, Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentNear);
        writer.Write(m_rightTop, Gdiplus::StringAlignmentFar, Gdiplus::StringAlignmentNear);
        writer.Write(m_rightBottom, Gdiplus::StringAlignmentFar, Gdiplus::StringAlignmentFar);
    }
    float modeHeight = 0.0f;
    // Mode 0 is the plain plane ("MPR"), so the thickness label appears only for slab modes.
    DrawLabels(dc, rect, modeText, thicknessText, plane->renderMode != 0, size, modeHeight);

    // The bottom-left text ends above the labels.
    std::wstring bottomLeft = m_readOut;
    // The break is added only when both texts are non-empty.
    if (!bottomLeft.empty() && !m_leftBottom.empty())
        bottomLeft += lineBreak;
    bottomLeft += m_leftBottom;
    RECT above = rect;
    above.bottom -= int(modeHeight);
    OverlayTextWriter writer(dc, above, size, m_textColor);
    writer.Write(bottomLeft, Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentFar);
}

void GXPluginMPRInfo::DrawLabels(HDC dc, RECT rect, const std::wstring& modeText,
                                 const std::wstring& thicknessText, bool slab, float size, float& modeHeight)
{
    Gdiplus::Graphics graphics(dc);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
    Gdiplus::FontFamily family(L"Microsoft YaHei");
    Gdiplus::Font font(&family, size, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    const Gdiplus::RectF layout(float(rect.left), float(rect.top), float(rect.right - rect.left),
                                float(rect.bottom - rect.top));
    // If the font fails, sizes stay zero and no text is drawn, but the arrow and regions are still
    // set.
    const bool hasFont = font.GetLastStatus() == Gdiplus::Ok;
    const Gdiplus::SizeF mode = hasFont ? Measure(graphics, modeText, font, layout) : Gdiplus::SizeF();
    const Gdiplus::SizeF thickness =
        hasFont ? Measure(graphics, thicknessText, font, layout) : Gdiplus::SizeF();
    modeHeight = mode.Height;

    const float left = float(rect.left);
    const float y = float(rect.bottom - int(mode.Height));
    // The thickness label starts 16 pixels after the mode text, leaving room for the arrow drawn
    // at +4.
    const float tx = left + mode.Width + 16.0f;
    if (hasFont)
        DrawLabelText(graphics, modeText, font, Gdiplus::PointF(left, y));

    // The arrow after the mode label.
    Gdiplus::SolidBrush label{Gdiplus::Color(labelColour)};
    const int arrowX = int(left + mode.Width + 4.0f);
    const int arrowY = int(y + float(int(mode.Height)) / 2.0f + 0.5f);
    // A small triangle pointing down, its tip 3 pixels below the label's vertical middle.
    const Gdiplus::Point arrow[] = {
        {arrowX, arrowY + 3}, {arrowX - 3, arrowY - 3}, {arrowX + 4, arrowY - 3}, {arrowX, arrowY + 3}};
    graphics.FillPolygon(&label, arrow, 4);

    // The mode hit area covers the text and the arrow.
    m_modeRect = GXRectF{left - 1.0f, y - 1.0f, mode.Width + 8.0f, mode.Height};
    m_modeRegion.MakeEmpty();
    m_modeRegion.AddRect(int(m_modeRect.x), int(m_modeRect.y), int(m_modeRect.width), int(m_modeRect.height));
    m_thicknessRect = GXRectF{tx, y, thickness.Width, thickness.Height};
    // The thickness region is emptied on every paint and refilled only in slab modes, so a plain
    // plane's thickness cannot be clicked.
    m_thicknessRegion.MakeEmpty();
    if (!slab)
        return;
    if (hasFont)
        DrawLabelText(graphics, thicknessText, font, Gdiplus::PointF(tx, y));
    Gdiplus::Pen underline(Gdiplus::Color(labelColour), 1.0f);
    // The underline sits 3 pixels above the bottom of the thickness text.
    const float lineY = y - 1.0f + thickness.Height - 2.0f;
    graphics.DrawLine(&underline, tx - 1.0f, lineY, tx - 1.0f + thickness.Width, lineY);
    m_thicknessRegion.AddRect(int(m_thicknessRect.x), int(m_thicknessRect.y), int(m_thicknessRect.width),
                              int(m_thicknessRect.height));
}

bool GXPluginMPRInfo::HitTest(int x, int y)
{
    const bool overMode = m_modeRegion.Contains(x, y);
    const bool overThickness = m_thicknessRegion.Contains(x, y);
    // Thickness wins where both regions overlap: 2 is thickness, 1 is mode, 0 is neither.
    m_hover = overThickness ? 2 : overMode ? 1 : 0;
    return m_hover != 0;
}

bool GXPluginMPRInfo::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!m_enabled)
        return false;
    // The base class sees every message first; its result does not decide this one.
    GXPluginInfo::OnMessage(msg, wParam, lParam);
    const int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
    switch (msg) {
    case WM_LBUTTONDOWN:
        if (!HitTest(x, y))
            return false;
        RunMenu();
        return true;
    case WM_MOUSEMOVE:
        return wParam == 0 && HitTest(x, y);
    case WM_SETCURSOR:
        if (m_hover != 1 && m_hover != 2)
            return false;
        SetCursor(LoadCursor(nullptr, IDC_HAND));
        return true;
    default:
        return false;
    }
}

UINT GXPluginMPRInfo::TrackMenu(HMENU menu, POINT at)
{
    // A set picker replaces the popup. With TPM_RETURNCMD the popup returns the chosen id, or 0.
    if (m_menuPicker)
        return m_menuPicker(menu, at);
    return UINT(TrackPopupMenu(menu, TPM_RETURNCMD, at.x, at.y, 0, m_host->GetHostWnd(), nullptr));
}

void GXPluginMPRInfo::RunMenu()
{
    if (!m_host)
        return;
    RECT window{};
    GetWindowRect(m_host->GetHostWnd(), &window);
    const bool modeMenu = m_hover == 1;
    const GXRectF& label = modeMenu ? m_modeRect : m_thicknessRect;
    // Places the menu just below the label, shifted by the host window's screen position.
    const POINT at{int(float(window.left) + label.x), int(float(window.top) + label.y + label.height)};
    HMENU menu = modeMenu ? BuildMenu(modeItems, modeCount) : BuildMenu(thicknessItems, thicknessCount);
    if (!menu)
        return;
    const UINT chosen = TrackMenu(menu, at);
    // The menu is destroyed before the choice is handed on.
    DestroyMenu(menu);
    GXImageWindowMPR* host = GXImageWindowMPR::FromHost(m_host);
    IGXMPRImageWindowCallback* callback = host ? host->GetMPRCallback() : nullptr;
    if (!callback)
        return;
    // Item numbers go back to their index, e.g. "MIP" is item 3 and gives mode 2, and "5.0" is
    // item 4 and gives 5.0f.
    if (modeMenu && chosen >= 1 && chosen <= UINT(modeCount))
        callback->OnSetRenderMode(host, int(chosen) - 1);
    else if (!modeMenu && chosen >= 1 && chosen <= UINT(thicknessCount))
        callback->OnSetSlabThickness(host, thicknesses[chosen - 1]);
}
