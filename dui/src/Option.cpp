/*
 * A button with a selected state that can belong to a named group kept by its PaintManager.
 * Joining or leaving a group, changing manager and destruction all update the manager's group
 * lists, so a group's list tracks the options attached to that manager under that name. Selecting
 * an option deselects the other selected members of its group, giving one-of-many behaviour, and
 * activation selects or toggles before handing over to Button. The Current* methods let selected
 * images and colours, where set, take priority over the button's own.
 */
#include "dui/Option.h"

#include "dui/PaintManager.h"

namespace dui {

Option::~Option()
{
    // Leaving the group here keeps the manager's list from holding a pointer to a destroyed
    // option.
    if (GetManager() && !group_.empty())
        GetManager()->RemoveOptionFromGroup(group_, this);
}

bool Option::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    bool flag = false;
    if (name == L"group") {
        SetGroup(std::wstring(value));
    } else if (name == L"selected") {
        if (!ParseBool(value, flag))
            return false;
        // Selecting from markup sends no notification.
        Selected(flag, false);
    } else if (name == L"selectedimage") {
        if (!ParseImage(value, selectedImage_))
            return false;
    } else if (name == L"selectedhotimage") {
        if (!ParseImage(value, selectedHotImage_))
            return false;
    } else if (name == L"selectedbkcolor") {
        if (!ParseColor(value, selectedBkColor_))
            return false;
    } else if (name == L"selectedtextcolor") {
        if (!ParseColor(value, selectedTextColor_))
            return false;
    } else {
        return Button::SetAttribute(name, value);
    }
    // Every handled attribute repaints here, including those that only set a field.
    Invalidate();
    return true;
}

void Option::SetManager(PaintManager* manager, Container* parent)
{
    // Re-attaching to the same manager only forwards the new parent; group registration stays as
    // it is.
    if (manager == GetManager()) {
        Button::SetManager(manager, parent);
        return;
    }
    if (GetManager() && !group_.empty())
        GetManager()->RemoveOptionFromGroup(group_, this);
    Button::SetManager(manager, parent);
    if (manager && !group_.empty()) {
        manager->AddOptionToGroup(group_, this);
        // A selected option joining its group wins over the others.
        if (selected_) {
            // Clearing selected_ first stops Selected from returning early, so it runs the
            // deselection of the other members.
            selected_ = false;
            Selected(true, false);
        }
    }
}

void Option::SetGroup(std::wstring group)
{
    if (group == group_)
        return;
    if (GetManager() && !group_.empty())
        GetManager()->RemoveOptionFromGroup(group_, this);
    group_ = std::move(group);
    if (GetManager() && !group_.empty())
        GetManager()->AddOptionToGroup(group_, this);
}

void Option::Selected(bool selected, bool notify)
{
    // The early return also ends the recursion: each deselected member is called with false, which
    // never walks the group.
    if (selected_ == selected)
        return;
    selected_ = selected;
    PaintManager* manager = GetManager();
    if (selected && manager && !group_.empty())
        for (Option* other : manager->GetOptionGroup(group_))
            if (other != this && other->IsSelected())
                other->Selected(false, notify);
    Invalidate();
    if (notify && manager)
        manager->SendNotify(this, L"selectchanged");
}

void Option::Activate()
{
    if (group_.empty())
        Selected(!selected_);
    else if (!selected_)
        Selected(true);
    Button::Activate();
}

const ImageSpec& Option::CurrentImage() const
{
    // Enabled and selected: the hot selected image while hot, else the selected image. Disabled
    // and selected: the selected image. Otherwise, or when these are empty, the button's choice.
    if (selected_ && IsEnabled()) {
        if (IsHot() && !selectedHotImage_.IsEmpty())
            return selectedHotImage_;
        if (!selectedImage_.IsEmpty())
            return selectedImage_;
    }
    if (selected_ && !IsEnabled() && !selectedImage_.IsEmpty())
        return selectedImage_;
    return Button::CurrentImage();
}

Color Option::CurrentStateColor() const
{
    const Color state = Button::CurrentStateColor();
    // A non-zero colour from Button wins; zero means none, and only then does selection supply its
    // colour.
    if (state)
        return state;
    return selected_ ? selectedBkColor_ : 0;
}

Color Option::CurrentTextColor() const
{
    // The selected text colour applies only when it is non-zero and the option is enabled.
    if (selected_ && selectedTextColor_ && IsEnabled())
        return selectedTextColor_;
    return Button::CurrentTextColor();
}

} // namespace dui
