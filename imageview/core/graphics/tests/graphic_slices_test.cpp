#include "GraphicTestDoubles.h"
#include "core/graphics/GXGraphicSlices.h"

#include "GXGraphicMgr.h"

#include <gtest/gtest.h>

namespace {

// Counts the changes a graphic reports of its own data.
struct ChangeCounter : IGXGraphicObjectCallback
{
    int changes = 0;
    void OnGraphicObjectChangedEvent(IGXGraphic*) override { ++changes; }
};

// An axial 512 x 512 image of 0.5 mm pixels, shown at twice the size from (10, 20): image
// point (x, y) is patient (x / 2, y / 2, 0) mm and window (2 x + 10, 2 y + 20).
struct SlicesOnAxial : ::testing::Test
{
    FakeImage image{512, 512, 0.5, 0.5};
    FakeWindow window;
    GXGraphicSlices slices{1.0, 5.0};
    ChangeCounter counter;

    void Place(std::initializer_list<GXPointF> points)
    {
        slices.AddObjectCallback(&counter);
        ASSERT_TRUE(slices.SetPoints(PointList(points)));
        slices.SetImageObject(&image);
        slices.SetWindow(&window);
        slices.UpdateShape();
    }

    const GXSlicesParam& Stack() { return slices.GetData().params; }

    // The centre of a handle square.
    GXPoint Handle(int index)
    {
        const GXGraphicBox& box = slices.GetHandles()[size_t(index)];
        return GXPoint{box.x + box.width / 2, box.y + box.height / 2};
    }
};

void ExpectVector(const double* v, double x, double y, double z)
{
    EXPECT_NEAR(v[0], x, 1e-6);
    EXPECT_NEAR(v[1], y, 1e-6);
    EXPECT_NEAR(v[2], z, 1e-6);
}

} // namespace

TEST_F(SlicesOnAxial, SingleClickGivesOneLineAcrossTheImageThroughTheClick)
{
    Place({{100, 40}});
    // The side: three quarters of 256 mm. The line runs along +x from 50 - 96 mm to 50 + 96 mm,
    // image columns -92 to 292 on row 40: window x -174 to 594 on y 100.
    EXPECT_EQ(Stack().fov, 192);
    EXPECT_EQ(Stack().count, 1);
    ExpectVector(Stack().start, 50, 20, 0);
    ExpectVector(Stack().axis, 1, 0, 0);
    ExpectVector(Stack().planeNormal, 0, 0, 1);
    ExpectVector(Stack().stackDirection, 0, 1, 0);
    EXPECT_EQ(Handle(0).x, 210);  // the middle of the (only) line
    EXPECT_EQ(Handle(1).x, -174);
    EXPECT_EQ(Handle(2).x, 594);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Handle(i).y, 100);
    EXPECT_EQ(slices.GetTitleAnchor().x, 594 + 30);
    EXPECT_TRUE(slices.GetLabel().empty());
}

TEST_F(SlicesOnAxial, DragAlongTheRowsGivesFiveSlicesFiveMillimetresApart)
{
    // 40 columns of 0.5 mm: 20 mm, slices at 0, 5, 10, 15 and 20 mm along +x.
    Place({{100, 40}, {140, 40}});
    EXPECT_EQ(Stack().count, 5);
    ExpectVector(Stack().stackDirection, 1, 0, 0);
    ExpectVector(Stack().axis, 0, -1, 0);
    // The last line stands at x = 70 mm (column 140, window 290), its middle on row 40.
    EXPECT_EQ(Handle(0).x, 290);
    EXPECT_EQ(Handle(0).y, 100);
}

TEST_F(SlicesOnAxial, LinesAreMovedInTheMiddleAndTurnedAtTheEnds)
{
    Place({{100, 40}});
    // The line runs from window x -174 to 594 on y 100; its sixths end near -46 and 466.
    slices.HitTest(300, 100);
    EXPECT_EQ(slices.GetHitKind(), HitBody);
    slices.HitTest(500, 102);
    EXPECT_EQ(slices.GetHitKind(), HitExtra);
    slices.HitTest(-100, 98);
    EXPECT_EQ(slices.GetHitKind(), HitExtra);
    slices.HitTest(210, 110);
    EXPECT_EQ(slices.GetHitKind(), HitNone);
}

