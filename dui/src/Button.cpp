/*
 * Adds hot and pushed states to a Label. OnMouse drives the states and paints them. SetAttribute
 * resolves its image and colour attributes through tables of member pointers before falling back
 * to Label. The Current* methods choose the background colour, image and text colour for the
 * present state, and PaintStatus draws them. A press followed by a release inside the button sends
 * a "click" notification through the PaintManager.
 */
#include "dui/Button.h"

#include "Canvas.h"
#include "dui/PaintManager.h"

namespace dui {

// One loop per table handles every attribute of that kind. On a parse failure the member keeps its
// old value and false is returned.
bool Button::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    struct ImageAttribute {
        const wchar_t* name;
        ImageSpec Button::*image;
    };
    static const ImageAttribute images[] = {
        {L"normalimage", &Button::normalImage_},     {L"hotimage", &Button::hotImage_},
        {L"pushedimage", &Button::pushedImage_},     {L"disabledimage", &Button::disabledImage_},
        {L"foreimage", &Button::foreImage_},
    };
    for (const ImageAttribute& attribute : images)
        if (name == attribute.name) {
            if (!ParseImage(value, this->*attribute.image))
                return false;
            Invalidate();
            return true;
        }

    struct ColorAttribute {
        const wchar_t* name;
        Color Button::*color;
    };
    static const ColorAttribute colors[] = {
        {L"hotbkcolor", &Button::hotBkColor_},
        {L"pushedbkcolor", &Button::pushedBkColor_},
        {L"hottextcolor", &Button::hotTextColor_},
        {L"pushedtextcolor", &Button::pushedTextColor_},
    };
    for (const ColorAttribute& attribute : colors)
        if (name == attribute.name) {
            if (!ParseColor(value, this->*attribute.color))
                return false;
            Invalidate();
            return true;
        }
    return Label::SetAttribute(name, value);
}

void Button::SetEnabled(bool enabled)
{
    // Clearing the states makes a button that is enabled again start neither hot nor pushed.
    if (!enabled)
        hot_ = pushed_ = false;
    Label::SetEnabled(enabled);
}

void Button::OnMouse(MouseEvent event, POINT pt)
{
    // The old states are kept so that only a real change repaints.
    const bool wasHot = hot_, wasPushed = pushed_;
    switch (event) {
    case MouseEvent::Enter:
        hot_ = IsEnabled();
        break;
    case MouseEvent::Leave:
        hot_ = false;
        break;
    // A press on a disabled button leaves both pushed_ and hot_ false.
    case MouseEvent::Down:
        pushed_ = IsEnabled();
        hot_ = pushed_;
        break;
    // During a press the pointer may leave the button; hot_ follows whether it is still inside
    // pos_.
    case MouseEvent::Move:
        hot_ = IsEnabled() && PtInRect(&pos_, pt);
        break;
    case MouseEvent::Up: {
        // A click needs a press that began here, a button still enabled and a release inside.
        // Pressing, dragging off and releasing gives no click.
        const bool click = pushed_ && IsEnabled() && PtInRect(&pos_, pt);
        pushed_ = false;
        hot_ = IsEnabled() && PtInRect(&pos_, pt);
        // Repaints before Activate, because after the notification this object may no longer
        // exist.
        Invalidate();
        if (click)
            Activate(); // may free this control's window tree; nothing follows
        return;
    }
    }
    if (wasHot != hot_ || wasPushed != pushed_)
        Invalidate();
}

void Button::Activate()
{
    if (GetManager())
        GetManager()->SendNotify(this, L"click");
}

// A disabled button falls back to the normal image. Pushed wins over hot, and an empty state image
// falls back to the next one.
const ImageSpec& Button::CurrentImage() const
{
    if (!IsEnabled())
        return disabledImage_.IsEmpty() ? normalImage_ : disabledImage_;
    if (IsPushed() && !pushedImage_.IsEmpty())
        return pushedImage_;
    if (hot_ && !hotImage_.IsEmpty())
        return hotImage_;
    return normalImage_;
}

// 0 means no fill, since Canvas::Fill skips alpha 0. A pushed colour of 0 falls back to the hot
// colour.
Color Button::CurrentStateColor() const
{
    if (!IsEnabled())
        return 0;
    if (IsPushed() && pushedBkColor_)
        return pushedBkColor_;
    return hot_ ? hotBkColor_ : 0;
}

Color Button::CurrentTextColor() const
{
    if (IsEnabled()) {
        if (IsPushed() && pushedTextColor_)
            return pushedTextColor_;
        if (hot_ && hotTextColor_)
            return hotTextColor_;
    }
    return Label::CurrentTextColor();
}

// Paints the state colour, then the state image, then foreImage_ on top.
void Button::PaintStatus(Canvas& canvas)
{
    canvas.Fill(pos_, CurrentStateColor());
    PaintImage(canvas, CurrentImage(), pos_);
    PaintImage(canvas, foreImage_, pos_);
}

} // namespace dui
