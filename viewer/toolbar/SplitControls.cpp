/*
 * Implements the split-control helpers by looking each control up by name on every call, so a
 * control missing from the skin makes each helper do nothing or answer false.
 */
#include "SplitControls.h"

#include <utility>

void BindClick(dui::PaintManager& pm, const wchar_t* name, ClickAction action)
{
    dui::Control* control = pm.FindControl(name);
    if (!control)
        return;
    control->OnNotify += [action = std::move(action)](dui::Notification& n) {
        if (n.type == L"click" && n.sender)
            action(*n.sender, n.ptMouse);
        return true;
    };
}

bool IsInControl(const dui::PaintManager& pm, const wchar_t* name, POINT mouse)
{
    const dui::Control* part = pm.FindControl(name);
    return part && PtInRect(&part->GetPos(), mouse);
}

void RunArrowSplit(const dui::PaintManager& pm, const wchar_t* arrow, POINT mouse,
                   const std::function<void()>& action, const std::function<void()>& menu)
{
    // Checked on its own because IsInControl alone would answer false for a missing arrow and run
    // action, whereas a missing arrow must run neither callback.
    if (!pm.FindControl(arrow))
        return;
    if (IsInControl(pm, arrow, mouse))
        menu();
    else
        action();
}

POINT PointUnderControl(HWND window, const dui::Control& control)
{
    // Client coordinates first, e.g. a control at (10,0)-(40,30) gives (10,30), which
    // ClientToScreen then converts.
    POINT point{control.GetPos().left, control.GetPos().bottom};
    ClientToScreen(window, &point);
    return point;
}
