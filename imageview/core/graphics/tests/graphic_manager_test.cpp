/*
 * Exercises the graphic manager on a 256 x 256 image with 0.5 mm pixels. It covers creating
 * graphics by keyword or by helper, selection by index and title, deletion, routing of keys and
 * presses, slice settings, listener registration and sharing of graphics between copies. EventLog
 * is registered as a callback and records each added, deleted or changed notification as one text
 * line, checking each time that the notification names the fixture's image. Tests compare those
 * lines with lists built by Events. The fixture links the image and the manager both ways in
 * SetUp.
 */
#include "GraphicTestDoubles.h"
#include "core/graphics/GXGraphic.h"

#include "GXGraphicMgr.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Writes down every event as "added LENGTH", "deleted ANGLE t=title", "changed SLICES".
struct EventLog : IGXGraphicCallback
{
    IGXImageObject* expectedImage = nullptr;
    std::vector<std::string> events;

    void Note(const char* what, IGXImageObject* image, IGXGraphic* graphic)
    {
        // Every notification must carry the image the manager was given.
        EXPECT_EQ(image, expectedImage);
        // The type and title are read during the callback, so a graphic being deleted must still
        // be readable at that point.
        std::string line = std::string(what) + " " + graphic->GetType().c_str();
        if (!graphic->GetTitle().empty())
            line += std::string(" t=") + graphic->GetTitle().c_str();
        events.push_back(line);
    }
    void OnGraphicObjectAddedEvent(IGXImageObject* image, IGXGraphic* graphic) override
    {
        Note("added", image, graphic);
    }
    void OnGraphicObjectDeletedEvent(IGXImageObject* image, IGXGraphic* graphic) override
    {
        Note("deleted", image, graphic);
    }
    void OnGraphicObjectChangedEvent(IGXImageObject* image, IGXGraphic* graphic) override
    {
        Note("changed", image, graphic);
    }
};

struct Manager : ::testing::Test
{
    FakeImage image{256, 256, 0.5, 0.5};
    FakeWindow window;
    GXGraphicMgr manager;
    EventLog log;

    void SetUp() override
    {
        // The back link lets the image report this manager through GetGraphicMgr.
        image.graphicMgr = &manager;
        manager.SetImageObject(&image);
        manager.RegisterCallback(&log);
        log.expectedImage = &image;
    }

    // The result is cast to GXGraphic to reach members such as IsSelected, IsDragging and
    // UpdateShape.
    GXGraphic* At(int index) { return static_cast<GXGraphic*>(manager.GetGraphicAt(index)); }

    IGXGraphic* AddTitledLength(const char* title, bool select)
    {
        // The length runs from (1, 1) to (20, 1), and select decides whether it becomes the
        // selection.
        IGXGraphic* graphic = manager.AddGraphic("LENGTH", PointList({{1, 1}, {20, 1}}), select);
        graphic->SetTitle(title);
        return graphic;
    }
};

std::vector<std::string> Events(std::initializer_list<const char*> lines)
{
    return std::vector<std::string>(lines.begin(), lines.end());
}

} // namespace

TEST_F(Manager, KeywordsAreExactAndPointsMustSuitTheShape)
{
    // Keywords are case-sensitive and null is refused. An ANGLE with only two points is also
    // refused, and none of these refusals adds a graphic or sends an event.
    EXPECT_EQ(manager.AddGraphic("Length", PointList({{1, 1}, {5, 5}}), true), nullptr);
    EXPECT_EQ(manager.AddGraphic(nullptr, PointList({{1, 1}, {5, 5}}), true), nullptr);
    EXPECT_EQ(manager.AddGraphic("ANGLE", PointList({{1, 1}, {5, 5}}), true), nullptr);
    EXPECT_EQ(manager.GetCount(), 0);
    EXPECT_TRUE(log.events.empty());
    for (const char* type : {"RECTANGLE", "ELLIPSE", "LENGTH", "SLICES"})
        EXPECT_NE(manager.AddGraphic(type, PointList({{1, 1}, {5, 5}}), false), nullptr) << type;
    // An ANGLE needs three points.
    EXPECT_NE(manager.AddGraphic("ANGLE", PointList({{1, 1}, {5, 5}, {9, 1}}), false), nullptr);
    EXPECT_EQ(manager.GetCount(), 5);
}

