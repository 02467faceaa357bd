/*
 * Builds small skins, opens them at a chosen client size, and compares each control's GetPos
 * rectangle with coordinates worked out by hand. ExpectRect checks all four edges and tags any
 * failure with the control's name. The tests cover fixed, stretching and floating children, tile
 * grids and tab pages. They also check how adding, removing or hiding a child reflows its
 * siblings.
 */
#include "TestWindow.h"

#include <gtest/gtest.h>

using namespace dui;

namespace {

// ASSERT_NE returns only from this helper, so a null control ends this one check while the calling
// test goes on.
void ExpectRect(const Control* control, RECT expected)
{
    ASSERT_NE(control, nullptr);
    const RECT& rc = control->GetPos();
    const std::string name(control->GetName().begin(), control->GetName().end());
    EXPECT_EQ(rc.left, expected.left) << name;
    EXPECT_EQ(rc.top, expected.top) << name;
    EXPECT_EQ(rc.right, expected.right) << name;
    EXPECT_EQ(rc.bottom, expected.bottom) << name;
}

} // namespace

TEST(Layout, ToolbarRowPlacesFixedFloatingAndStretchingControls)
{
    SkinWindow window(100);
    window.Open();
    // Fixed widths with 2-pixel gaps; padding moves the 32-pixel controls down 3.
    ExpectRect(window.Find(L"bar"), {0, 0, 320, 38});
    // The 48-pixel button ends at 48; each 32-pixel option starts 2 pixels after the previous
    // control, giving 50..82 and 84..116, and the label starts at 118.
    ExpectRect(window.Find(L"open"), {0, 3, 48, 35});
    ExpectRect(window.Find(L"zoomOpt"), {50, 3, 82, 35});
    ExpectRect(window.Find(L"panOpt"), {84, 3, 116, 35});
    // The label stretches over the rest, full height.
    ExpectRect(window.Find(L"title"), {118, 0, 320, 38});
    // Floating controls sit relative to their parent's corner.
    ExpectRect(window.Find(L"openArrow"), {32, 3, 48, 35});
    ExpectRect(window.Find(L"progress"), {10, 58, 210, 74});
    DestroyWindow(window.GetHWND());
}

TEST(Layout, TileGridRunsRowByRow)
{
    std::string xml = R"(<Window size="197,197"><TileLayout name="grid" inset="5,5,5,5" itemsize="34,34"
                           childpadding="4" columns="5">)";
    for (int i = 0; i < 25; ++i)
        xml += "<Option mouse=\"false\"/>";
    xml += "</TileLayout></Window>";
    SkinWindow window(xml);
    window.Open(100, 120);
    auto* grid = window.Find<TileLayout>(L"grid");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetCount(), 25);
    for (int i = 0; i < 25; ++i) {
        // Each 34-pixel cell plus 4 pixels of child padding gives a 38-pixel stride after the
        // 5-pixel inset; item 7 is column 2, row 1, so left 81 and top 43.
        const LONG left = 5 + 38 * (i % 5), top = 5 + 38 * (i / 5);
        ExpectRect(grid->GetItemAt(i), {left, top, left + 34, top + 34});
    }
    DestroyWindow(window.GetHWND());
}

TEST(Layout, StretchingChildrenShareWhatFixedOnesLeave)
{
    SkinWindow window(std::string(R"(
      <VerticalLayout>
        <HorizontalLayout name="row" height="50">
          <Control name="a"/><Control name="b"/><Control name="c"/>
        </HorizontalLayout>
        <Control name="middle"/>
        <Control name="foot" height="30" padding="4,5,6,0"/>
      </VerticalLayout>)"));
    window.Open(100, 200);
    // 100 pixels over three stretching children is 33 each; the leftover pixel goes to c, which
    // spans 66..100.
    ExpectRect(window.Find(L"a"), {0, 0, 33, 50});
    ExpectRect(window.Find(L"b"), {33, 0, 66, 50});
    ExpectRect(window.Find(L"c"), {66, 0, 100, 50}); // the last takes the remainder
    // middle gets 200 - 50 (row) - 30 (foot) - 5 (foot's top padding) = 115 pixels, so it spans
    // 50..165.
    ExpectRect(window.Find(L"middle"), {0, 50, 100, 165});
    // foot's padding of 4 left, 5 top and 6 right gives x 4..94 and a top of 170.
    ExpectRect(window.Find(L"foot"), {4, 170, 94, 200});

    // Hidden children take no room.
    window.Find(L"b")->SetVisible(false);
    // With b hidden, the 100 pixels split into two halves of 50.
    ExpectRect(window.Find(L"a"), {0, 0, 50, 50});
    ExpectRect(window.Find(L"c"), {50, 0, 100, 50});
    DestroyWindow(window.GetHWND());
}

TEST(Layout, TabShowsOnlyTheSelectedPage)
{
    SkinWindow window(std::string(R"(
      <TabLayout name="tab" selectedid="1" inset="2,2,2,2">
        <Option name="p0"/><Option name="p1"/><Option name="p2"/>
      </TabLayout>)"));
    window.Open(40, 40);
    auto* tab = window.Find<TabLayout>(L"tab");
    ASSERT_NE(tab, nullptr);
    // selectedid="1" selects p1, and the other pages are hidden.
    EXPECT_EQ(tab->GetCurSel(), 1);
    EXPECT_FALSE(window.Find(L"p0")->IsVisible());
    EXPECT_TRUE(window.Find(L"p1")->IsVisible());
    // The inset of 2 on every side of the 40 x 40 window leaves the page 2..38.
    ExpectRect(window.Find(L"p1"), {2, 2, 38, 38});
    EXPECT_TRUE(tab->SelectItem(2));
    EXPECT_FALSE(window.Find(L"p1")->IsVisible());
    EXPECT_TRUE(window.Find(L"p2")->IsVisible());
    // Indices past the last page or below zero return false and leave page 2 selected.
    EXPECT_FALSE(tab->SelectItem(3));
    EXPECT_FALSE(tab->SelectItem(-1));
    EXPECT_EQ(tab->GetCurSel(), 2);
    DestroyWindow(window.GetHWND());
}

TEST(Layout, ContainersAddInsertAndRemoveChildren)
{
    SkinWindow window(std::string(R"(<VerticalLayout name="list"><Control name="x" height="10"/></VerticalLayout>)"));
    window.Open(50, 100);
    auto* list = window.Find<Container>(L"list");
    auto* first = new Control;
    first->SetFixedHeight(20);
    // Inserting at index 0 places the 20-pixel control before x, pushing x down to 20..30.
    ASSERT_TRUE(list->AddAt(first, 0));
    EXPECT_FALSE(list->Add(first)) << "a control has one parent";
    Label outside;
    // outside is a stack Label the list never owns; with two children, index 5 is out of range.
    EXPECT_FALSE(list->AddAt(&outside, 5)) << "no room at index 5";
    EXPECT_EQ(list->GetItemIndex(first), 0);
    ExpectRect(window.Find(L"x"), {0, 20, 50, 30});
    // A second Remove of the same control returns false because it is no longer a child.
    EXPECT_TRUE(list->Remove(first));
    EXPECT_FALSE(list->Remove(first));
    ExpectRect(window.Find(L"x"), {0, 0, 50, 10});
    list->RemoveAll();
    EXPECT_EQ(list->GetCount(), 0);
    // After RemoveAll, lookup by name no longer finds x.
    EXPECT_EQ(window.Find(L"x"), nullptr);
    DestroyWindow(window.GetHWND());
}
