/*
 * A control that owns an ordered list of child controls and, optionally, a vertical ScrollBar.
 * SetPos lays the non-floating children over the inner area and places floating children by their
 * float positions. The base LayoutChildren gives each child the whole area minus its padding and
 * reports no content height, so it never scrolls. Hit testing takes the scroll bar first, then the
 * children from last to first. Painting clips the children to the area left of a visible bar. The
 * scroll getters and SetScrollPos ask the manager for EnsureLayout before using the stored values.
 */
#include "dui/Container.h"

#include "Canvas.h"
#include "dui/PaintManager.h"
#include "dui/ScrollBar.h"

#include <algorithm>

namespace dui {

Container::Container() = default;

// The children are owned here; scrollBar_ is freed by its unique_ptr.
Container::~Container()
{
    for (Control* item : items_)
        delete item;
}

bool Container::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    RECT rect{};
    int number = 0;
    bool flag = false;
    if (name == L"inset") {
        if (!ParseRect(value, rect))
            return false;
        SetInset(rect);
    } else if (name == L"childpadding") {
        if (!ParseInt(value, number) || number < 0)
            return false;
        SetChildPadding(number);
    } else if (name == L"vscrollbar") {
        if (!ParseBool(value, flag))
            return false;
        EnableVerticalScroll(flag);
    } else if (name.substr(0, 6) == L"scroll") {
        return EnsureScrollBar().SetAttribute(name, value);
    } else {
        return Control::SetAttribute(name, value);
    }
    return true;
}

// Hands the manager to the whole subtree, the scroll bar included.
void Container::SetManager(PaintManager* manager, Container* parent)
{
    Control::SetManager(manager, parent);
    for (Control* item : items_)
        item->SetManager(manager, this);
    if (scrollBar_)
        scrollBar_->SetManager(manager, this);
}

void Container::SetPos(const RECT& rc)
{
    // Floating children are placed after the layout, relative to pos_ rather than to the inner
    // rectangle.
    Control::SetPos(rc);
    LayoutChildren(InnerRect());
    for (Control* item : items_)
        if (item->IsFloat())
            PlaceFloatingChild(item);
}

Control* Container::GetItemAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return items_[static_cast<size_t>(index)];
}

