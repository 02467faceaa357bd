/*
 * Sends synthetic mouse input through TestWindow.h helpers to windows built from skins, mostly
 * resource 100. The tests then read SkinWindow::notes, which records each notification's type,
 * sender, selected state and point. They check what counts as a click, how grouped and ungrouped
 * options select, how hover follows the mouse, and that a handler may tear down the tree or the
 * window during delivery. EventSource is also tested on its own: handlers run in the order they
 * were added, and firing stops at the first one that returns false.
 */
#include "TestWindow.h"

#include <gtest/gtest.h>

using namespace dui;

namespace {

// One wanted notification, compared field by field with a Recorded entry.
struct Expected {
    const wchar_t* type;
    const wchar_t* sender;
    bool selected;
};

// The size is asserted first, so a missing or extra note stops before notes is indexed past its
// end.
void ExpectNotes(const std::vector<Recorded>& notes, std::initializer_list<Expected> expected)
{
    ASSERT_EQ(notes.size(), expected.size());
    size_t i = 0;
    for (const Expected& e : expected) {
        EXPECT_EQ(notes[i].type, e.type) << "note " << i;
        EXPECT_EQ(notes[i].sender, e.sender) << "note " << i;
        EXPECT_EQ(notes[i].selected, e.selected) << "note " << i;
        ++i;
    }
}

// Opens the resource 100 window before each test and destroys it afterwards; a failed ASSERT in
// SetUp skips the test body.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hwnd = window.Open();
        ASSERT_NE(hwnd, nullptr);
    }
    void TearDown() override { DestroyWindow(hwnd); }

    SkinWindow window{100};
    HWND hwnd = nullptr;
};

} // namespace

TEST_F(PanelTest, ClickRaisesOneClickAtItsPointOwnHandlersFirst)
{
    std::vector<std::wstring> order;
    // A handler on the control's own OnNotify; returning true lets delivery go on to later
    // handlers.
    window.Find(L"open")->OnNotify += [&](Notification& msg) {
        order.push_back(L"own " + msg.type);
        return true;
    };
    // (24, 19) lies inside open's rectangle, 0..48 by 3..35.
    Click(hwnd, 24, 19);
    ExpectNotes(window.notes, {{L"click", L"open", false}});
    EXPECT_EQ(window.notes[0].pt.x, 24);
    EXPECT_EQ(window.notes[0].pt.y, 19);
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0], L"own click");
}

TEST_F(PanelTest, ReleasingElsewhereCancelsTheClick)
{
    PressMouse(hwnd, 24, 19);
    // (200, 100) is off the button, so releasing there raises nothing.
    MoveMouse(hwnd, 200, 100);
    ReleaseMouse(hwnd, 200, 100);
    EXPECT_TRUE(window.notes.empty());

    // Leaving and coming back before the release still clicks.
    PressMouse(hwnd, 24, 19);
    MoveMouse(hwnd, 200, 100);
    // (10, 10) is back inside open, so the press still completes as a click.
    MoveMouse(hwnd, 10, 10);
    ReleaseMouse(hwnd, 10, 10);
    ExpectNotes(window.notes, {{L"click", L"open", false}});
}

TEST_F(PanelTest, DisabledButtonsNeitherLightUpNorClick)
{
    auto* open = window.Find<Button>(L"open");
    open->SetEnabled(false);
    // A disabled button never becomes hot on hover and raises no click.
    MoveMouse(hwnd, 24, 19);
    EXPECT_FALSE(open->IsHot());
    Click(hwnd, 24, 19);
    EXPECT_TRUE(window.notes.empty());
    open->SetEnabled(true);
    Click(hwnd, 24, 19);
    EXPECT_EQ(window.notes.size(), 1u);
}

TEST_F(PanelTest, OptionsOfAGroupExcludeEachOther)
{
    auto* zoom = window.Find<Option>(L"zoomOpt");
    auto* pan = window.Find<Option>(L"panOpt");
    // x 66 is inside zoomOpt (50..82) and x 100 inside panOpt (84..116).
    Click(hwnd, 66, 19);
    ExpectNotes(window.notes, {{L"selectchanged", L"zoomOpt", true}, {L"click", L"zoomOpt", true}});
    window.notes.clear();

    Click(hwnd, 100, 19);
    // Selecting pan first deselects zoom, so three notes arrive in this order.
    ExpectNotes(window.notes, {{L"selectchanged", L"zoomOpt", false},
                               {L"selectchanged", L"panOpt", true},
                               {L"click", L"panOpt", true}});
    window.notes.clear();

    // A selected option of a group stays selected when clicked again.
    Click(hwnd, 100, 19);
    ExpectNotes(window.notes, {{L"click", L"panOpt", true}});
    window.notes.clear();

    // Code may deselect it, with or without a notification.
    pan->Selected(false);
    ExpectNotes(window.notes, {{L"selectchanged", L"panOpt", false}});
    window.notes.clear();
    // A second argument of false suppresses the notification; selecting pan still deselects zoom
    // in their group, silently.
    zoom->Selected(true, false);
    EXPECT_TRUE(zoom->IsSelected());
    pan->Selected(true, false);
    EXPECT_FALSE(zoom->IsSelected());
    EXPECT_TRUE(window.notes.empty());
}

