/*
 * Tests GXPluginMgr, which owns a list of plug-ins, offers window messages to them in a fixed
 * order, draws them, and binds the right, middle, left and wheel buttons to plug-ins by keyword.
 * The fakes record each message they are offered in a shared log, and the tests compare that log
 * with strings built by Entry, so the log order shows the routing order. A second log collects the
 * names of deleted fakes. Routing and drawing happen only once a host has been set with
 * SetPluginHost. Button keywords are kept even without a matching plug-in and are resolved again
 * whenever AddPlugin runs, so the order of Set...Plugin and Add calls matters in many tests.
 */
#include "FakePlugins.h"
#include "GXPluginMgr.h"
#include "view2d/plugins2d/GXPluginGraphic.h"
#include "view2d/plugins2d/GXPluginLoc.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds the entry a fake is expected to log for a message; for example Entry("R", WM_MOUSEMOVE)
// is "R:512", since WM_MOUSEMOVE is 0x0200.
std::string Entry(const std::string& name, UINT msg)
{
    return name + ":" + std::to_string(msg);
}

using Log = std::vector<std::string>;

// Gives each test one manager and both logs; no host is attached until the test calls
// SetPluginHost, which lets tests check behaviour before that point.
class PluginMgrTest : public ::testing::Test
{
  protected:
    // Adds a plug-in that the manager owns; the pointer stays valid until it is removed.
    FakePlugin* Add(const std::string& name, bool alwaysActive = false)
    {
        auto* plugin = new FakePlugin(name, &log, alwaysActive);
        plugin->deletions = &deletions;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_TRUE(mgr.AddPlugin(plugin));
        return plugin;
    }

    Log log;
    Log deletions;
    NullPluginHost host;
    // Declared after log and deletions so it is destroyed before them: its destructor deletes the
    // fakes, which still point at both logs.
    GXPluginMgr mgr;
};

// Distinct cursors to tell apart who set the current one.
HCURSOR Cursor(int which)
{
    // Built once on first call; the four system cursors have distinct handles, and the index must
    // be 0 to 3.
    static const HCURSOR cursors[] = {LoadCursor(nullptr, IDC_ARROW), LoadCursor(nullptr, IDC_CROSS),
                                      LoadCursor(nullptr, IDC_HAND), LoadCursor(nullptr, IDC_SIZEALL)};
    return cursors[which];
}

} // namespace

TEST_F(PluginMgrTest, AMouseMoveGoesToAlwaysActivePluginsLastFirstThenGraphicsThenRightMiddleLeft)
{
    Add("A", true);
    Add("GRAPHICS", true); // offered once, in its own place
    Add("R");
    Add("M");
    Add("L");
    Add("B", true);
    Add("W");
    mgr.SetRButtonPlugin("R");
    mgr.SetMButtonPlugin("M");
    mgr.SetLButtonPlugin("L");
    mgr.SetWheelPlugin("W");
    mgr.SetPluginHost(&host);

    // Expected order: always-active plug-ins from the last added to the first (B before A), then
    // GRAPHICS, offered only once although it is always-active too, then the right, middle and
    // left button plug-ins. W is bound only to the wheel and never sees the move; no fake consumes
    // the move, so the answer is false.
    EXPECT_FALSE(mgr.OnMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 4)));
    EXPECT_EQ(log, (Log{Entry("B", WM_MOUSEMOVE), Entry("A", WM_MOUSEMOVE), Entry("GRAPHICS", WM_MOUSEMOVE),
                        Entry("R", WM_MOUSEMOVE), Entry("M", WM_MOUSEMOVE), Entry("L", WM_MOUSEMOVE)}));
}

TEST_F(PluginMgrTest, TheFirstPluginThatConsumesEndsTheRouting)
{
    FakePlugin* right = Add("R");
    Add("L");
    mgr.SetRButtonPlugin("R");
    mgr.SetLButtonPlugin("L");
    mgr.SetPluginHost(&host);
    right->consumes = {WM_MOUSEMOVE};

    // R is offered before L, and because it consumes the move, L is never asked and OnMessage
    // answers true.
    EXPECT_TRUE(mgr.OnMessage(WM_MOUSEMOVE, 0, 0));
    EXPECT_EQ(log, (Log{Entry("R", WM_MOUSEMOVE)}));
}

