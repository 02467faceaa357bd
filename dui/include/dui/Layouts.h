#pragma once
// The layouts of skins: rows, columns, one page at a time, and a grid of cells.
#include "dui/Container.h"

namespace dui {

// Children left to right: fixed widths first, the rest shared by the others.
class HorizontalLayout : public Container {
public:
    std::wstring_view GetClass() const override { return L"HorizontalLayout"; }

protected:
    void LayoutChildren(const RECT& area) override;
};

// Children top to bottom; with a vertical scrollbar ("vscrollbar") it scrolls.
class VerticalLayout : public Container {
public:
    std::wstring_view GetClass() const override { return L"VerticalLayout"; }

protected:
    void LayoutChildren(const RECT& area) override;
};

// Children on top of each other; only the selected one is visible.
class TabLayout : public Container {
public:
    std::wstring_view GetClass() const override { return L"TabLayout"; }
    bool SetAttribute(std::wstring_view name, std::wstring_view value) override;
    bool AddAt(Control* control, int index) override;

    int GetCurSel() const { return selected_; }
    // False for an index outside the children.
    bool SelectItem(int index);

private:
    void ShowSelected();
    int selected_ = 0;
};

// Children in cells of a fixed size, row by row; child padding separates cells
// in both directions.
class TileLayout : public Container {
public:
    std::wstring_view GetClass() const override { return L"TileLayout"; }
    bool SetAttribute(std::wstring_view name, std::wstring_view value) override;

    SIZE GetItemSize() const { return itemSize_; }
    void SetItemSize(SIZE size);
    // Cells per row; 0 fits as many as the width takes.
    int GetColumns() const { return columns_; }
    void SetColumns(int columns);

protected:
    void LayoutChildren(const RECT& area) override;

private:
    SIZE itemSize_{};
    int columns_ = 0;
};

} // namespace dui