TEST(Options, AnOptionWithoutAGroupTogglesOnEachClick)
{
    SkinWindow window(std::string(R"(<HorizontalLayout><Option name="flip"/></HorizontalLayout>)"));
    HWND hwnd = window.Open(40, 40);
    // With no group, each click flips the selection, giving selectchanged then click each time.
    Click(hwnd, 20, 20);
    Click(hwnd, 20, 20);
    ExpectNotes(window.notes, {{L"selectchanged", L"flip", true},
                               {L"click", L"flip", true},
                               {L"selectchanged", L"flip", false},
                               {L"click", L"flip", false}});
    DestroyWindow(hwnd);
}

TEST_F(PanelTest, ControlsWithTheMouseOffLetClicksThroughToWhatIsBeneath)
{
    const RECT arrow = window.Find(L"openArrow")->GetPos();
    // x 40 lies in both openArrow (32..48) and open; the arrow passes the click on to open, and
    // the recorded point stays the arrow's.
    Click(hwnd, 40, 19);
    // The button beneath gets the click; its handler tells the arrow part by the point.
    ExpectNotes(window.notes, {{L"click", L"open", false}});
    EXPECT_TRUE(PtInRect(&arrow, window.notes[0].pt));
}

TEST_F(PanelTest, HoverFollowsTheMouseAndEndsWhenItLeaves)
{
    auto* open = window.Find<Button>(L"open");
    auto* zoom = window.Find<Button>(L"zoomOpt");
    MoveMouse(hwnd, 24, 19);
    EXPECT_TRUE(open->IsHot());
    MoveMouse(hwnd, 66, 19);
    EXPECT_FALSE(open->IsHot());
    EXPECT_TRUE(zoom->IsHot());
    // Sending WM_MOUSELEAVE directly clears the hot control.
    SendMessageW(hwnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(zoom->IsHot());
}

TEST_F(PanelTest, HandlersMayEmptyTheTreeTheyRunIn)
{
    auto* bar = window.Find<Container>(L"bar");
    // The handler removes the container that holds the clicked button while its own click is being
    // delivered.
    window.Find(L"open")->OnNotify += [&](Notification&) {
        bar->RemoveAll();
        return true;
    };
    Click(hwnd, 24, 19);
    EXPECT_EQ(window.Find(L"open"), nullptr);
    // The notifiers still heard of the click; later input finds nothing there.
    EXPECT_EQ(window.notes.size(), 1u);
    Click(hwnd, 24, 19);
    MoveMouse(hwnd, 66, 19);
    EXPECT_EQ(window.notes.size(), 1u);
    // A valid colour shows the window still paints after its controls are gone.
    EXPECT_NE(PixelAt(hwnd, 24, 19), CLR_INVALID);
}

TEST(Windows, AHandlerMayDestroyItsOwnWindow)
{
    SkinWindow window(100);
    HWND hwnd = window.Open();
    // The handler destroys the window from inside the click; finalMessages must still be 0 there
    // and reach 1 once Click returns.
    window.Find(L"open")->OnNotify += [&](Notification&) {
        DestroyWindow(hwnd);
        EXPECT_EQ(window.finalMessages, 0) << "the final message waits for the handler";
        return true;
    };
    Click(hwnd, 24, 19);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(window.finalMessages, 1);
}

TEST(EventSource, HandlersRunInOrderUntilOneSaysNo)
{
    EventSource<const char*> clicked;
    std::string seen;
    clicked += [&](const char* uid) {
        seen += std::string("a:") + uid;
        return true;
    };
    clicked += [&](const char*) {
        seen += " b";
        return false;
    };
    clicked += [&](const char*) {
        seen += " c";
        return true;
    };
    // The second handler returns false, so the third never runs and Fire returns false.
    EXPECT_FALSE(clicked.Fire("1.2.3"));
    EXPECT_EQ(seen, "a:1.2.3 b");

    EventSource<> changed;
    EXPECT_TRUE(changed.IsEmpty());
    // Firing with no handlers returns true.
    EXPECT_TRUE(changed.Fire());
}