int Container::GetItemIndex(const Control* control) const
{
    const auto it = std::find(items_.begin(), items_.end(), control);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

bool Container::Add(Control* control)
{
    return AddAt(control, GetCount());
}

bool Container::AddAt(Control* control, int index)
{
    // Rejects null, a control that already has a parent, the container itself and indexes outside
    // 0..count. An index equal to count appends.
    if (!control || control->GetParent() || control == this || index < 0 || index > GetCount())
        return false;
    items_.insert(items_.begin() + index, control);
    // The child takes this container's manager, which is null when the container has none.
    control->SetManager(GetManager(), this);
    OnChildrenChanged();
    return true;
}

bool Container::Remove(Control* control)
{
    const int index = GetItemIndex(control);
    if (index < 0)
        return false;
    items_.erase(items_.begin() + index);
    Detach(control);
    OnChildrenChanged();
    return true;
}

void Container::RemoveAll()
{
    // Swapping first leaves items_ empty while the children are detached.
    std::vector<Control*> items;
    items.swap(items_);
    for (Control* item : items)
        Detach(item);
    scrollPos_ = 0;
    OnChildrenChanged();
}

void Container::Detach(Control* control)
{
    // With a manager, the control is unhooked and handed to ReleaseControl. Without one, it is
    // deleted at once.
    if (PaintManager* manager = GetManager()) {
        control->SetManager(nullptr, nullptr);
        manager->ReleaseControl(control);
    } else {
        delete control;
    }
}

void Container::OnChildrenChanged()
{
    NeedUpdate();
}

void Container::SetInset(const RECT& inset)
{
    inset_ = inset;
    NeedUpdate();
}

void Container::SetChildPadding(int padding)
{
    childPadding_ = std::max(0, padding);
    NeedUpdate();
}

void Container::EnableVerticalScroll(bool enable)
{
    // Disabling keeps the bar object and only clears the flag; the next layout hides the bar.
    if (enable == scrollEnabled_)
        return;
    if (enable)
        EnsureScrollBar();
    scrollEnabled_ = enable;
    NeedUpdate();
}

ScrollBar& Container::EnsureScrollBar()
{
    // Created hidden; layout shows it once there is something to scroll.
    if (!scrollBar_) {
        scrollBar_ = std::make_unique<ScrollBar>(*this);
        scrollBar_->SetVisible(false);
        scrollBar_->SetManager(GetManager(), this);
    }
    return *scrollBar_;
}

int Container::GetScrollPos() const
{
    if (GetManager())
        GetManager()->EnsureLayout();
    return scrollPos_;
}

int Container::GetScrollRange() const
{
    if (GetManager())
        GetManager()->EnsureLayout();
    return scrollRange_;
}

void Container::SetScrollPos(int pos)
{
    if (GetManager())
        GetManager()->EnsureLayout();
    // With a range of 200, 250 becomes 200 and -5 becomes 0.
    pos = std::clamp(pos, 0, scrollRange_);
    if (pos == scrollPos_)
        return;
    scrollPos_ = pos;
    NeedUpdate();
}

RECT Container::InnerRect() const
{
    return RECT{pos_.left + inset_.left, pos_.top + inset_.top, pos_.right - inset_.right,
                pos_.bottom - inset_.bottom};
}

// For a content height of 500 and a view of 300 the range is 200. The range is positive only with
// scrolling enabled, which has created scrollBar_. Returns the width taken by the bar, capped at
// the area's width, or 0 when no bar is shown.
int Container::UpdateScrollExtent(int contentHeight, const RECT& area)
{
    const int viewHeight = std::max(0, static_cast<int>(area.bottom - area.top));
    scrollRange_ = scrollEnabled_ ? std::max(0, contentHeight - viewHeight) : 0;
    scrollPos_ = std::clamp(scrollPos_, 0, scrollRange_);
    const bool show = scrollRange_ > 0;
    if (scrollBar_)
        scrollBar_->SetVisible(show);
    if (!show)
        return 0;
    const int width = std::min(scrollBar_->GetWidth(), static_cast<int>(area.right - area.left));
    scrollBar_->SetPos(RECT{area.right - width, area.top, area.right, area.bottom});
    return width;
}

void Container::LayoutChildren(const RECT& area)
{
    // Reporting a content height of 0 keeps the range at 0 and the bar hidden. The children
    // overlap, each filling the area minus its padding.
    UpdateScrollExtent(0, area);
    for (Control* item : items_) {
        if (item->IsFloat() || !item->IsVisible())
            continue;
        const RECT& pad = item->GetPadding();
        item->SetPos(RECT{area.left + pad.left, area.top + pad.top, area.right - pad.right, area.bottom - pad.bottom});
    }
}

void Container::PlaceFloatingChild(Control* child) const
{
    // A float position of 10,20,10,20 with a fixed size of 80x24 gives pos_.left+10..+90 and
    // pos_.top+20..+44.
    const RECT& fp = child->GetFloatPos();
    RECT rc{pos_.left + fp.left, pos_.top + fp.top, pos_.left + fp.right, pos_.top + fp.bottom};
    if (fp.right == fp.left)
        rc.right = rc.left + child->GetFixedWidth();
    if (fp.bottom == fp.top)
        rc.bottom = rc.top + child->GetFixedHeight();
    child->SetPos(rc);
}

Control* Container::FindControlAt(POINT pt, bool interactiveOnly)
{
    if (!IsVisible() || !PtInRect(&pos_, pt))
        return nullptr;
    // The bar is tested first because it is painted above the children. Points over the bar never
    // reach the children, and the last child, painted last, wins.
    RECT childArea = pos_;
    if (scrollBar_ && scrollBar_->IsVisible()) {
        if (Control* hit = scrollBar_->FindControlAt(pt, interactiveOnly))
            return hit;
        childArea.right = scrollBar_->GetPos().left;
    }
    if (PtInRect(&childArea, pt))
        for (auto it = items_.rbegin(); it != items_.rend(); ++it)
            if (Control* hit = (*it)->FindControlAt(pt, interactiveOnly))
                return hit;
    // Falls back to the container itself when no child is hit.
    return Control::FindControlAt(pt, interactiveOnly);
}

Control* Container::FindControlByName(std::wstring_view name)
{
    // The container itself is checked first, then the children depth-first in order.
    if (Control* self = Control::FindControlByName(name))
        return self;
    for (Control* item : items_)
        if (Control* found = item->FindControlByName(name))
            return found;
    return nullptr;
}

void Container::Paint(Canvas& canvas)
{
    if (!IsVisible())
        return;
    // Paints the background, status and content, then the clipped children, then the bar, then the
    // border over everything. Children outside the clip are skipped.
    if (canvas.PushClip(pos_)) {
        PaintBackground(canvas);
        PaintStatus(canvas);
        PaintContent(canvas);
        RECT childArea = pos_;
        const bool scrolling = scrollBar_ && scrollBar_->IsVisible();
        if (scrolling)
            childArea.right = scrollBar_->GetPos().left;
        if (canvas.PushClip(childArea)) {
            RECT visible;
            for (Control* item : items_)
                if (item->IsVisible() && IntersectRect(&visible, &item->GetPos(), &canvas.Clip()))
                    item->Paint(canvas);
        }
        // Pops the child-area clip whether or not it was visible, matching the push.
        canvas.PopClip();
        if (scrolling)
            scrollBar_->Paint(canvas);
        PaintBorder(canvas);
    }
    canvas.PopClip();
}

} // namespace dui