TEST_F(PluginMgrTest, KeysDoubleClicksHoverAndLeaveReachOnlyAlwaysActivePluginsAndGraphics)
{
    Add("A", true);
    // GRAPHICS is not always-active here, yet these messages are still expected to reach it right
    // after A, while WW, bound to every button, gets none of them.
    Add("GRAPHICS");
    Add("WW");
    mgr.SetRButtonPlugin("WW");
    mgr.SetMButtonPlugin("WW");
    mgr.SetLButtonPlugin("WW");
    mgr.SetWheelPlugin("WW");
    mgr.SetPluginHost(&host);

    for (UINT msg : {UINT(WM_KEYDOWN), UINT(WM_LBUTTONDBLCLK), UINT(WM_MOUSEHOVER), UINT(WM_MOUSELEAVE)}) {
        log.clear();
        EXPECT_FALSE(mgr.OnMessage(msg, 0, 0));
        EXPECT_EQ(log, (Log{Entry("A", msg), Entry("GRAPHICS", msg)})) << "message " << msg;
    }
}

TEST_F(PluginMgrTest, RightAndMiddleButtonsReachTheirPluginsAsLeftButtonMessages)
{
    struct Case
    {
        const char* button;
        UINT down, up;
    };
    // Each case builds its own manager, so a binding made in one case cannot leak into the next.
    for (const Case& c : {Case{"R", WM_RBUTTONDOWN, WM_RBUTTONUP}, Case{"M", WM_MBUTTONDOWN, WM_MBUTTONUP},
                          Case{"L", WM_LBUTTONDOWN, WM_LBUTTONUP}}) {
        GXPluginMgr local;
        Log seen;
        auto* plugin = new FakePlugin("P", &seen);
        local.AddPlugin(plugin);
        local.SetPluginHost(&host);
        if (c.button[0] == 'R')
            local.SetRButtonPlugin("P");
        else if (c.button[0] == 'M')
            local.SetMButtonPlugin("P");
        else
            local.SetLButtonPlugin("P");
        // For R and M the fake is expected to log WM_LBUTTONDOWN and WM_LBUTTONUP, so a button
        // plug-in only ever handles left-button messages. The L case checks that left messages
        // pass through unchanged and that the move in between is passed on as it is.
        local.OnMessage(c.down, MK_RBUTTON, MAKELPARAM(5, 6));
        local.OnMessage(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(7, 8));
        local.OnMessage(c.up, 0, MAKELPARAM(7, 8));
        EXPECT_EQ(seen, (Log{Entry("P", WM_LBUTTONDOWN), Entry("P", WM_MOUSEMOVE), Entry("P", WM_LBUTTONUP)}))
            << c.button;
    }
}

TEST_F(PluginMgrTest, ButtonPluginsGetNoOtherButtonsMessages)
{
    Add("R");
    mgr.SetRButtonPlugin("R");
    mgr.SetPluginHost(&host);
    // A plug-in bound only to the right button is offered none of these messages. With no
    // always-active plug-in in the list, nothing else is asked either, so the log stays empty.
    for (UINT msg : {UINT(WM_LBUTTONDOWN), UINT(WM_LBUTTONUP), UINT(WM_MBUTTONDOWN), UINT(WM_MOUSEWHEEL)})
        EXPECT_FALSE(mgr.OnMessage(msg, 0, 0)) << msg;
    EXPECT_TRUE(log.empty());
}

