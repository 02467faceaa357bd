/*
 * A control that draws its text. SetAttribute handles font, colours, alignment, ellipsis, word
 * breaking and text padding, and passes any other name to Control::SetAttribute. At paint time
 * PaintContent combines these into a DrawText format from TextFormat, a colour chosen by the
 * enabled state, and a font handle from the paint manager.
 */
#include "dui/Label.h"

#include "Canvas.h"
#include "dui/PaintManager.h"

namespace dui {

bool Label::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    bool flag = false;
    Color color = 0;
    RECT rect{};
    if (name == L"font") {
        FontSpec font;
        if (!ParseFont(value, font))
            return false;
        font_ = font;
        Invalidate();
    } else if (name == L"textcolor") {
        if (!ParseColor(value, color))
            return false;
        SetTextColor(color);
    } else if (name == L"disabledtextcolor") {
        if (!ParseColor(value, color))
            return false;
        disabledTextColor_ = color;
    } else if (name == L"align") {
        if (value == L"left")
            SetTextAlign(DT_LEFT);
        else if (value == L"center")
            SetTextAlign(DT_CENTER);
        else if (value == L"right")
            SetTextAlign(DT_RIGHT);
        else
            return false;
    } else if (name == L"valign") {
        if (value == L"top")
            valign_ = DT_TOP;
        else if (value == L"center")
            valign_ = DT_VCENTER;
        else if (value == L"bottom")
            valign_ = DT_BOTTOM;
        else
            return false;
    } else if (name == L"endellipsis") {
        if (!ParseBool(value, flag))
            return false;
        SetEndEllipsis(flag);
    } else if (name == L"wordbreak") {
        if (!ParseBool(value, flag))
            return false;
        wordBreak_ = flag;
    } else if (name == L"textpadding") {
        if (!ParseRect(value, rect))
            return false;
        textPadding_ = rect;
    } else {
        return Control::SetAttribute(name, value);
    }
    return true;
}

void Label::SetTextColor(Color color)
{
    textColor_ = color;
    Invalidate();
}

void Label::SetTextAlign(UINT align)
{
    // DT_LEFT is zero, so masking with the three horizontal flags drops any other bits passed in
    // and keeps only the horizontal choice.
    align_ = align & (DT_LEFT | DT_CENTER | DT_RIGHT);
    Invalidate();
}

void Label::SetEndEllipsis(bool on)
{
    endEllipsis_ = on;
    Invalidate();
}

Color Label::CurrentTextColor() const
{
    return IsEnabled() ? textColor_ : disabledTextColor_;
}

UINT Label::TextFormat() const
{
    // Wrapped text runs from the top; DrawText centres only single lines.
    UINT format = align_ | (wordBreak_ ? DT_WORDBREAK : (DT_SINGLELINE | valign_));
    // For example centre alignment, no word break, valign centre and ellipsis give DT_CENTER |
    // DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS.
    if (endEllipsis_)
        format |= DT_END_ELLIPSIS;
    return format;
}

void Label::PaintContent(Canvas& canvas)
{
    // Empty text or a label without a manager draws nothing.
    if (GetText().empty() || !GetManager())
        return;
    // The text box is pos_ shrunk by textPadding_ on each side; without a font attribute the
    // manager's default font is used.
    RECT box{pos_.left + textPadding_.left, pos_.top + textPadding_.top, pos_.right - textPadding_.right,
             pos_.bottom - textPadding_.bottom};
    canvas.Text(GetText(), box, GetManager()->GetFont(font_ ? &*font_ : nullptr), CurrentTextColor(), TextFormat());
}

} // namespace dui
