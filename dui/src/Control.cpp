/*
 * Base visual element: it holds position, fixed size, padding, floating placement, visibility,
 * text, colours, border and a background image, and draws them. Setters that affect placement call
 * NeedUpdate, which asks the attached PaintManager for a new layout and a repaint; setters that
 * affect only looks call Invalidate, which just repaints. Both do nothing until SetManager has
 * given the control a manager. SetAttribute turns markup name/value strings into those setter
 * calls. Paint clips to pos_ and draws background, status, content and border in turn, while
 * FindControlAt and FindControlByName answer for this control alone.
 */
#include "dui/Control.h"

#include "Canvas.h"
#include "dui/Container.h"
#include "dui/PaintManager.h"

namespace dui {

Control::Control() = default;
Control::~Control() = default;

// Only records the manager and parent; it does not request layout or paint by itself.
void Control::SetManager(PaintManager* manager, Container* parent)
{
    manager_ = manager;
    parent_ = parent;
}

const RECT& Control::GetPos() const
{
    // Runs any pending layout first, so the rectangle read here reflects the latest size and
    // visibility changes rather than a stale position.
    if (manager_)
        manager_->EnsureLayout();
    return pos_;
}

void Control::SetPos(const RECT& rc)
{
    // An unchanged rectangle returns early, so layout passes that produce the same position
    // trigger no repaint. A move only repaints and never requests layout, since positions are
    // themselves the output of layout.
    if (EqualRect(&rc, &pos_))
        return;
    pos_ = rc;
    Invalidate();
}

void Control::SetFixedWidth(int cx)
{
    // Negative widths are clamped to zero, and the layouts treat a zero fixed width as a child
    // that stretches.
    fixed_.cx = cx < 0 ? 0 : cx;
    NeedUpdate();
}

void Control::SetFixedHeight(int cy)
{
    fixed_.cy = cy < 0 ? 0 : cy;
    NeedUpdate();
}

void Control::SetPadding(const RECT& padding)
{
    padding_ = padding;
    NeedUpdate();
}

void Control::SetFloat(bool isFloat)
{
    float_ = isFloat;
    NeedUpdate();
}

void Control::SetFloatPos(const RECT& rc)
{
    floatPos_ = rc;
    NeedUpdate();
}

void Control::SetVisible(bool visible)
{
    // Visibility needs a new layout because the layouts leave hidden children out of the flow;
    // enabled and text changes below only repaint.
    if (visible_ == visible)
        return;
    visible_ = visible;
    NeedUpdate();
}

void Control::SetEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    Invalidate();
}

void Control::SetText(std::wstring text)
{
    if (text_ == text)
        return;
    text_ = std::move(text);
    Invalidate();
}

void Control::SetBkColor(Color color)
{
    bkColor_ = color;
    Invalidate();
}

bool Control::SetBkImage(std::wstring_view image)
{
    ImageSpec spec;
    // The text is parsed into a local first, so an unparsable value returns false and leaves the
    // current image and its text unchanged.
    if (!ParseImage(image, spec))
        return false;
    bkImage_ = std::move(spec);
    bkImageText_ = std::wstring(image);
    Invalidate();
    return true;
}

void Control::SetBorderColor(Color color)
{
    borderColor_ = color;
    Invalidate();
}

void Control::SetBorderSize(const RECT& widths)
{
    borderSize_ = widths;
    Invalidate();
}

