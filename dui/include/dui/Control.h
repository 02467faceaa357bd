#pragma once
// The base of every element of a skin: position, state, text, background and tag.
#include "dui/Notify.h"
#include "dui/Style.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace dui {

class Canvas;
class Container;
class PaintManager;

// What the paint manager tells the control under the mouse.
enum class MouseEvent { Enter, Leave, Down, Move, Up };

class Control {
public:
    Control();
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // The element name of the class in a skin ("Control", "Button", ...).
    virtual std::wstring_view GetClass() const { return L"Control"; }

    const std::wstring& GetName() const { return name_; }
    void SetName(std::wstring name) { name_ = std::move(name); }

    PaintManager* GetManager() const { return manager_; }
    Container* GetParent() const { return parent_; }
    // Called when the control joins or leaves a window's tree (manager null).
    virtual void SetManager(PaintManager* manager, Container* parent);

    // Position in client coordinates of the paint manager's window, brought
    // up to date first when the layout has changed.
    const RECT& GetPos() const;
    // Places the control; layouts call this for their children.
    virtual void SetPos(const RECT& rc);

    // Layout wishes: fixed width and height (0 stretches), outer padding, and
    // for floating controls the place relative to the parent's top-left corner.
    int GetFixedWidth() const { return fixed_.cx; }
    int GetFixedHeight() const { return fixed_.cy; }
    void SetFixedWidth(int cx);
    void SetFixedHeight(int cy);
    const RECT& GetPadding() const { return padding_; }
    void SetPadding(const RECT& padding);
    bool IsFloat() const { return float_; }
    void SetFloat(bool isFloat);
    // Place of a floating control: (x, y, x2, y2) relative to the parent.
    const RECT& GetFloatPos() const { return floatPos_; }
    void SetFloatPos(const RECT& rc);

    bool IsVisible() const { return visible_; }
    virtual void SetVisible(bool visible);
    bool IsEnabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);
    // A control with the mouse off lets clicks through to what lies beneath.
    bool IsMouseEnabled() const { return mouse_; }
    void SetMouseEnabled(bool enabled) { mouse_ = enabled; }

    const std::wstring& GetText() const { return text_; }
    virtual void SetText(std::wstring text);

    UINT_PTR GetTag() const { return tag_; }
    void SetTag(UINT_PTR tag) { tag_ = tag; }

    Color GetBkColor() const { return bkColor_; }
    void SetBkColor(Color color);
    // See ImageSpec for the text; returns false for a malformed reference.
    bool SetBkImage(std::wstring_view image);
    const std::wstring& GetBkImage() const { return bkImageText_; }
    void SetBorderColor(Color color);
    void SetBorderSize(const RECT& widths);

    // Handlers of this control's own notifications; they run before the
    // paint manager's notifiers.
    EventSource<Notification&> OnNotify;

    // Sets one skin attribute; false for an unknown name or a malformed value.
    virtual bool SetAttribute(std::wstring_view name, std::wstring_view value);

    // Repaints the control / recomputes the layout of the window.
    void Invalidate();
    void NeedUpdate();

    // Topmost visible control at pt: with interactiveOnly, only enabled-or-not
    // controls that take the mouse and react to it (buttons, options, scrollbars).
    virtual Control* FindControlAt(POINT pt, bool interactiveOnly);
    // This control or the first descendant of that name.
    virtual Control* FindControlByName(std::wstring_view name);

    virtual void Paint(Canvas& canvas);

    // Mouse input routed by the paint manager; pt in client coordinates.
    virtual void OnMouse(MouseEvent event, POINT pt);
    virtual bool IsInteractive() const { return false; }

protected:
    virtual void PaintBackground(Canvas& canvas);
    virtual void PaintStatus(Canvas& canvas);
    virtual void PaintContent(Canvas& canvas);
    void PaintBorder(Canvas& canvas);
    void PaintImage(Canvas& canvas, const ImageSpec& image, const RECT& box);

    RECT pos_{};

private:
    PaintManager* manager_ = nullptr;
    Container* parent_ = nullptr;
    std::wstring name_;
    std::wstring text_;
    SIZE fixed_{};
    RECT padding_{};
    bool float_ = false;
    RECT floatPos_{};
    bool visible_ = true;
    bool enabled_ = true;
    bool mouse_ = true;
    UINT_PTR tag_ = 0;
    Color bkColor_ = 0;
    std::wstring bkImageText_;
    ImageSpec bkImage_;
    Color borderColor_ = 0;
    RECT borderSize_{};
};

} // namespace dui
