#pragma once
// A button with a selected state; options of one group exclude each other.
#include "dui/Button.h"

namespace dui {

class Option : public Button {
public:
    ~Option() override;
    std::wstring_view GetClass() const override { return L"Option"; }
    bool SetAttribute(std::wstring_view name, std::wstring_view value) override;
    void SetManager(PaintManager* manager, Container* parent) override;

    bool IsSelected() const { return selected_; }
    // Selecting deselects the other options of the group. With notify, every
    // option whose state changed raises "selectchanged".
    void Selected(bool selected, bool notify = true);

    const std::wstring& GetGroup() const { return group_; }
    void SetGroup(std::wstring group);

    // A click selects a grouped option (it stays selected when it already is)
    // and toggles an option without a group; then raises "click".
    void Activate() override;

protected:
    const ImageSpec& CurrentImage() const override;
    Color CurrentStateColor() const override;
    Color CurrentTextColor() const override;

private:
    bool selected_ = false;
    std::wstring group_;
    ImageSpec selectedImage_, selectedHotImage_;
    Color selectedBkColor_ = 0, selectedTextColor_ = 0;
};

} // namespace dui
