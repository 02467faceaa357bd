/*
 * Places the children of containers. The horizontal and vertical layouts take the visible,
 * non-floating children, size them along their axis with PlanAxis, which keeps fixed sizes and
 * shares the rest of the space among children with no fixed size, then set positions one after
 * another, separated by each child's padding and the container's child padding. The vertical
 * layout also shifts its children by the scroll position. TabLayout keeps only the selected child
 * visible, and TileLayout arranges children row by row in a grid of equal cells.
 */
#include "dui/Layouts.h"

#include <algorithm>
#include <vector>

namespace dui {
namespace {

// The children a layout arranges: visible and not floating.
std::vector<Control*> FlowItems(const std::vector<Control*>& items)
{
    std::vector<Control*> flow;
    for (Control* item : items)
        if (item->IsVisible() && !item->IsFloat())
            flow.push_back(item);
    return flow;
}

// Sizes along the layout's axis: fixed sizes as given, the space left over
// shared by the stretching children (the last one takes the remainder).
struct AxisPlan {
    int fixedTotal = 0; // fixed sizes, paddings and gaps
    std::vector<int> sizes;
};

// For example 300 pixels, gap 5 and three children with fixed widths 100, 0 and 0 and no padding:
// fixedTotal is 100 + 2 * 5 = 110, remaining is 190, and sizes become 100, 95, 95; with 191
// remaining the last stretching child takes 96.
AxisPlan PlanAxis(const std::vector<Control*>& flow, int available, int gap, bool horizontal)
{
    AxisPlan plan;
    int stretchCount = 0;
    for (const Control* item : flow) {
        const RECT& pad = item->GetPadding();
        const int fixed = horizontal ? item->GetFixedWidth() : item->GetFixedHeight();
        plan.fixedTotal += fixed + (horizontal ? pad.left + pad.right : pad.top + pad.bottom);
        if (fixed == 0)
            ++stretchCount;
    }
    // n children have n - 1 gaps between them.
    if (!flow.empty())
        plan.fixedTotal += gap * static_cast<int>(flow.size() - 1);
    // When fixed sizes, paddings and gaps already exceed the space, stretching children get zero.
    const int remaining = std::max(0, available - plan.fixedTotal);
    int stretchSeen = 0;
    for (const Control* item : flow) {
        const int fixed = horizontal ? item->GetFixedWidth() : item->GetFixedHeight();
        if (fixed > 0) {
            plan.sizes.push_back(fixed);
            continue;
        }
        ++stretchSeen;
        // A child reaches this division only if the first loop counted it as stretching, so
        // stretchCount is at least one here.
        const int share = remaining / stretchCount;
        plan.sizes.push_back(stretchSeen == stretchCount ? remaining - share * (stretchCount - 1) : share);
    }
    return plan;
}

} // namespace

void HorizontalLayout::LayoutChildren(const RECT& area)
{
    UpdateScrollExtent(0, area);
    const std::vector<Control*> flow = FlowItems(items_);
    const AxisPlan plan = PlanAxis(flow, area.right - area.left, GetChildPadding(), true);
    int x = area.left;
    for (size_t i = 0; i < flow.size(); ++i) {
        Control* item = flow[i];
        const RECT& pad = item->GetPadding();
        // The cross-axis size is the fixed height if set, otherwise the area's height less the
        // child's vertical padding, never below zero.
        const int height = item->GetFixedHeight() ? item->GetFixedHeight()
                                                  : std::max(0, int(area.bottom - area.top - pad.top - pad.bottom));
        x += pad.left;
        const int top = area.top + pad.top;
        item->SetPos(RECT{x, top, x + plan.sizes[i], top + height});
        x += plan.sizes[i] + pad.right + GetChildPadding();
    }
}

void VerticalLayout::LayoutChildren(const RECT& area)
{
    const std::vector<Control*> flow = FlowItems(items_);
    const int available = area.bottom - area.top;
    const AxisPlan plan = PlanAxis(flow, available, GetChildPadding(), false);
    RECT inner = area;
    // Whatever width UpdateScrollExtent returns is taken off the right edge of the children's
    // area; it is given the summed fixed extent as the content height.
    inner.right -= UpdateScrollExtent(plan.fixedTotal, area);
    // Children start above the area by the scroll position, so scrolling shifts all of them up.
    int y = area.top - GetScrollPos();
    for (size_t i = 0; i < flow.size(); ++i) {
        Control* item = flow[i];
        const RECT& pad = item->GetPadding();
        const int width = item->GetFixedWidth() ? item->GetFixedWidth()
                                                : std::max(0, int(inner.right - inner.left - pad.left - pad.right));
        y += pad.top;
        const int left = inner.left + pad.left;
        item->SetPos(RECT{left, y, left + width, y + plan.sizes[i]});
        y += plan.sizes[i] + pad.bottom + GetChildPadding();
    }
}

bool TabLayout::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    if (name == L"selectedid") {
        int index = 0;
        // No upper bound is checked; each later AddAt calls ShowSelected again, so the index takes
        // effect once that child exists, and until then every child is hidden.
        if (!ParseInt(value, index) || index < 0)
            return false;
        selected_ = index;
        ShowSelected();
        return true;
    }
    return Container::SetAttribute(name, value);
}