TEST_F(SlicesOnAxial, DraggingTheBodySlidesTheStackInPatientSpace)
{
    Place({{100, 40}});
    const int before = counter.changes;
    ASSERT_TRUE(slices.OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(300, 100)));
    ASSERT_EQ(slices.GetHitKind(), HitBody);
    ASSERT_TRUE(slices.OnMessage(WM_MOUSEMOVE, MK_LBUTTON, At(320, 140)));  // 10 and 20 image pixels
    ExpectVector(Stack().start, 55, 30, 0);
    EXPECT_EQ(slices.GetPoints().GetValue(0).x, 100.0f);  // the points stay
    EXPECT_EQ(counter.changes, before + 1);
}

TEST_F(SlicesOnAxial, DraggingTheEndHandleExtendsTheStack)
{
    Place({{100, 40}});
    // Handle 0 sits on the line's middle; dragged 30 mm down the columns: 7 slices.
    ASSERT_TRUE(slices.OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(Handle(0).x, Handle(0).y)));
    ASSERT_EQ(slices.GetHitKind(), HitHandle);
    ASSERT_TRUE(slices.OnMessage(WM_MOUSEMOVE, MK_LBUTTON, At(210, 220)));
    EXPECT_EQ(Stack().count, 7);
    ExpectVector(Stack().stackDirection, 0, 1, 0);
    ASSERT_EQ(slices.GetPoints().GetLength(), 2);
    EXPECT_EQ(slices.GetPoints().GetValue(1).y, 100.0f);
}

TEST_F(SlicesOnAxial, DraggingASideHandleSetsTheSide)
{
    Place({{100, 40}});
    ASSERT_TRUE(slices.OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(Handle(2).x, Handle(2).y)));
    ASSERT_EQ(slices.GetHitIndex(), 2);
    // To image column 160, 30 mm right of the start.
    ASSERT_TRUE(slices.OnMessage(WM_MOUSEMOVE, MK_LBUTTON, At(330, 100)));
    EXPECT_EQ(Stack().fov, 60);
}

TEST_F(SlicesOnAxial, TheGripTurnsTheStackAboutItsStart)
{
    Place({{100, 40}});
    // Pressed near the right end of the line (image column 240, 70 mm right of the start),
    // dragged to image (100, 180): straight below the start.
    ASSERT_TRUE(slices.OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(490, 100)));
    ASSERT_EQ(slices.GetHitKind(), HitExtra);
    ASSERT_TRUE(slices.OnMessage(WM_MOUSEMOVE, MK_LBUTTON, At(210, 380)));
    ExpectVector(Stack().axis, 0, 1, 0);
    ExpectVector(Stack().stackDirection, -1, 0, 0);
    ExpectVector(Stack().start, 50, 20, 0);
    EXPECT_EQ(Stack().fov, 192);
}

TEST_F(SlicesOnAxial, SettingsKeepTheCountAndAreReported)
{
    Place({{100, 40}, {140, 40}});
    ASSERT_EQ(Stack().count, 5);
    const int before = counter.changes;
    slices.SetStackSpacing(10.0);
    EXPECT_EQ(Stack().count, 5);
    EXPECT_EQ(Stack().spacing, 10.0);
    slices.UpdateShape();
    EXPECT_EQ(Handle(0).x, 2 * 180 + 10);  // the last slice 40 mm from the start, at column 180
    EXPECT_EQ(counter.changes, before + 1);
}

TEST(GraphicSlices, WithoutAnImageNothingIsLaidOut)
{
    GXGraphicSlices slices(1.0, 5.0);
    ASSERT_TRUE(slices.SetPoints(PointList({{10, 10}, {50, 10}})));
    const GXSlicesParam& stack = slices.GetData().params;
    EXPECT_EQ(stack.count, 1);
    EXPECT_EQ(stack.fov, 100);
    EXPECT_EQ(stack.thickness, 1.0);
    EXPECT_EQ(stack.spacing, 5.0);
    ExpectVector(stack.axis, 0, 0, 0);
    EXPECT_FALSE(slices.SetPoints(PointList({})));
    EXPECT_FALSE(slices.SetPoints(PointList({{1, 1}, {2, 2}, {3, 3}})));
}

TEST(GraphicSlices, LaterStacksTakeTheSideOfTheFirst)
{
    FakeImage image(512, 512, 0.5, 0.5);
    GXGraphicMgr manager;
    image.graphicMgr = &manager;
    manager.SetImageObject(&image);
    IGXGraphic* first = manager.AddSlices(GXPointF{100, 100}, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetData().params.fov, 192);
    manager.SetSlicesFOV(150);
    IGXGraphic* second = manager.AddSlices(GXPointF{100, 200}, false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetData().params.fov, 150);
}
