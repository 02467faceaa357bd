/*
 * Builds a vertical list of ten 100-pixel grouped options with a 10-pixel scrollbar and opens it
 * at 200 x 300. Each test gets a fresh list from ScrollTest. The tests check the scroll range and
 * thumb size, wheel, thumb and track scrolling, clicks on scrolled entries, and how hiding entries
 * shrinks the range. TopOf reads an entry's current top, which moves as the list scrolls.
 */
#include "TestWindow.h"

#include <gtest/gtest.h>

using namespace dui;

namespace {

// Ten entries of 100 pixels in a 300-pixel window: 700 pixels to scroll.
class ScrollTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string xml = R"(<VerticalLayout name="list" vscrollbar="true" scrollbarwidth="10">)";
        for (int i = 0; i < 10; ++i)
            xml += "<Option height=\"100\" group=\"g\" name=\"e" + std::to_string(i) + "\"/>";
        xml += "</VerticalLayout>";
        // The SkinWindow is built from XML assembled in SetUp, so it lives behind a pointer.
        window = std::make_unique<SkinWindow>(xml);
        hwnd = window->Open(200, 300);
        list = window->Find<Container>(L"list");
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override { DestroyWindow(hwnd); }

    // Returns the entry's top in window coordinates; entries scrolled above the view have negative
    // tops.
    LONG TopOf(int entry) { return window->Find((L"e" + std::to_wstring(entry)).c_str())->GetPos().top; }

    std::unique_ptr<SkinWindow> window;
    HWND hwnd = nullptr;
    Container* list = nullptr;
};

} // namespace

TEST_F(ScrollTest, TheScrollbarAppearsWhenEntriesOverflow)
{
    // 10 * 100 content minus the 300-pixel view leaves 700.
    EXPECT_EQ(list->GetScrollRange(), 700);
    ScrollBar* bar = list->GetVerticalScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsVisible());
    // The bar sits at the right edge: 200 - 10 = 190.
    EXPECT_EQ(bar->GetPos().left, 190);
    // Entries give the scrollbar its width.
    EXPECT_EQ(window->Find(L"e0")->GetPos().right, 190);
    // The thumb is to the track what the view is to the content: 300 * 300 / 1000.
    const RECT thumb = bar->ThumbRect();
    EXPECT_EQ(thumb.top, 0);
    EXPECT_EQ(thumb.bottom, 90);
}

TEST_F(ScrollTest, TheWheelScrollsAndStopsAtTheEnds)
{
    Wheel(hwnd, 50, 50, -WHEEL_DELTA);
    // One notch scrolls 60 pixels: e0 moves to -60 and e3 to 300 - 60 = 240.
    EXPECT_EQ(list->GetScrollPos(), 60);
    EXPECT_EQ(TopOf(0), -60);
    EXPECT_EQ(TopOf(3), 240);
    for (int i = 0; i < 20; ++i)
        Wheel(hwnd, 50, 50, -WHEEL_DELTA);
    // 21 notches would scroll 1260 pixels but are clamped to 700; e9 then starts at 900 - 700 =
    // 200.
    EXPECT_EQ(list->GetScrollPos(), 700);
    EXPECT_EQ(TopOf(9), 200);
    Wheel(hwnd, 50, 50, 3 * WHEEL_DELTA);
    // Three notches up: 700 - 180 = 520.
    EXPECT_EQ(list->GetScrollPos(), 520);
}

TEST_F(ScrollTest, DraggingTheThumbAndClickingTheTrack)
{
    // Thumb 90 of 300: 210 pixels of travel for 700 of content.
    PressMouse(hwnd, 195, 45);
    MoveMouse(hwnd, 195, 45 + 105);
    EXPECT_EQ(list->GetScrollPos(), 350);
    // Dragging past the track's end clamps at 700.
    MoveMouse(hwnd, 195, 1000);
    EXPECT_EQ(list->GetScrollPos(), 700);
    ReleaseMouse(hwnd, 195, 1000);
    EXPECT_TRUE(window->notes.empty()) << "the scrollbar raises no notifications";

    // A click on the track above the thumb pages up by one view.
    Click(hwnd, 195, 10);
    EXPECT_EQ(list->GetScrollPos(), 400);
}

TEST_F(ScrollTest, ClicksReachScrolledEntriesAndTakeTheFocus)
{
    // At 300 pixels down, y 150 is content row 450, inside e4 (400..500).
    Wheel(hwnd, 50, 50, -5 * WHEEL_DELTA); // 300 pixels down
    Click(hwnd, 50, 150);
    ASSERT_FALSE(window->notes.empty());
    EXPECT_EQ(window->notes.back().sender, L"e4");
    EXPECT_EQ(GetFocus(), hwnd) << "the wheel goes to the focus window";
}

TEST_F(ScrollTest, HidingEntriesShrinksTheRange)
{
    Wheel(hwnd, 50, 50, -20 * WHEEL_DELTA);
    for (int i = 0; i < 6; ++i)
        window->Find((L"e" + std::to_wstring(i)).c_str())->SetVisible(false);
    // Four visible entries give 400 - 300 = 100; the position is clamped from 700 to 100, so e6
    // sits at -100.
    EXPECT_EQ(list->GetScrollRange(), 100);
    EXPECT_EQ(list->GetScrollPos(), 100);
    EXPECT_EQ(TopOf(6), -100);
    for (int i = 6; i < 9; ++i)
        window->Find((L"e" + std::to_wstring(i)).c_str())->SetVisible(false);
    // One 100-pixel entry fits in the view, so the range is 0, the bar hides, and entries get the
    // full 200-pixel width.
    EXPECT_EQ(list->GetScrollRange(), 0);
    EXPECT_FALSE(list->GetVerticalScrollBar()->IsVisible());
    EXPECT_EQ(window->Find(L"e9")->GetPos().right, 200);
}
