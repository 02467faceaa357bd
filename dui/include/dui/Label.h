#pragma once
// A control that shows one text: font, colours, alignment and end ellipsis.
#include "dui/Control.h"

#include <optional>

namespace dui {

class Label : public Control {
public:
    std::wstring_view GetClass() const override { return L"Label"; }
    bool SetAttribute(std::wstring_view name, std::wstring_view value) override;

    void SetTextColor(Color color);
    Color GetTextColor() const { return textColor_; }
    // Horizontal alignment: DT_LEFT, DT_CENTER or DT_RIGHT.
    void SetTextAlign(UINT align);
    void SetEndEllipsis(bool on);
    bool IsEndEllipsis() const { return endEllipsis_; }

protected:
    void PaintContent(Canvas& canvas) override;
    // The colour for the current state; buttons and options override it.
    virtual Color CurrentTextColor() const;
    // The DrawText flags of this label.
    UINT TextFormat() const;

private:
    std::optional<FontSpec> font_;
    Color textColor_ = 0xFF000000;
    Color disabledTextColor_ = 0xFF808080;
    UINT align_ = DT_LEFT;
    UINT valign_ = DT_VCENTER;
    bool endEllipsis_ = false;
    bool wordBreak_ = false;
    RECT textPadding_{};
};

} // namespace dui
