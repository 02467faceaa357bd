/*
 * Tests how slice-planning graphics become the MPR builder's path. AppendSlicePlanes is checked on
 * its own: it turns one stack's parameters into square planes. SlicePlanningTest creates a 240 x
 * 180 control; its later cases load a six-slice 8 x 8 axial series, so the MPR windows hold images
 * to plan on. Those cases show that planning on one image removes the plan of another, that a path
 * rebuild reports its thickness to the host through OnPathUpdated, and that the path window shows
 * the path's planes.
 */
#include "VisualFixture.h"

#include "core/image/ImageObjectFactory.h"
#include "view3d/control/SlicePath.h"

#include <GXImageObject.h>
#include <IGXDcmObject.h>
#include <IGXGraphic.h>

#include <cmath>

namespace {

TEST(SlicePath, OddFovPutsTheCornerAWholeHalfBeforeStart)
{
    // The stack runs along z from start, with axis along x and planeNormal along y; the fov of 101
    // is odd.
    GXSlicesParam params{};
    const double start[3] = {10, 20, 30};
    std::copy(start, start + 3, params.start);
    params.axis[0] = 1;
    params.planeNormal[1] = 1;
    params.stackDirection[2] = 1;
    params.fov = 101;
    params.spacing = 2.5;
    params.count = 3;
    std::vector<V3SliceParam> path;
    AppendSlicePlanes(params, path);
    ASSERT_EQ(path.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // 101 / 2 = 50 mm before start along axis and planeNormal, 2.5 mm per slice along the stack.
        EXPECT_DOUBLE_EQ(path[i].origin[0], -40.0);
        EXPECT_DOUBLE_EQ(path[i].origin[1], -30.0);
        EXPECT_DOUBLE_EQ(path[i].origin[2], 30.0 + 2.5 * i);
        EXPECT_DOUBLE_EQ(path[i].size, 101.0);
        // The square's centre lies 0.5 mm beyond start both ways.
        EXPECT_DOUBLE_EQ(path[i].origin[0] + 50.5 * path[i].rowDir[0], 10.5);
        EXPECT_DOUBLE_EQ(path[i].origin[1] + 50.5 * path[i].colDir[1], 20.5);
    }
    // A count of 0 appends nothing and leaves the earlier entries in place.
    params.count = 0;
    AppendSlicePlanes(params, path);
    EXPECT_EQ(path.size(), 3u) << "no slices, nothing added";
}

class SlicePlanningTest : public VisualCtrlTest
{
  protected:
    void SetUp() override { Create(240, 180); }
};

TEST_F(SlicePlanningTest, CountedSlicesSpreadDownTheSagittalImage)
{
    EXPECT_EQ(control.AddSlices(3), -1) << "no sagittal image yet";
    // A 512-row, 256-column image in the sagittal window.
    GeneratedImage tall;
    tall.rows = 512;
    tall.columns = 256;
    tall.FillPixels();
    tall.extra = [](DcmDataset& d) {
        d.putAndInsertString(DCM_PixelSpacing, "0.5\\0.5");
        d.putAndInsertString(DCM_ImagePositionPatient, "0\\0\\0");
        d.putAndInsertString(DCM_ImageOrientationPatient, "0\\1\\0\\0\\0\\-1");
    };
    const std::string path = folder.File("tall.dcm");
    ASSERT_TRUE(tall.Save(path));
    // The file is loaded in a data center of the test's own, so the image object is made without
    // going through the control.
    Center center{CreateDcmDataCenter()};
    GXArray<IGXDcmObject*> objects;
    ASSERT_TRUE(center->LoadFile(path.c_str(), objects));
    std::vector<GXImageObject*> images = CreateImageObjects(objects.GetValue(0));
    ASSERT_EQ(images.size(), 1u);
    control.GetSagittalWindow()->SetImageObject(images[0], 0);
    IGXGraphicMgr* graphics = images[0]->GetGraphicMgr();

    // A count of 0 gives -1 and adds no graphic.
    EXPECT_EQ(control.AddSlices(0), -1);
    EXPECT_EQ(graphics->GetCount(), 0);

    // y = 512 / 6 = 85, step = 4 x 85 / 3 = 113, x = 256 / 2 = 128.
    const int first = control.AddSlices(3);
    ASSERT_EQ(graphics->GetCount(), 3);
    EXPECT_EQ(first, 0);
    const float rows[] = {85, 198, 311};
    for (int i = 0; i < 3; ++i) {
        const GXArray<GXPointF>& points = graphics->GetGraphicAt(i)->GetPoints();
        ASSERT_GE(points.GetLength(), 1);
        EXPECT_FLOAT_EQ(points.GetValue(0).x, 128.0f) << i;
        EXPECT_FLOAT_EQ(points.GetValue(0).y, rows[i]) << i;
    }
    // The first graphic added by the call ends up selected.
    EXPECT_EQ(graphics->GetSelected(), graphics->GetGraphicAt(first));

    GXArray<GXString> titles;
    titles.Add(GXString("A"));
    titles.Add(GXString("B"));
    // One graphic is added per title after the existing three, so index 4 holds "B".
    EXPECT_TRUE(control.AddSlices(titles));
    ASSERT_EQ(graphics->GetCount(), 5);
    EXPECT_STREQ(graphics->GetGraphicAt(4)->GetTitle().c_str(), "B");
    EXPECT_TRUE(control.SetSlicesTitle(0, "first"));
    EXPECT_STREQ(graphics->GetGraphicAt(0)->GetTitle().c_str(), "first");
    // Index 9 is past the five graphics, so the call gives false.
    EXPECT_FALSE(control.SetSlicesTitle(9, "none"));

    // The window lets go of the image before it is deleted.
    control.GetSagittalWindow()->SetImageObject(nullptr, 0);
    delete images[0];
}

// Sets a slice-planning graphic's count, thickness and spacing.
void SetStack(IGXGraphic* graphic, int count, double thickness, double spacing)
{
    // The ASSERT inside this void helper returns from the helper only; the calling test continues.
    GXGraphicData data = graphic->GetData();
    data.params.count = uint16_t(count);
    data.params.thickness = thickness;
    data.params.spacing = spacing;
    ASSERT_TRUE(graphic->SetData(data));
}

double Distance(const double* a, const double* b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

TEST_F(SlicePlanningTest, PlanOfTwoGraphicsGivesTheirSlicesInOrder)
{
    Load(WriteAxialSeries(folder, 6, 2.0, "1", 8, 8));
    MPRBuilder& mpr = control.GetMPRBuilder();
    IGXImageObject* coronal = control.GetCoronalWindow()->GetImageObject();
    IGXImageObject* sagittal = control.GetSagittalWindow()->GetImageObject();
    ASSERT_NE(coronal, nullptr);

    // A plan on the sagittal plane first: adding on the coronal plane removes it.
    ASSERT_NE(sagittal->GetGraphicMgr()->AddSlices(GXPointF{2, 2}, false), nullptr);
    EXPECT_EQ(control.GetPlanImage(), sagittal);
    IGXGraphicMgr* graphics = coronal->GetGraphicMgr();
    IGXGraphic* first = graphics->AddSlices(GXPointF{3, 2}, false);
    IGXGraphic* second = graphics->AddSlices(GXPointF{3, 5}, false);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(sagittal->GetGraphicMgr()->GetCount(), 0);
    SetStack(first, 5, 2.5, 1.5);
    SetStack(second, 3, 4.0, 0.75);
    // Cleared so that only what UpdatePath reports is counted.
    events.pathThicknesses.clear();
    control.UpdatePath(coronal);

    const std::vector<V3SliceParam>& path = mpr.GetPath();
    ASSERT_EQ(path.size(), 8u);
    // The five slices of the first graphic 1.5 mm apart, then the three of the second 0.75 mm apart.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(Distance(path[i].origin, path[i + 1].origin), 1.5, 1e-9) << i;
    for (int i = 5; i < 7; ++i)
        EXPECT_NEAR(Distance(path[i].origin, path[i + 1].origin), 0.75, 1e-9) << i;
    // 4.0 is the second graphic's thickness, not the first graphic's 2.5; the host hears that
    // value once.
    EXPECT_FLOAT_EQ(mpr.GetPathThickness(), 4.0f);
    EXPECT_EQ(events.pathThicknesses, (std::vector<float>{4.0f}));
    EXPECT_EQ(control.GetPathWindow()->GetImageObject(), mpr.GetPlane(4));
    EXPECT_EQ(control.GetPlanImage(), coronal);

    // Wheel down on the path window at the last slice wraps to the first.
    mpr.SetPathIndex(7);
    // A negative wheel delta steps forward, and from the last index 7 it wraps to 0.
    SendMessageW(control.GetPathWindow()->GetWindow(), WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), 0);
    EXPECT_EQ(mpr.GetPathIndex(), 0);

    // Deleting every "SLICES" graphic empties the path window; the host still hears 1.0.
    events.pathThicknesses.clear();
    // The host still hears a thickness of 1.0 when the path is emptied.
    control.DeleteAllSlices();
    EXPECT_TRUE(mpr.GetPath().empty());
    EXPECT_EQ(control.GetPathWindow()->GetImageObject(), nullptr);
    ASSERT_FALSE(events.pathThicknesses.empty());
    EXPECT_FLOAT_EQ(events.pathThicknesses.back(), 1.0f);
}

TEST_F(SlicePlanningTest, OneChangedFovIsGivenToEveryStackOfTheImage)
{
    Load(WriteAxialSeries(folder, 6, 2.0, "1", 8, 8));
    IGXImageObject* axial = control.GetAxialWindow()->GetImageObject();
    ASSERT_NE(axial, nullptr);
    IGXGraphicMgr* graphics = axial->GetGraphicMgr();
    IGXGraphic* first = graphics->AddSlices(GXPointF{2, 2}, false);
    IGXGraphic* second = graphics->AddSlices(GXPointF{4, 4}, false);
    ASSERT_TRUE(first && second);
    SetStack(first, 2, 1.0, 1.0);
    SetStack(second, 2, 1.0, 1.0);

    events.pathThicknesses.clear();
    GXGraphicData data = second->GetData();
    data.params.fov = 150;
    // Changing the fov of the second graphic alone also sets it on the first graphic, and the path
    // is rebuilt once: 2 + 2 = 4 planes, each 150 mm across.
    ASSERT_TRUE(second->SetData(data));
    EXPECT_EQ(first->GetData().params.fov, 150);
    EXPECT_EQ(events.pathThicknesses.size(), 1u) << "the path is rebuilt once";
    const std::vector<V3SliceParam>& path = control.GetMPRBuilder().GetPath();
    ASSERT_EQ(path.size(), 4u);
    for (const V3SliceParam& slice : path)
        EXPECT_DOUBLE_EQ(slice.size, 150.0);
}

} // namespace
