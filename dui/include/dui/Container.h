#pragma once
// A control that owns children. The plain container gives each child its whole
// inner area; the layouts arrange them. Vertical scrolling is built in.
#include "dui/Control.h"

#include <memory>
#include <vector>

namespace dui {

class ScrollBar;

class Container : public Control {
public:
    Container();
    ~Container() override;
    std::wstring_view GetClass() const override { return L"Container"; }
    bool SetAttribute(std::wstring_view name, std::wstring_view value) override;
    void SetManager(PaintManager* manager, Container* parent) override;
    void SetPos(const RECT& rc) override;

    int GetCount() const { return static_cast<int>(items_.size()); }
    Control* GetItemAt(int index) const;
    int GetItemIndex(const Control* control) const; // -1 when not a child
    // Takes ownership; false for null or a control that already has a parent.
    virtual bool Add(Control* control);
    virtual bool AddAt(Control* control, int index);
    // Removes and frees the child (after the current message when it belongs to
    // a window, so that handlers running for it stay safe). False when not a child.
    bool Remove(Control* control);
    void RemoveAll();

    const RECT& GetInset() const { return inset_; }
    void SetInset(const RECT& inset);
    int GetChildPadding() const { return childPadding_; }
    void SetChildPadding(int padding);

    // Vertical scrolling when the children need more height than there is.
    void EnableVerticalScroll(bool enable);
    bool IsVerticalScrollEnabled() const { return scrollEnabled_; }
    // The scrollbar (null until scrolling or its styling was asked for).
    ScrollBar* GetVerticalScrollBar() const { return scrollBar_.get(); }
    // Both brought up to date with the layout first.
    int GetScrollPos() const;
    int GetScrollRange() const;
    void SetScrollPos(int pos);

    Control* FindControlAt(POINT pt, bool interactiveOnly) override;
    Control* FindControlByName(std::wstring_view name) override;
    void Paint(Canvas& canvas) override;

protected:
    // Places the non-floating children inside area (the inner rectangle).
    virtual void LayoutChildren(const RECT& area);
    // The inner rectangle: position minus inset.
    RECT InnerRect() const;
    // Layouts report the height their children need in area; this sets the
    // scroll range, places the scrollbar and returns the width it takes from
    // the right of area (0 when no scrollbar shows).
    int UpdateScrollExtent(int contentHeight, const RECT& area);
    void PlaceFloatingChild(Control* child) const;
    void OnChildrenChanged();

    std::vector<Control*> items_;

private:
    void Detach(Control* control);
    ScrollBar& EnsureScrollBar();

    RECT inset_{};
    int childPadding_ = 0;
    bool scrollEnabled_ = false;
    std::unique_ptr<ScrollBar> scrollBar_;
    int scrollPos_ = 0;
    int scrollRange_ = 0;
};

} // namespace dui
