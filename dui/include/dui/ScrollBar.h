#pragma once
// The vertical scrollbar of a container: a track and a thumb that can be dragged.
#include "dui/Control.h"

namespace dui {

class ScrollBar : public Control {
public:
    explicit ScrollBar(Container& owner);
    std::wstring_view GetClass() const override { return L"ScrollBar"; }
    // Styling through the owner's attributes: scrollbarwidth, scrolltrackcolor,
    // scrollthumbcolor, scrollthumbhotcolor, scrolltrackimage, scrollthumbimage,
    // scrollthumbhotimage.
    bool SetAttribute(std::wstring_view name, std::wstring_view value) override;

    int GetWidth() const { return width_; }
    // Thumb in client coordinates for the owner's scroll range and position.
    RECT ThumbRect() const;

    bool IsInteractive() const override { return true; }
    void OnMouse(MouseEvent event, POINT pt) override;

protected:
    void PaintStatus(Canvas& canvas) override;

private:
    int ScrollPosForThumbTop(int thumbTop) const;

    Container& owner_;
    int width_ = 8;
    Color trackColor_ = 0, thumbColor_ = 0xFF808080, thumbHotColor_ = 0xFFA0A0A0;
    ImageSpec trackImage_, thumbImage_, thumbHotImage_;
    bool hot_ = false;
    bool dragging_ = false;
    int dragOffset_ = 0; // mouse y minus thumb top when the drag began
};

} // namespace dui