TEST_F(PluginMgrTest, EachHeldButtonShowsItsPluginsCursorAndRestoresItsOwnSavedOne)
{
    FakePlugin* right = Add("R");
    FakePlugin* middle = Add("M");
    right->cursor = Cursor(1);
    middle->cursor = Cursor(2);
    // The consumed messages are the left-button ones, because the manager passes right and middle
    // presses to their plug-ins in that form.
    right->consumes = {WM_LBUTTONDOWN, WM_LBUTTONUP};
    middle->consumes = {WM_LBUTTONDOWN, WM_LBUTTONUP};
    mgr.SetRButtonPlugin("R");
    mgr.SetMButtonPlugin("M");
    mgr.SetPluginHost(&host);
    SetCursor(Cursor(0));

    // Trace: the right press is consumed, so the manager saves Cursor(0) for the right button and
    // shows Cursor(1). The middle press then saves Cursor(1) for the middle button and shows
    // Cursor(2).
    EXPECT_TRUE(mgr.OnMessage(WM_RBUTTONDOWN, MK_RBUTTON, 0));
    EXPECT_EQ(GetCursor(), Cursor(1));
    EXPECT_TRUE(mgr.OnMessage(WM_MBUTTONDOWN, MK_MBUTTON | MK_RBUTTON, 0));
    EXPECT_EQ(GetCursor(), Cursor(2));
    // Each button keeps its own saved cursor instead of sharing one stack. Releasing the right
    // button while the middle one is still held therefore brings back Cursor(0), and the later
    // middle release brings back Cursor(1).
    EXPECT_TRUE(mgr.OnMessage(WM_RBUTTONUP, MK_MBUTTON, 0));
    EXPECT_EQ(GetCursor(), Cursor(0)) << "the right button restores what it found";
    EXPECT_TRUE(mgr.OnMessage(WM_MBUTTONUP, 0, 0));
    EXPECT_EQ(GetCursor(), Cursor(1)) << "the middle button restores what it found";
}

TEST_F(PluginMgrTest, APressThatThePluginDeclinesLeavesTheCursor)
{
    FakePlugin* right = Add("R");
    right->cursor = Cursor(3);
    mgr.SetRButtonPlugin("R");
    mgr.SetPluginHost(&host);
    SetCursor(Cursor(0));
    // R does not consume the translated press, so OnMessage answers false and no cursor is saved
    // or shown.
    EXPECT_FALSE(mgr.OnMessage(WM_RBUTTONDOWN, MK_RBUTTON, 0));
    EXPECT_EQ(GetCursor(), Cursor(0));
}

TEST_F(PluginMgrTest, OnlyTheWheelPluginGetsTheWheel)
{
    FakePlugin* wheel = Add("Z");
    Add("L");
    mgr.SetLButtonPlugin("L");
    mgr.SetWheelPlugin("Z");
    mgr.SetPluginHost(&host);
    wheel->consumes = {WM_MOUSEWHEEL};
    // MAKEWPARAM(0, WHEEL_DELTA) puts one forward notch in the high word. L is bound to the left
    // button and is not offered the wheel.
    EXPECT_TRUE(mgr.OnMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0));
    EXPECT_EQ(log, (Log{Entry("Z", WM_MOUSEWHEEL)}));
}

// While L is listed but not bound to the left button, WM_SETCURSOR goes unanswered. After binding,
// the manager shows the left plug-in's cursor and answers true.
TEST_F(PluginMgrTest, SetCursorThatNoPluginTookShowsTheLeftToolsCursor)
{
    FakePlugin* left = Add("L");
    left->cursor = Cursor(2);
    mgr.SetPluginHost(&host);
    SetCursor(Cursor(0));
    EXPECT_FALSE(mgr.OnMessage(WM_SETCURSOR, 0, 0)) << "nothing on the left button";
    EXPECT_EQ(GetCursor(), Cursor(0));

    mgr.SetLButtonPlugin("L");
    EXPECT_TRUE(mgr.OnMessage(WM_SETCURSOR, 0, 0));
    EXPECT_EQ(GetCursor(), Cursor(2));
}

TEST_F(PluginMgrTest, WithoutAHostNothingIsRoutedOrDrawn)
{
    FakePlugin* always = Add("A", true);
    always->consumes = {WM_MOUSEMOVE};
    // With no host, even an always-active plug-in set to consume the move is never asked, and
    // neither drawing pass reaches any plug-in.
    EXPECT_FALSE(mgr.OnMessage(WM_MOUSEMOVE, 0, 0));
    mgr.DrawBefore(nullptr, RECT{});
    mgr.Draw(nullptr, RECT{});
    EXPECT_TRUE(log.empty());
}

