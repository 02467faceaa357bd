#pragma once
// The vertical scrollbar of a series window: one position per page, a thumb to drag,
// clicks beside the thumb and the wheel step one page. Wheel steps that queue up while a
// page is drawn are added together and shown as one move.
#include "GXWindowBase.h"

#include <vector>

class IGXScrollCallback
{
  public:
    // The position changed (a drag reports every move, changed or not).
    virtual void OnScroll(int position) = 0;

  protected:
    ~IGXScrollCallback() = default;
};

class GXScrollbar : public GXWindowBase
{
  public:
    // Null and duplicates are ignored.
    virtual void RegisterCallback(IGXScrollCallback* callback);
    // Removes the first occurrence.
    virtual void UnRegisterCallback(IGXScrollCallback* callback);

    int GetPosition() const { return m_position; }
    int GetCount() const { return m_count; }
    // The thumb as drawn (height 0 with fewer than two positions).
    RECT GetThumbRect() const { return m_thumb; }

    // Sets count and position (clamped to the count); the listeners hear of a changed position.
    // With both unchanged nothing happens, so a dragged thumb is not moved.
    void SetRange(int count, int position);
    // Sets the position (clamped); the listeners hear of a change.
    void SetPosition(int position);
    void StepBack();
    void StepForward();

    const wchar_t* GetWindowClassName() const override;
    unsigned long GetWindowClassStyle() const override;
    const wchar_t* GetWindowName() const override;
    unsigned long GetWndStyle() const override;

    LRESULT OnPaint(WPARAM wParam, LPARAM lParam, int& handled) override;
    LRESULT OnSize(WPARAM wParam, LPARAM lParam, int& handled) override;
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam, int& handled) override;
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam, int& handled) override;
    LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam, int& handled) override;
    LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam, int& handled) override;
    LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam, int& handled) override;
    LRESULT HandleCustomerMessage(UINT msg, WPARAM wParam, LPARAM lParam, int& handled) override;

  private:
    // Steps back (below 0) or forward, stopping at the ends.
    void MoveBy(int steps);
    // Moves by the wheel steps gathered so far.
    void ApplyWheelSteps();
    // Places the thumb at the position and repaints.
    void Recalculate();
    void Repaint();
    void ChangePosition(int position);
    void NotifyScroll();
    bool IsOverThumb(int y) const;
    void SetHover(bool hover);

    int m_position = 0;
    int m_count = 0;
    RECT m_client{};
    RECT m_thumb{};
    int m_grabOffset = 0; // pointer y less thumb top at the press that began the drag
    bool m_hover = false;
    bool m_dragging = false;
    int m_wheelSteps = 0; // gathered, not yet shown: back below 0, forward above
    std::vector<IGXScrollCallback*> m_listeners;
};
