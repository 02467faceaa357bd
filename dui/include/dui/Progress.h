#pragma once
// A horizontal progress bar: the filled part shows the foreground.
#include "dui/Label.h"

namespace dui {

class Progress : public Label {
public:
    std::wstring_view GetClass() const override { return L"Progress"; }
    bool SetAttribute(std::wstring_view name, std::wstring_view value) override;

    int GetMinValue() const { return min_; }
    int GetMaxValue() const { return max_; }
    int GetValue() const { return value_; }
    void SetMinValue(int value);
    void SetMaxValue(int value);
    // Kept within the range.
    void SetValue(int value);

    // The filled part of the bar in client coordinates.
    RECT FilledRect() const;

protected:
    void PaintStatus(Canvas& canvas) override;

private:
    int min_ = 0;
    int max_ = 100;
    int value_ = 0;
    Color foreColor_ = 0;
    ImageSpec foreImage_;
};

} // namespace dui