TEST_F(PluginMgrTest, DrawingFollowsTheListOrder)
{
    Add("first");
    Add("second");
    // Inserting at 0 places zeroth ahead of the two added plug-ins.
    mgr.InsertPlugin(0, new FakePlugin("zeroth", &log));
    mgr.SetPluginHost(&host);
    mgr.DrawBefore(nullptr, RECT{});
    mgr.Draw(nullptr, RECT{});
    // Each pass walks the whole list in list order, and every DrawBefore call comes before any
    // Draw call.
    EXPECT_EQ(log, (Log{"zeroth:before", "first:before", "second:before", "zeroth:draw", "first:draw",
                        "second:draw"}));
}

TEST_F(PluginMgrTest, AShapeKeywordBindsTheGraphicsPluginAndIsKeptAsTheToolsKeyword)
{
    Add("GRAPHICS");
    for (const char* shape : {"RECTANGLE", "ELLIPSE", "LENGTH", "ANGLE", "SLICES"}) {
        // Each shape keyword binds the left button to the plug-in named GRAPHICS. GetLButtonPlugin
        // then answers that plug-in's name, not the shape.
        mgr.SetLButtonPlugin(shape);
        ASSERT_NE(mgr.GetLButtonPlugin(), nullptr) << shape;
        EXPECT_STREQ(mgr.GetLButtonPlugin(), "GRAPHICS") << shape;
    }
    // Only whole keywords are shapes.
    mgr.SetLButtonPlugin("ELLIPSES");
    EXPECT_EQ(mgr.GetLButtonPlugin(), nullptr);

    // Binding again after a change of the list restores the shape tool.
    mgr.SetLButtonPlugin("ELLIPSE");
    // Removing GRAPHICS unbinds the left button, but the ELLIPSE keyword is kept, so adding a
    // GRAPHICS plug-in again binds it once more.
    mgr.RemovePlugin("GRAPHICS");
    EXPECT_EQ(mgr.GetLButtonPlugin(), nullptr);
    Add("GRAPHICS");
    EXPECT_STREQ(mgr.GetLButtonPlugin(), "GRAPHICS");
}

TEST_F(PluginMgrTest, AShapeToolSetsTheGraphicsPluginsShapeAndAnyOtherToolClearsIt)
{
    // A real GXPluginGraphic, so that GetShape can be read back. The manager is expected to treat
    // it as the graphics plug-in that shape keywords bind to.
    auto* graphics = new GXPluginGraphic;
    mgr.AddPlugin(graphics);
    mgr.SetLButtonPlugin("ELLIPSE");
    EXPECT_EQ(graphics->GetShape(), "ELLIPSE");
    mgr.SetLButtonPlugin("ANGLE");
    EXPECT_EQ(graphics->GetShape(), "ANGLE");
    // Binding again after the list changes keeps the shape.
    Add("x");
    EXPECT_EQ(graphics->GetShape(), "ANGLE");
    // A keyword that is not a shape clears the shape, even when no plug-in carries that keyword.
    // Binding null after a shape also clears it.
    mgr.SetLButtonPlugin("WW");
    EXPECT_EQ(graphics->GetShape(), "");
    mgr.SetLButtonPlugin("SLICES");
    mgr.SetLButtonPlugin(nullptr);
    EXPECT_EQ(graphics->GetShape(), "");
}

TEST_F(PluginMgrTest, AButtonBoundBeforeItsPluginExistsBindsWhenOneIsAdded)
{
    // All three keywords are stored while the list is empty. The Add below runs the binding pass,
    // which binds both the middle button and the wheel to ZOOM and leaves the left button unbound.
    mgr.SetMButtonPlugin("ZOOM");
    mgr.SetWheelPlugin("ZOOM");
    mgr.SetLButtonPlugin(nullptr);
    EXPECT_EQ(mgr.GetMButtonPlugin(), nullptr);
    FakePlugin* zoom = Add("ZOOM");
    EXPECT_STREQ(mgr.GetMButtonPlugin(), "ZOOM");
    EXPECT_EQ(mgr.GetLButtonPlugin(), nullptr);
    mgr.SetPluginHost(&host);
    zoom->consumes = {WM_MOUSEWHEEL};
    EXPECT_TRUE(mgr.OnMessage(WM_MOUSEWHEEL, 0, 0)) << "the wheel bound as well";
}