bool Control::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    int number = 0;
    bool flag = false;
    RECT rect{};
    Color color = 0;
    if (name == L"name") {
        SetName(std::wstring(value));
    } else if (name == L"text") {
        SetText(std::wstring(value));
    } else if (name == L"width") {
        // Markup values below zero are rejected with false, whereas SetFixedWidth itself would
        // clamp them to zero.
        if (!ParseInt(value, number) || number < 0)
            return false;
        SetFixedWidth(number);
    } else if (name == L"height") {
        if (!ParseInt(value, number) || number < 0)
            return false;
        SetFixedHeight(number);
    } else if (name == L"padding") {
        if (!ParseRect(value, rect))
            return false;
        SetPadding(rect);
    } else if (name == L"float") {
        if (!ParseBool(value, flag))
            return false;
        SetFloat(flag);
    } else if (name == L"pos") {
        // "x,y,x2,y2", or "x,y" with the size from width and height.
        SIZE origin{};
        if (ParseRect(value, rect)) {
            if (rect.right < rect.left || rect.bottom < rect.top)
                return false;
        } else if (ParseSize(value, origin)) {
            // For example "10,20" becomes the empty rectangle {10,20,10,20}.
            rect = RECT{origin.cx, origin.cy, origin.cx, origin.cy};
        } else {
            return false;
        }
        SetFloatPos(rect);
    } else if (name == L"visible") {
        if (!ParseBool(value, flag))
            return false;
        SetVisible(flag);
    } else if (name == L"enabled") {
        if (!ParseBool(value, flag))
            return false;
        SetEnabled(flag);
    } else if (name == L"mouse") {
        if (!ParseBool(value, flag))
            return false;
        SetMouseEnabled(flag);
    } else if (name == L"bkcolor") {
        if (!ParseColor(value, color))
            return false;
        SetBkColor(color);
    } else if (name == L"bkimage") {
        return SetBkImage(value);
    } else if (name == L"bordercolor") {
        if (!ParseColor(value, color))
            return false;
        SetBorderColor(color);
    } else if (name == L"bordersize") {
        // One width for all sides, or "l,t,r,b".
        if (ParseInt(value, number) && number >= 0)
            rect = RECT{number, number, number, number};
        else if (!ParseRect(value, rect) || rect.left < 0 || rect.top < 0 || rect.right < 0 || rect.bottom < 0)
            return false;
        SetBorderSize(rect);
    } else {
        // Unknown names return false; derived classes such as Label handle their own names first
        // and pass the rest here.
        return false;
    }
    return true;
}

void Control::Invalidate()
{
    // Invalidate and NeedUpdate are dropped while the control has no manager; attaching a tree
    // through AttachDialog requests a fresh layout.
    if (manager_)
        manager_->Invalidate();
}

void Control::NeedUpdate()
{
    if (manager_)
        manager_->NeedUpdate();
}

Control* Control::FindControlAt(POINT pt, bool interactiveOnly)
{
    // Hidden controls and points outside pos_ never match. With interactiveOnly, a control with
    // mouse input off or not reporting itself interactive is skipped too, which is how the manager
    // picks hover and click targets.
    if (!visible_ || !PtInRect(&pos_, pt))
        return nullptr;
    if (interactiveOnly && (!mouse_ || !IsInteractive()))
        return nullptr;
    return this;
}

Control* Control::FindControlByName(std::wstring_view name)
{
    return name_ == name ? this : nullptr;
}

void Control::Paint(Canvas& canvas)
{
    if (!visible_)
        return;
    // PopClip runs on both paths, so every PushClip call is matched by exactly one PopClip.
    if (!canvas.PushClip(pos_)) {
        canvas.PopClip();
        return;
    }
    // Layers go bottom to top: background colour and image, state decoration, content, then the
    // border over everything.
    PaintBackground(canvas);
    PaintStatus(canvas);
    PaintContent(canvas);
    PaintBorder(canvas);
    canvas.PopClip();
}

void Control::OnMouse(MouseEvent, POINT) {}

void Control::PaintBackground(Canvas& canvas)
{
    canvas.Fill(pos_, bkColor_);
    PaintImage(canvas, bkImage_, pos_);
}

void Control::PaintStatus(Canvas&) {}
void Control::PaintContent(Canvas&) {}

void Control::PaintBorder(Canvas& canvas)
{
    canvas.Border(pos_, borderSize_, borderColor_);
}

void Control::PaintImage(Canvas& canvas, const ImageSpec& image, const RECT& box)
{
    // Nothing is drawn for an empty spec, a detached control, or a name that resolves to no
    // bitmap.
    if (image.IsEmpty() || !manager_)
        return;
    if (Gdiplus::Bitmap* bitmap = manager_->GetImage(image.name))
        canvas.Image(*bitmap, image, box);
}

} // namespace dui