TEST_F(Manager, NewGraphicIsMeasuredAndAnnouncedOnce)
{
    IGXGraphic* length = manager.AddRangeLine(GXPointF{10, 10}, GXPointF{10, 30});
    ASSERT_NE(length, nullptr);
    // The line is 20 image pixels long at 0.5 mm per pixel, which gives 10 mm.
    EXPECT_NEAR(length->GetResult().length, 10.0f, 1e-5);
    EXPECT_EQ(manager.GetSelected(), length);
    IGXGraphic* slices = manager.AddSlices(GXPointF{100, 100}, false);
    EXPECT_EQ(log.events, Events({"added LENGTH", "added SLICES"}));
    // Adding slices with false neither selects them nor drops the current selection.
    EXPECT_FALSE(static_cast<GXGraphic*>(slices)->IsSelected());
    EXPECT_EQ(manager.GetSelected(), length);
}

TEST_F(Manager, HelpersBuildTheirPoints)
{
    IGXGraphic* circle = manager.AddCircle(GXPointF{50, 50}, 10);
    IGXGraphic* rectangle = manager.AddRectangle(GXPointF{5, 6}, 20, 30);
    IGXGraphic* slices = manager.AddSlices(GXPointF{1, 2}, GXPointF{30, 2});
    ASSERT_TRUE(circle && rectangle && slices);
    EXPECT_TRUE(circle->IsType("ELLIPSE"));
    // A circle at (50, 50) with radius 10 is stored as its bounding corners (40, 40) and (60, 60).
    EXPECT_EQ(circle->GetPoints().GetValue(0).x, 40.0f);
    EXPECT_EQ(circle->GetPoints().GetValue(0).y, 40.0f);
    EXPECT_EQ(circle->GetPoints().GetValue(1).x, 60.0f);
    EXPECT_EQ(circle->GetPoints().GetValue(1).y, 60.0f);
    // A rectangle at (5, 6) with width 20 and height 30 gets its second corner at (25, 36).
    EXPECT_EQ(rectangle->GetPoints().GetValue(1).x, 25.0f);
    EXPECT_EQ(rectangle->GetPoints().GetValue(1).y, 36.0f);
    EXPECT_EQ(slices->GetPoints().GetLength(), 2);
    EXPECT_EQ(manager.GetSelected(), slices);
    // Indices follow the insertion order: circle 0, rectangle 1, slices 2. Index 3 is past the end
    // and -1 is before it.
    EXPECT_EQ(manager.GetGraphicIndex(rectangle), 1);
    EXPECT_EQ(manager.GetGraphicIndex(nullptr), -1);
    EXPECT_EQ(manager.GetGraphicAt(3), nullptr);
    EXPECT_EQ(manager.GetGraphicAt(-1), nullptr);
}

TEST_F(Manager, SelectionByIndexAndTitle)
{
    IGXGraphic* a = AddTitledLength("A", true);
    IGXGraphic* shared1 = AddTitledLength("S", true);
    IGXGraphic* shared2 = AddTitledLength("S", true);
    // Index 3 is past the end, so the selection stays on shared2, the last graphic added with
    // select set. Index -1 then clears the selection.
    manager.SetSelectedAt(3);
    EXPECT_EQ(manager.GetSelected(), shared2);
    manager.SetSelectedAt(-1);
    EXPECT_EQ(manager.GetSelected(), nullptr);
    char title[] = "S";
    // Every graphic with that title becomes selected, and GetSelected and GetGraphicByTitle report
    // the first of them.
    manager.SetSelectedByTitle(title);
    EXPECT_FALSE(At(0)->IsSelected());
    EXPECT_TRUE(At(1)->IsSelected());
    EXPECT_TRUE(At(2)->IsSelected());
    EXPECT_EQ(manager.GetSelected(), shared1);
    EXPECT_EQ(manager.GetGraphicByTitle(title), shared1);
    // Cancelling drops the first selected graphic, so shared2 becomes the one reported.
    manager.CancelSelected();
    EXPECT_EQ(manager.GetSelected(), shared2);
    // Selecting by index deselects the others, including shared2.
    manager.SetSelectedAt(0);
    EXPECT_EQ(manager.GetSelected(), a);
    EXPECT_FALSE(At(2)->IsSelected());
}