bool TabLayout::AddAt(Control* control, int index)
{
    if (!Container::AddAt(control, index))
        return false;
    ShowSelected();
    return true;
}

bool TabLayout::SelectItem(int index)
{
    // Unlike the attribute, this refuses an index beyond the current children.
    if (index < 0 || index >= GetCount())
        return false;
    selected_ = index;
    ShowSelected();
    return true;
}

void TabLayout::ShowSelected()
{
    // Going through SetVisible means hidden tabs drop out of the flow and a new layout is
    // requested when visibility changes.
    for (int i = 0; i < GetCount(); ++i)
        GetItemAt(i)->SetVisible(i == selected_);
}

bool TileLayout::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    if (name == L"itemsize") {
        SIZE size{};
        if (!ParseSize(value, size))
            return false;
        SetItemSize(size);
        return true;
    }
    if (name == L"columns") {
        int columns = 0;
        if (!ParseInt(value, columns) || columns < 0)
            return false;
        SetColumns(columns);
        return true;
    }
    return Container::SetAttribute(name, value);
}

void TileLayout::SetItemSize(SIZE size)
{
    itemSize_ = SIZE{std::max<LONG>(0, size.cx), std::max<LONG>(0, size.cy)};
    NeedUpdate();
}

void TileLayout::SetColumns(int columns)
{
    columns_ = std::max(0, columns);
    NeedUpdate();
}

void TileLayout::LayoutChildren(const RECT& area)
{
    UpdateScrollExtent(0, area);
    const int gap = GetChildPadding();
    const int width = area.right - area.left;
    int cellWidth = itemSize_.cx;
    // With no item width the cells split the width: 400 pixels, gap 10 and 3 columns give (400 -
    // 20) / 3 = 126.
    if (cellWidth == 0)
        cellWidth = columns_ > 0 ? std::max(0, (width - gap * (columns_ - 1)) / columns_) : width;
    // Without an item height the cells are square.
    const int cellHeight = itemSize_.cy ? itemSize_.cy : cellWidth;
    // Automatic columns fit as many cells as the width allows: width 400, gap 10 and cell 90 give
    // 410 / 100 = 4, and never fewer than 1.
    const int columns = columns_ > 0 ? columns_ : std::max(1, (width + gap) / std::max(1, cellWidth + gap));
    const std::vector<Control*> flow = FlowItems(items_);
    for (size_t i = 0; i < flow.size(); ++i) {
        // Items fill row by row, so index 5 with 4 columns lands in row 1, column 1.
        const int row = static_cast<int>(i) / columns, column = static_cast<int>(i) % columns;
        const int x = area.left + column * (cellWidth + gap), y = area.top + row * (cellHeight + gap);
        flow[i]->SetPos(RECT{x, y, x + cellWidth, y + cellHeight});
    }
}

} // namespace dui
