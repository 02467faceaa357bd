/*
 * A progress bar built on Label. Skin attributes set the range, the value and the fill look, and
 * painting fills the bar from its left edge in proportion to the value. The setters keep min_ <=
 * value_ <= max_ by clamping the value again after either bound changes.
 */
#include "dui/Progress.h"

#include "Canvas.h"

#include <algorithm>

namespace dui {

bool Progress::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    int number = 0;
    if (name == L"min") {
        if (!ParseInt(value, number))
            return false;
        SetMinValue(number);
    } else if (name == L"max") {
        if (!ParseInt(value, number))
            return false;
        SetMaxValue(number);
    } else if (name == L"value") {
        if (!ParseInt(value, number))
            return false;
        SetValue(number);
    } else if (name == L"forecolor") {
        if (!ParseColor(value, foreColor_))
            return false;
        Invalidate();
    } else if (name == L"foreimage") {
        if (!ParseImage(value, foreImage_))
            return false;
        Invalidate();
    } else {
        return Label::SetAttribute(name, value);
    }
    return true;
}

// Raising min above max drags max up with it. For example, with max 3, setting min to 5 gives the
// range 5..5 and the value 5.
void Progress::SetMinValue(int value)
{
    min_ = value;
    max_ = std::max(max_, min_);
    SetValue(value_);
    Invalidate();
}

void Progress::SetMaxValue(int value)
{
    max_ = value;
    min_ = std::min(min_, max_);
    SetValue(value_);
    Invalidate();
}

void Progress::SetValue(int value)
{
    value_ = std::clamp(value, min_, max_);
    Invalidate();
}

RECT Progress::FilledRect() const
{
    RECT filled = pos_;
    // An empty range paints nothing, which also avoids dividing by zero below.
    if (max_ <= min_) {
        filled.right = filled.left;
        return filled;
    }
    const long long width = pos_.right - pos_.left;
    // With pos_ 10..110, range 0..200 and value 50, right = 10 + 100 * 50 / 200 = 35. The width is
    // 64-bit so that width times value cannot overflow.
    filled.right = pos_.left + static_cast<LONG>(width * (value_ - min_) / (max_ - min_));
    return filled;
}

void Progress::PaintStatus(Canvas& canvas)
{
    const RECT filled = FilledRect();
    canvas.Fill(filled, foreColor_);
    // The foreground picture spans the whole bar and shows where it is filled.
    if (canvas.PushClip(filled))
        PaintImage(canvas, foreImage_, pos_);
    canvas.PopClip();
}

} // namespace dui
