#pragma once
// A label that reacts to the mouse: state images and colours, "click" on release.
#include "dui/Label.h"

namespace dui {

class Button : public Label {
public:
    std::wstring_view GetClass() const override { return L"Button"; }
    bool SetAttribute(std::wstring_view name, std::wstring_view value) override;
    void SetEnabled(bool enabled) override;

    bool IsInteractive() const override { return true; }
    void OnMouse(MouseEvent event, POINT pt) override;

    bool IsHot() const { return hot_; }
    bool IsPushed() const { return pushed_ && hot_; }

    // What a click does: raises "click". Options toggle first.
    virtual void Activate();

protected:
    void PaintStatus(Canvas& canvas) override;
    Color CurrentTextColor() const override;
    // The state image and colours to use now; options prefer their own.
    virtual const ImageSpec& CurrentImage() const;
    virtual Color CurrentStateColor() const;

    ImageSpec normalImage_, hotImage_, pushedImage_, disabledImage_, foreImage_;
    Color hotBkColor_ = 0, pushedBkColor_ = 0;
    Color hotTextColor_ = 0, pushedTextColor_ = 0;

private:
    bool hot_ = false;
    bool pushed_ = false;
};

} // namespace dui