TEST_F(Manager, DeletedGraphicCanStillBeReadDuringItsEvent)
{
    AddTitledLength("first", false);
    AddTitledLength("second", true);
    manager.AddSlices(GXPointF{10, 10}, false);
    log.events.clear();
    manager.SetGraphicWindow(&window);
    const int before = window.repaints;
    // Index 5 does not exist, so nothing is deleted and no event is sent.
    manager.DeleteAt(5);
    EXPECT_TRUE(log.events.empty());
    manager.DeleteAt(0);
    EXPECT_EQ(log.events, Events({"deleted LENGTH t=first"}));
    // One deletion requests exactly one repaint.
    EXPECT_EQ(window.repaints, before + 1);
    // DeleteSelected removes "second". The next call finds nothing selected and returns false.
    EXPECT_TRUE(manager.DeleteSelected());
    EXPECT_FALSE(manager.DeleteSelected());
    manager.ClearAll();
    EXPECT_EQ(log.events, Events({"deleted LENGTH t=first", "deleted LENGTH t=second", "deleted SLICES"}));
    EXPECT_EQ(manager.GetCount(), 0);
}

TEST_F(Manager, DeleteAllSlicesKeepsTheOthersInOrder)
{
    manager.AddSlices(GXPointF{10, 10}, false);
    AddTitledLength("a", false);
    manager.AddSlices(GXPointF{10, 50}, false);
    AddTitledLength("b", false);
    // The slices at indices 0 and 2 go away, and the two lengths keep their relative order.
    manager.DeleteAllSlices();
    ASSERT_EQ(manager.GetCount(), 2);
    EXPECT_STREQ(manager.GetGraphicAt(0)->GetTitle().c_str(), "a");
    EXPECT_STREQ(manager.GetGraphicAt(1)->GetTitle().c_str(), "b");
}

TEST_F(Manager, DeleteKeyRemovesTheSelectedGraphicWhenNoGraphicTakesIt)
{
    AddTitledLength("a", false);
    // With nothing selected, Delete is not taken. With b selected it is taken and removes b, while
    // other keys are never taken.
    EXPECT_FALSE(manager.OnMessage(WM_KEYDOWN, VK_DELETE, 0));
    AddTitledLength("b", true);
    EXPECT_TRUE(manager.OnMessage(WM_KEYDOWN, VK_DELETE, 0));
    ASSERT_EQ(manager.GetCount(), 1);
    EXPECT_STREQ(manager.GetGraphicAt(0)->GetTitle().c_str(), "a");
    EXPECT_FALSE(manager.OnMessage(WM_KEYDOWN, 'A', 0));
}

TEST_F(Manager, PressesGoToTheTopmostGraphicAndSelectIt)
{
    // Two lengths on the same row: window y = 2 x 10 + 20 = 40.
    manager.SetGraphicWindow(&window);
    // At scale 2 with offset 10, the first line spans window x 30 to 130 and the second spans x 70
    // to 190. Window x 120 therefore lies on both, and the third line sits far below at window y
    // 220.
    manager.AddRangeLine(GXPointF{10, 10}, GXPointF{60, 10});
    manager.AddRangeLine(GXPointF{30, 10}, GXPointF{90, 10});
    manager.AddGraphic("LENGTH", PointList({{0, 100}, {5, 100}}), true);
    for (int i = 0; i < manager.GetCount(); ++i)
        At(i)->UpdateShape();
    ASSERT_TRUE(manager.OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 40))); // both lengths
    // The graphic added later counts as topmost: it takes the press, becomes selected and starts
    // dragging.
    EXPECT_EQ(manager.GetSelected(), manager.GetGraphicAt(1));
    EXPECT_TRUE(At(1)->IsDragging());
    EXPECT_FALSE(At(0)->IsDragging());
    manager.OnMessage(WM_LBUTTONUP, 0, MAKELPARAM(120, 40));
    // An invisible graphic is skipped, so the same press falls through to index 0.
    At(1)->SetVisible(false);
    ASSERT_TRUE(manager.OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 40)));
    EXPECT_EQ(manager.GetSelected(), manager.GetGraphicAt(0));
    manager.OnMessage(WM_LBUTTONUP, 0, MAKELPARAM(120, 40));
    // A press beside every graphic neither selects nor deselects.
    EXPECT_FALSE(manager.OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 140)));
    EXPECT_EQ(manager.GetSelected(), manager.GetGraphicAt(0));
}