TEST_F(PluginMgrTest, InsertingDoesNotBindButAddingDoes)
{
    mgr.SetRButtonPlugin("WW");
    // InsertPlugin succeeds but does not run the binding pass. The next AddPlugin binds every
    // stored keyword, including the one matching the inserted WW.
    EXPECT_TRUE(mgr.InsertPlugin(0, new FakePlugin("WW", &log)));
    EXPECT_EQ(mgr.GetRButtonPlugin(), nullptr);
    Add("other");
    EXPECT_STREQ(mgr.GetRButtonPlugin(), "WW");
}

TEST_F(PluginMgrTest, InsertPlacesBeforeTheIndexAndAppendsPastTheEndOrForANegativeIndex)
{
    Add("a");
    Add("b");
    // Trace from a, b: index 1 gives a, between, b. Both -1 and 99 append at the end. Index 0 puts
    // front first, giving the six names below.
    mgr.InsertPlugin(1, new FakePlugin("between", &log));
    mgr.InsertPlugin(-1, new FakePlugin("negative", &log));
    mgr.InsertPlugin(99, new FakePlugin("past", &log));
    mgr.InsertPlugin(0, new FakePlugin("front", &log));
    const char* expected[] = {"front", "a", "between", "b", "negative", "past"};
    ASSERT_EQ(mgr.GetPluginCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(mgr.GetPluginAt(i)->GetName(), expected[i]) << i;
    EXPECT_EQ(mgr.GetPluginAt(6), nullptr);
    EXPECT_EQ(mgr.GetPluginAt(-1), nullptr);
    EXPECT_FALSE(mgr.InsertPlugin(0, static_cast<IGXCtrlPlugin*>(nullptr)));
}

TEST_F(PluginMgrTest, AddedAndInsertedPluginsGetTheHost)
{
    // The host is set before any plug-in is listed, so the manager must hand it to plug-ins as
    // they arrive, whether added or inserted.
    mgr.SetPluginHost(&host);
    FakePlugin* added = Add("a");
    auto* inserted = new FakePlugin("i", &log);
    mgr.InsertPlugin(0, inserted);
    EXPECT_EQ(added->host, &host);
    EXPECT_EQ(inserted->host, &host);
    // Setting a null host is passed on to every listed plug-in as well.
    mgr.SetPluginHost(nullptr);
    EXPECT_EQ(added->host, nullptr);
    EXPECT_EQ(inserted->host, nullptr);
    // The cast selects the plug-in overload over AddPlugin(const char*).
    EXPECT_FALSE(mgr.AddPlugin(static_cast<IGXCtrlPlugin*>(nullptr)));
}

TEST_F(PluginMgrTest, ClearDeletesThePluginsAndKeepsTheKeywords)
{
    Add("WW");
    Add("ZOOM");
    mgr.SetRButtonPlugin("WW");
    mgr.SetMButtonPlugin("ZOOM");
    mgr.SetLButtonPlugin("PAN");
    mgr.Clear();
    // Clear deletes the plug-ins in list order and leaves the list empty, so the right and middle
    // buttons read as unbound.
    EXPECT_EQ(deletions, (Log{"WW", "ZOOM"}));
    EXPECT_EQ(mgr.GetPluginCount(), 0);
    EXPECT_EQ(mgr.GetRButtonPlugin(), nullptr);
    EXPECT_EQ(mgr.GetMButtonPlugin(), nullptr);

    // The kept keywords bind again whatever the order of adding. This includes PAN, which had no
    // plug-in before Clear.
    Add("PAN");
    Add("ZOOM");
    Add("WW");
    EXPECT_STREQ(mgr.GetRButtonPlugin(), "WW");
    EXPECT_STREQ(mgr.GetMButtonPlugin(), "ZOOM");
    EXPECT_STREQ(mgr.GetLButtonPlugin(), "PAN");
}

TEST_F(PluginMgrTest, RemovingABoundPluginUnbindsItWithoutTouchingItAfterDeletion)
{
    // The flag is static and outlives a single test, so it is reset before it is checked.
    FakePlugin::askedAfterDeletion = false;
    FakePlugin* first = Add("WW");
    mgr.SetRButtonPlugin("WW");
    mgr.SetMButtonPlugin("WW");
    mgr.SetLButtonPlugin("WW");
    mgr.SetWheelPlugin("WW");
    // Removing by pointer deletes WW once, unbinds all four bindings, and never asks the deleted
    // fake anything.
    EXPECT_TRUE(mgr.RemovePlugin(first));
    EXPECT_EQ(deletions, (Log{"WW"}));
    EXPECT_FALSE(FakePlugin::askedAfterDeletion);
    EXPECT_EQ(mgr.GetRButtonPlugin(), nullptr);
    EXPECT_EQ(mgr.GetMButtonPlugin(), nullptr);
    EXPECT_EQ(mgr.GetLButtonPlugin(), nullptr);
    mgr.SetPluginHost(&host);
    // The wheel binding is gone as well, so the wheel reaches no plug-in and nothing is logged.
    EXPECT_FALSE(mgr.OnMessage(WM_MOUSEWHEEL, 0, 0));
    EXPECT_TRUE(log.empty());
}

TEST_F(PluginMgrTest, SwappingAPluginRebindsTheButtonToTheOneThatRemains)
{
    FakePlugin::askedAfterDeletion = false;
    FakePlugin* old = Add("WW");
    FakePlugin* replacement = Add("WW");
    mgr.SetRButtonPlugin("WW");
    mgr.SetPluginHost(&host);
    EXPECT_TRUE(mgr.RemovePlugin(old));
    EXPECT_FALSE(FakePlugin::askedAfterDeletion);
    replacement->consumes = {WM_LBUTTONDOWN};
    // The right press, passed on as WM_LBUTTONDOWN, is consumed by the remaining WW, which shows
    // that the right button was rebound to it when the old one was removed.
    EXPECT_TRUE(mgr.OnMessage(WM_RBUTTONDOWN, MK_RBUTTON, 0));
    EXPECT_EQ(mgr.GetPlugin("WW"), replacement);
}

TEST_F(PluginMgrTest, RemovingSomethingNotInTheListFails)
{
    Add("a");
    FakePlugin stranger("a", &log);
    // Removal by pointer matches identity, not name, so a separate object named "a" is refused.
    // The cast picks the plug-in overload over RemovePlugin(const char*).
    EXPECT_FALSE(mgr.RemovePlugin(&stranger));
    EXPECT_FALSE(mgr.RemovePlugin(static_cast<IGXCtrlPlugin*>(nullptr)));
    EXPECT_FALSE(mgr.RemovePlugin("b"));
    // Removing by name succeeds for a listed keyword and empties the list.
    EXPECT_TRUE(mgr.RemovePlugin("a"));
    EXPECT_EQ(mgr.GetPluginCount(), 0);
}

// The lookup is exact and case-sensitive, matches only whole keywords, answers the first of two
// plug-ins with the same name, and answers null for a null keyword.
TEST_F(PluginMgrTest, GetPluginFindsTheFirstOfAnExactKeyword)
{
    FakePlugin* first = Add("WW");
    Add("WW");
    EXPECT_EQ(mgr.GetPlugin("WW"), first);
    EXPECT_EQ(mgr.GetPlugin("ww"), nullptr);
    EXPECT_EQ(mgr.GetPlugin("W"), nullptr);
    EXPECT_EQ(mgr.GetPlugin(nullptr), nullptr);
}

TEST_F(PluginMgrTest, ColoursAndEnableGoToTheNamedPluginOrToAll)
{
    FakePlugin* a = Add("a");
    FakePlugin* b = Add("b");
    // A null name applies the colour to every listed plug-in.
    mgr.SetTextColor(0xFF112233, nullptr);
    mgr.SetLineColor(0xFF445566, nullptr);
    EXPECT_EQ(a->textColor, 0xFF112233u);
    EXPECT_EQ(b->textColor, 0xFF112233u);
    EXPECT_EQ(b->lineColor, 0xFF445566u);
    mgr.SetTextColor(0xFF000001, "b");
    mgr.SetLineColor(0xFF000002, "b");
    // A name that matches no plug-in changes nothing; the checks below show a and b keep their
    // earlier colours.
    mgr.SetTextColor(0xFF000003, "absent");
    EXPECT_EQ(a->textColor, 0xFF112233u);
    EXPECT_EQ(b->textColor, 0xFF000001u);
    EXPECT_EQ(a->lineColor, 0xFF445566u);
    EXPECT_EQ(b->lineColor, 0xFF000002u);
    mgr.SetEnable("a", false);
    mgr.SetEnable("absent", false);
    EXPECT_FALSE(a->enabled);
    EXPECT_TRUE(b->enabled);
}

TEST_F(PluginMgrTest, AddingByKeywordAnswersTrueWhenPresentAndFalseForUnknownKeywords)
{
    Add("RULER");
    // A keyword that is already listed answers true without adding a second plug-in, so the count
    // stays at 1.
    EXPECT_TRUE(mgr.AddPlugin("RULER"));
    EXPECT_EQ(mgr.GetPluginCount(), 1);
    EXPECT_FALSE(mgr.AddPlugin("NO-SUCH-PLUGIN"));
    EXPECT_FALSE(mgr.AddPlugin(static_cast<const char*>(nullptr)));
}

TEST_F(PluginMgrTest, CornerTextOrientationAndRulerAreMadeFromTheirKeywordOnce)
{
    mgr.SetPluginHost(&host);
    // These three keywords make built-in plug-ins. The second RULER answers true but adds nothing,
    // leaving three plug-ins in the order asked.
    for (const char* keyword : {"OVERINFO", "ORIENT", "RULER", "RULER"})
        EXPECT_TRUE(mgr.AddPlugin(keyword)) << keyword;
    ASSERT_EQ(mgr.GetPluginCount(), 3);
    EXPECT_STREQ(mgr.GetPluginAt(0)->GetName(), "OVERINFO");
    EXPECT_TRUE(mgr.GetPluginAt(0)->IsAlwaysActive());
    EXPECT_STREQ(mgr.GetPluginAt(1)->GetName(), "ORIENT");
    EXPECT_STREQ(mgr.GetPluginAt(2)->GetName(), "RULER");
    // The windows make the others themselves.
    for (const char* keyword : {"VALUE", "GRAPHICS", "LOC", "OVERLAY", "ruler"})
        EXPECT_FALSE(mgr.AddPlugin(keyword)) << keyword;
    EXPECT_EQ(mgr.GetPluginCount(), 3);
}

TEST_F(PluginMgrTest, TheLocationLineGoesToTheLocationPlugin)
{
    Add("a");
    // SetLocationLine answers false until a GXPluginLoc is in the list, and true once one is, even
    // with a null line.
    EXPECT_FALSE(mgr.SetLocationLine(nullptr));
    mgr.AddPlugin(new GXPluginLoc);
    EXPECT_TRUE(mgr.SetLocationLine(nullptr));
}

// The logs are declared outside the inner scope so that they outlive the manager whose destructor
// writes to them.
TEST(PluginMgrLifetime, TheManagerDeletesItsPlugins)
{
    Log log, deletions;
    {
        GXPluginMgr mgr;
        for (const char* name : {"x", "y"}) {
            auto* plugin = new FakePlugin(name, &log);
            plugin->deletions = &deletions;
            mgr.AddPlugin(plugin);
        }
    }
    // The destructor deletes the plug-ins in list order.
    EXPECT_EQ(deletions, (Log{"x", "y"}));
}
