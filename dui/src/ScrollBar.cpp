/*
 * A vertical scroll bar drawn inside a Container. It reads and sets the scroll range and position
 * through owner_ and keeps no position of its own. ThumbRect derives the thumb from the owner's
 * state. Mouse handling turns thumb drags and track clicks back into owner positions through
 * ScrollPosForThumbTop. Painting draws the track and then the thumb, which is lit while hot or
 * dragging. The bar holds owner_ as a reference, so the owner must outlive it.
 */
#include "dui/ScrollBar.h"

#include "Canvas.h"
#include "dui/Container.h"

#include <algorithm>

namespace dui {
namespace {

constexpr int kMinThumbLength = 16;

} // namespace

ScrollBar::ScrollBar(Container& owner) : owner_(owner) {}

// Width must be 1..100 and calls NeedUpdate. Colours and images go through member-pointer tables,
// so a new colour or image attribute needs only a table row. Unknown names return false.
bool ScrollBar::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    if (name == L"scrollbarwidth") {
        int width = 0;
        if (!ParseInt(value, width) || width < 1 || width > 100)
            return false;
        width_ = width;
        NeedUpdate();
        return true;
    }
    struct ColorAttribute {
        const wchar_t* name;
        Color ScrollBar::*color;
    };
    static const ColorAttribute colors[] = {{L"scrolltrackcolor", &ScrollBar::trackColor_},
                                            {L"scrollthumbcolor", &ScrollBar::thumbColor_},
                                            {L"scrollthumbhotcolor", &ScrollBar::thumbHotColor_}};
    for (const ColorAttribute& attribute : colors)
        if (name == attribute.name)
            return ParseColor(value, this->*attribute.color);
    struct ImageAttribute {
        const wchar_t* name;
        ImageSpec ScrollBar::*image;
    };
    static const ImageAttribute images[] = {{L"scrolltrackimage", &ScrollBar::trackImage_},
                                            {L"scrollthumbimage", &ScrollBar::thumbImage_},
                                            {L"scrollthumbhotimage", &ScrollBar::thumbHotImage_}};
    for (const ImageAttribute& attribute : images)
        if (name == attribute.name)
            return ParseImage(value, this->*attribute.image);
    return false;
}

RECT ScrollBar::ThumbRect() const
{
    const int track = pos_.bottom - pos_.top;
    const int range = owner_.GetScrollRange();
    if (range <= 0 || track <= 0)
        return pos_;
    // The thumb is to the track what the view is to the whole content.
    const long long length = std::clamp<long long>(1LL * track * track / (track + range), kMinThumbLength, track);
    const long long top = pos_.top + (track - length) * owner_.GetScrollPos() / range;
    return RECT{pos_.left, static_cast<LONG>(top), pos_.right, static_cast<LONG>(top + length)};
}

// Inverts ThumbRect. The thumb top is clamped to the free track space and mapped back to a scroll
// position rounded to the nearest unit. For example, free 150, range 600 and offset 75 give (45000
// + 75) / 150 = 300.
int ScrollBar::ScrollPosForThumbTop(int thumbTop) const
{
    const RECT thumb = ThumbRect();
    const int free = (pos_.bottom - pos_.top) - (thumb.bottom - thumb.top);
    if (free <= 0)
        return 0;
    const long long offset = std::clamp<long long>(thumbTop - pos_.top, 0, free);
    return static_cast<int>((offset * owner_.GetScrollRange() + free / 2) / free);
}

void ScrollBar::OnMouse(MouseEvent event, POINT pt)
{
    switch (event) {
    case MouseEvent::Enter:
        hot_ = true;
        break;
    case MouseEvent::Leave:
        hot_ = false;
        break;
    case MouseEvent::Down: {
        const RECT thumb = ThumbRect();
        if (PtInRect(&thumb, pt)) {
            dragging_ = true;
            // Keeping the grab offset stops the thumb from jumping to put its top under the
            // pointer when a drag starts.
            dragOffset_ = pt.y - thumb.top;
        } else {
            // A click on the track pages towards it.
            const int page = pos_.bottom - pos_.top;
            // The owner's SetScrollPos receives the unclamped sum, so positions past either end
            // are left to it.
            owner_.SetScrollPos(owner_.GetScrollPos() + (pt.y < thumb.top ? -page : page));
        }
        break;
    }
    case MouseEvent::Move:
        if (dragging_)
            owner_.SetScrollPos(ScrollPosForThumbTop(pt.y - dragOffset_));
        hot_ = PtInRect(&pos_, pt) != FALSE;
        break;
    case MouseEvent::Up:
        dragging_ = false;
        hot_ = PtInRect(&pos_, pt) != FALSE;
        break;
    }
    Invalidate();
}

void ScrollBar::PaintStatus(Canvas& canvas)
{
    canvas.Fill(pos_, trackColor_);
    PaintImage(canvas, trackImage_, pos_);
    const RECT thumb = ThumbRect();
    const bool lit = hot_ || dragging_;
    canvas.Fill(thumb, lit ? thumbHotColor_ : thumbColor_);
    // An empty hot image falls back to the normal one; the hot colour has no such fallback.
    PaintImage(canvas, lit && !thumbHotImage_.IsEmpty() ? thumbHotImage_ : thumbImage_, thumb);
}

} // namespace dui