TEST_F(Manager, SliceSettings)
{
    manager.SetGraphicWindow(&window);
    IGXGraphic* slices = manager.AddSlices(GXPointF{100, 40}, GXPointF{140, 40}); // 20 mm: 5 slices
    // 20 mm at the default spacing yields 5 slices.
    ASSERT_EQ(slices->GetData().params.count, 5);
    log.events.clear();
    int repaints = window.repaints;

    // 0.05 is below the minimum. The thickness call changes nothing and does not repaint. The
    // spacing call repaints once, sends no change event and leaves the spacing read back as 5.0.
    manager.SetSlicesThickness(0.05f);
    EXPECT_EQ(window.repaints, repaints);
    manager.SetSlicesSpacing(0.05f);
    EXPECT_EQ(window.repaints, repaints + 1);
    EXPECT_TRUE(log.events.empty());
    EXPECT_FLOAT_EQ(manager.GetSliceSpacing(), 5.0f);

    // A valid spacing applies to the existing slices, keeps their count at 5 and sends one change
    // event.
    manager.SetSlicesSpacing(10.0f);
    EXPECT_EQ(slices->GetData().params.spacing, 10.0);
    EXPECT_EQ(slices->GetData().params.count, 5);
    EXPECT_FLOAT_EQ(manager.GetSliceSpacing(), 10.0f);
    manager.SetSlicesThickness(2.5f);
    EXPECT_EQ(slices->GetData().params.thickness, 2.5);
    EXPECT_EQ(log.events, Events({"changed SLICES", "changed SLICES"}));

    log.events.clear();
    // An FOV of 0 and an unchanged FOV send no event, while a new FOV of 150 sends one.
    const int fov = slices->GetData().params.fov;
    manager.SetSlicesFOV(0);
    manager.SetSlicesFOV(fov);
    EXPECT_TRUE(log.events.empty());
    manager.SetSlicesFOV(150);
    EXPECT_EQ(slices->GetData().params.fov, 150);
    EXPECT_EQ(log.events, Events({"changed SLICES"}));

    // The default thickness of 0.05 is refused, so 2.5 stays. Spacing 3.0 becomes the default for
    // new slices only, and the existing slices keep 10.
    manager.SetDefaultSlicesParam(0.05, 3.0);
    EXPECT_FLOAT_EQ(manager.GetSliceThickness(), 2.5f);
    EXPECT_FLOAT_EQ(manager.GetSliceSpacing(), 3.0f);
    EXPECT_EQ(slices->GetData().params.spacing, 10.0);
    IGXGraphic* next = manager.AddSlices(GXPointF{10, 10}, false);
    EXPECT_EQ(next->GetData().params.spacing, 3.0);

    repaints = window.repaints;
    log.events.clear();
    // Hiding slices repaints once but does not count as a change event.
    manager.SetSlicesVisible(false);
    EXPECT_FALSE(static_cast<GXGraphic*>(slices)->IsVisible());
    EXPECT_EQ(window.repaints, repaints + 1);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(Manager, NonFiniteThicknessAndSpacingAreRefused)
{
    manager.SetGraphicWindow(&window);
    IGXGraphic* slices = manager.AddSlices(GXPointF{100, 40}, GXPointF{140, 40});
    manager.SetSlicesThickness(2.5f);
    manager.SetSlicesSpacing(4.0f);
    log.events.clear();
    const int repaints = window.repaints;

    const float refused[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity()};
    // Each of NaN, +infinity and -infinity passes through all three setters without changing any
    // stored value.
    for (float value : refused) {
        SCOPED_TRACE(value);
        manager.SetSlicesThickness(value);
        manager.SetSlicesSpacing(value);
        manager.SetDefaultSlicesParam(value, value);
        EXPECT_EQ(slices->GetData().params.thickness, 2.5);
        EXPECT_EQ(slices->GetData().params.spacing, 4.0);
        EXPECT_FLOAT_EQ(manager.GetSliceThickness(), 2.5f);
        EXPECT_FLOAT_EQ(manager.GetSliceSpacing(), 4.0f);
    }
    // A refused spacing repaints as any spacing below the minimum does; a thickness does not.
    EXPECT_EQ(window.repaints, repaints + 3);
    // Refused values send no event, and new slices still take the earlier thickness 2.5 and
    // spacing 4.0.
    EXPECT_TRUE(log.events.empty());
    IGXGraphic* next = manager.AddSlices(GXPointF{10, 10}, false);
    EXPECT_EQ(next->GetData().params.thickness, 2.5);
    EXPECT_EQ(next->GetData().params.spacing, 4.0);
}

TEST_F(Manager, ListenersAreRegisteredOnce)
{
    // A second registration of the same listener is ignored, as is null, so one add yields one
    // line. After unregistering, a further add yields none.
    manager.RegisterCallback(&log);
    manager.RegisterCallback(nullptr);
    manager.AddSlices(GXPointF{10, 10}, false);
    EXPECT_EQ(log.events.size(), 1u);
    manager.UnRegisterCallback(&log);
    manager.UnRegisterCallback(nullptr);
    manager.AddSlices(GXPointF{10, 10}, false);
    EXPECT_EQ(log.events.size(), 1u);
}

TEST_F(Manager, WindowIsHandedToEveryGraphic)
{
    manager.AddRangeLine(GXPointF{10, 10}, GXPointF{60, 10});
    // Setting the window passes it to the existing graphics, later graphics receive it too, and
    // null clears it from all of them.
    manager.SetGraphicWindow(&window);
    EXPECT_EQ(At(0)->GetWindow(), &window);
    IGXGraphic* later = manager.AddRangeLine(GXPointF{1, 1}, GXPointF{2, 2});
    EXPECT_EQ(static_cast<GXGraphic*>(later)->GetWindow(), &window);
    manager.SetGraphicWindow(nullptr);
    EXPECT_EQ(At(0)->GetWindow(), nullptr);
}

TEST_F(Manager, RecalculatesWhenThePixelsChange)
{
    IGXGraphic* rectangle = manager.AddRectangle(GXPointF{0, 0}, 2, 1);
    EXPECT_EQ(rectangle->GetResult().maximum, 0.0f);
    // The rectangle from (0, 0), 2 wide and 1 high, covers pixels 0 and 1. After pixel 1 becomes
    // 10, the maximum is 10 and the mean is (0 + 10) / 2 = 5, but only once UpdateGraphics
    // recalculates.
    image.pixels[1] = 10;
    manager.UpdateGraphics();
    EXPECT_EQ(rectangle->GetResult().maximum, 10.0f);
    EXPECT_EQ(rectangle->GetResult().mean, 5.0f);
}

TEST(GraphicManagerCopies, ShareTheirGraphicsAndTheLastOneFreesThem)
{
    FakeImage image(64, 64, 1.0, 1.0);
    EventLog log;
    log.expectedImage = &image;
    // The original is allocated on the heap so it can be deleted while the copy lives on.
    auto* original = new GXGraphicMgr;
    original->SetImageObject(&image);
    original->RegisterCallback(&log);
    IGXGraphic* slices = original->AddSlices(GXPointF{10, 10}, true);
    // The copy holds the same graphic object, not a duplicate.
    GXGraphicMgr copy(*original);
    EXPECT_EQ(copy.GetGraphicAt(0), slices);
    // Deleting the original leaves the shared graphics alive with the copy as their last holder.
    delete original;
    ASSERT_EQ(copy.GetCount(), 1);
    // The graphics still report their changes through the shared state.
    log.events.clear();
    // The listener registered on the original is still reached through the copy.
    copy.SetSlicesFOV(77);
    EXPECT_EQ(log.events, Events({"changed SLICES"}));

    GXGraphicMgr other;
    other.AddRangeLine(GXPointF{1, 1}, GXPointF{5, 5});
    // Assignment drops other's own line and shares the slices. Self-assignment keeps that single
    // graphic.
    other = copy;
    EXPECT_EQ(other.GetGraphicAt(0), slices);
    other = other;
    EXPECT_EQ(other.GetCount(), 1);
    copy.UnRegisterCallback(&log);
}
