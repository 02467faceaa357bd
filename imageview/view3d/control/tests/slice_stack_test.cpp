/*
 * Tests MakeSliceStack on series that are written to temporary folders and loaded into a data
 * center of their own. It checks that single-frame slices and the frames of multi-frame objects
 * are ordered by position along the plane normal, that the volume geometry (sizes, spacing,
 * origin, orientation) is filled from them, and that stacks which are no regular volume are
 * refused with a reason. Each case writes files with WriteSlices or WriteEnhanced, loads them
 * through LoadedSeries and builds a stack. WrittenSlice maps each stack entry back to the slice it
 * was written as. ExpectRefusals first builds a good four-slice stack, then checks that every
 * refused build leaves it as it was.
 */
#include "VolumeSeries.h"

#include "LoaderFixture.h"
#include "view3d/control/SliceStack.h"

#include <IGXDcmObject.h>
#include <IGXDcmSeries.h>
#include <IGXDcmStudy.h>
#include <IImageData.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// cos and sin of 20 degrees, for a gantry tilt.
const double tiltCos = 0.9396926207859084;
const double tiltSin = 0.3420201433256687;

// Loads files into a data center of its own; gives the first series of the first study.
struct LoadedSeries
{
    // Paths load in the order given. A failed load only records a failure naming the path, so
    // later paths still load. If no study results, series stays null, which the callers assert on.
    explicit LoadedSeries(const std::vector<std::string>& paths)
    {
        for (const std::string& path : paths) {
            GXArray<IGXDcmObject*> objects;
            EXPECT_TRUE(center->LoadFile(path.c_str(), objects)) << path;
        }
        IGXDcmStudy* study = center->GetStudyAt(0);
        series = study ? study->GetSeriesAt(0) : nullptr;
    }
    Center center{CreateDcmDataCenter()};
    IGXDcmSeries* series = nullptr;
};

// Which written slice a stack entry is: the file index of a single frame (SliceVoxel), or
// 100 + the frame of a multi-frame object (GeneratedImage::Fill).
int WrittenSlice(const SliceRef& slice)
{
    // A missing image data or a frame without pixels gives -1, which matches no expected order, so
    // the test fails instead of reading through a null pointer.
    IImageData* data = slice.object->GetImageData();
    const short* pixels = data ? data->GetPixelData(slice.frame) : nullptr;
    if (!pixels)
        return -1;
    // 0x00280008 is Number of Frames. Here only multi-frame objects carry it, so their frames are
    // read in thousands and offset by 100, which keeps them apart from the file indices of single
    // slices.
    if (slice.object->AttributeExists(0x00280008))
        return 100 + (pixels[0] + 50) / 1000;
    return (pixels[0] + 700) / 100;
}

std::vector<int> WrittenOrder(const SliceStack& stack)
{
    std::vector<int> order;
    for (const SliceRef& slice : stack.slices)
        order.push_back(WrittenSlice(slice));
    return order;
}

// Only as many components as listed are compared, so passing orientation + 6 checks just the third
// row. The 1e-5 tolerance allows for the geometry being stored as float.
void ExpectVector(const float* actual, std::initializer_list<double> expected)
{
    int i = 0;
    for (double value : expected) {
        EXPECT_NEAR(actual[i], value, 1e-5) << "component " << i;
        ++i;
    }
}

// Each height gives a slice at x 10, y 20. Instance Numbers run 1, 2, 3 in list order, or are -1
// for every slice when instanceNumbers is false. The expected origins of 10, 20 follow from these
// x and y.
std::vector<SliceRecipe> AxialAt(std::initializer_list<double> heights, bool instanceNumbers = true)
{
    std::vector<SliceRecipe> slices;
    int instance = 1;
    for (double z : heights)
        slices.push_back({instanceNumbers ? instance++ : -1, {10, 20, z}});
    return slices;
}

// One enhanced object: a frame per position (per-frame Plane Position), shared spacing
// 0.5 \ 0.8 and axial orientation; frameChange may alter a frame's functional group.
std::string WriteEnhanced(const TestFolder& folder, const std::string& name,
                          const std::vector<std::array<double, 3>>& positions, int instance = 1,
                          std::function<void(int frame, DcmItem& group)> frameChange = nullptr)
{
    GeneratedImage image;
    image.seriesInstanceUID += ".1"; // the series of WriteSlices
    // The instance number in the UID gives each enhanced object a SOP Instance UID of its own, as
    // in the case that adds one with instance 9 to four slices.
    image.sopInstanceUID += ".900" + std::to_string(instance);
    image.instanceNumber = instance;
    image.rows = 4;
    image.columns = 5;
    // One frame per listed position, so positions.size() decides how many entries the object adds
    // to the stack.
    image.frames = int(positions.size());
    image.FillPixels();
    image.extra = [positions, frameChange](DcmDataset& d) {
        DcmItem* shared = AppendItem(d, DCM_SharedFunctionalGroupsSequence);
        AppendItem(*shared, DCM_PixelMeasuresSequence)->putAndInsertString(DCM_PixelSpacing, "0.5\\0.8");
        AppendItem(*shared, DCM_PlaneOrientationSequence)
            ->putAndInsertString(DCM_ImageOrientationPatient, "1\\0\\0\\0\\1\\0");
        // Each per-frame group gets only a position. Spacing and orientation come from the shared
        // group unless frameChange adds the frame's own.
        for (size_t f = 0; f < positions.size(); ++f) {
            DcmItem* group = AppendItem(d, DCM_PerFrameFunctionalGroupsSequence);
            char text[96];
            // %g writes 1.5 as "1.5" and 6 as "6", which keeps the decimal strings short. 96 bytes
            // hold three such values.
            snprintf(text, sizeof text, "%g\\%g\\%g", positions[f][0], positions[f][1], positions[f][2]);
            AppendItem(*group, DCM_PlanePositionSequence)->putAndInsertString(DCM_ImagePositionPatient, text);
            if (frameChange)
                frameChange(int(f), *group);
        }
    };
    const std::string path = folder.File(name);
    EXPECT_TRUE(image.Save(path));
    return path;
}

// order lists WrittenSlice values from lowest to highest along the normal. origin is the lowest
// slice's position, sliceDirection the third orientation row, and gap the expected spacing between
// slices.
struct OrderCase
{
    const char* name;
    std::vector<SliceRecipe> slices;
    std::vector<int> order; // written slices from the lowest position along the normal
    std::initializer_list<double> origin;
    std::initializer_list<double> sliceDirection;
    double gap;
};

TEST(SliceStack, OrdersSlicesByPositionAlongTheNormalWhateverTheSeriesOrder)
{
    std::vector<SliceRecipe> tilted;
    for (int i = 0; i < 5; ++i)
        tilted.push_back({5 - i, {0, 0, 2.0 * i}, 4, 5, "1\\0\\0\\0\\0.9396926208\\-0.3420201433"});
    std::vector<SliceRecipe> sagittal;
    for (int i = 0; i < 4; ++i)
        sagittal.push_back({i + 1, {3.0 * i, 0, 0}, 4, 5, "0\\1\\0\\0\\0\\-1"});
    // Spacing is expected as {0.8, 0.5, gap}: x steps between columns and y between rows, with 5
    // columns and 4 rows. Shuffled example: heights 4, 0, 6, 2, 8 of files 0 to 4, sorted, come
    // from files 1, 3, 0, 2, 4.
    const OrderCase cases[] = {
        {"in order", AxialAt({0, 2, 4, 6}), {0, 1, 2, 3}, {10, 20, 0}, {0, 0, 1}, 2},
        {"shuffled Instance Numbers", AxialAt({4, 0, 6, 2, 8}), {1, 3, 0, 2, 4}, {10, 20, 0}, {0, 0, 1}, 2},
        {"no Instance Numbers", AxialAt({4, 0, 6, 2, 8}, false), {1, 3, 0, 2, 4}, {10, 20, 0}, {0, 0, 1}, 2},
        {"descending positions", AxialAt({7.5, 5, 2.5, 0}), {3, 2, 1, 0}, {10, 20, 0}, {0, 0, 1}, 2.5},
        // Positions along z, planes tilted by 20 degrees about x: the slice direction stays z.
        {"gantry tilt, Instance Numbers reversed", tilted, {0, 1, 2, 3, 4}, {0, 0, 0}, {0, 0, 1}, 2},
        // The normal of rows along y and columns along -z points to -x.
        {"sagittal", sagittal, {3, 2, 1, 0}, {9, 0, 0}, {-1, 0, 0}, 3},
        // Gaps within 10 % of the mean step build with the mean.
        {"gaps of 1.9 and 2.1 mm", AxialAt({0, 1.9, 4, 5.9, 8}), {0, 1, 2, 3, 4}, {10, 20, 0}, {0, 0, 1}, 2},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        LoadedSeries loaded(WriteSlices(folder, c.slices));
        ASSERT_NE(loaded.series, nullptr);
        SliceStack stack;
        ASSERT_TRUE(MakeSliceStack(loaded.series, stack));
        EXPECT_EQ(WrittenOrder(stack), c.order);
        const V3VolumeData& v = stack.geometry;
        // MakeSliceStack fills only the geometry here; its slices pointer is expected to stay
        // null.
        EXPECT_EQ(v.slices, nullptr);
        EXPECT_EQ(v.dimX, 5);
        EXPECT_EQ(v.dimY, 4);
        EXPECT_EQ(v.dimZ, int(c.order.size()));
        ExpectVector(v.spacing, {0.8, 0.5, c.gap});
        ExpectVector(v.origin, c.origin);
        ExpectVector(v.orientation + 6, c.sliceDirection);
        // The series keeps its own (Instance Number) order for the 2D views.
        for (int i = 1; i < loaded.series->GetObjectCount(); ++i)
            EXPECT_LE(loaded.series->GetObjectAt(i - 1)->GetInstanceNumber(),
                      loaded.series->GetObjectAt(i)->GetInstanceNumber());
    }
}

TEST(SliceStack, GantryTiltKeepsThePlanesOrientation)
{
    std::vector<SliceRecipe> tilted;
    for (int i = 0; i < 4; ++i)
        tilted.push_back({i + 1, {0, 0, 2.0 * i}, 4, 5, "1\\0\\0\\0\\0.9396926208\\-0.3420201433"});
    TestFolder folder;
    LoadedSeries loaded(WriteSlices(folder, tilted));
    SliceStack stack;
    ASSERT_TRUE(MakeSliceStack(loaded.series, stack));
    // The tilted rows are kept as written, while the third row is z, the direction the positions
    // advance in, not the plane normal.
    ExpectVector(stack.geometry.orientation, {1, 0, 0, 0, tiltCos, -tiltSin, 0, 0, 1});
}

TEST(SliceStack, FramesOfMultiFrameObjectsTakeTheirPlaceAmongTheSlices)
{
    {
        SCOPED_TRACE("one enhanced object, frames stored out of position order");
        TestFolder folder;
        // Frames at z 6, 0, 9, 3 sort as frames 1, 3, 0, 2, giving 101, 103, 100, 102 with a 3 mm
        // step from z 0.
        LoadedSeries loaded({WriteEnhanced(folder, "e.dcm", {{0, 0, 6}, {0, 0, 0}, {0, 0, 9}, {0, 0, 3}})});
        SliceStack stack;
        ASSERT_TRUE(MakeSliceStack(loaded.series, stack));
        EXPECT_EQ(WrittenOrder(stack), (std::vector<int>{101, 103, 100, 102}));
        ExpectVector(stack.geometry.spacing, {0.8, 0.5, 3});
        ExpectVector(stack.geometry.origin, {0, 0, 0});
    }
    {
        SCOPED_TRACE("an enhanced object first in a series of slices");
        TestFolder folder;
        // Slices at z 6, 7.5 and 9 plus an enhanced object with frames at 1.5, 3 and 4.5: four
        // objects. Its frames sort first, and the step is 1.5 mm from z 1.5.
        std::vector<std::string> paths =
            WriteSlices(folder, {{2, {0, 0, 6}}, {3, {0, 0, 7.5}}, {4, {0, 0, 9}}});
        paths.push_back(WriteEnhanced(folder, "e.dcm", {{0, 0, 1.5}, {0, 0, 3}, {0, 0, 4.5}}));
        LoadedSeries loaded(paths);
        ASSERT_EQ(loaded.series->GetObjectCount(), 4);
        SliceStack stack;
        ASSERT_TRUE(MakeSliceStack(loaded.series, stack));
        EXPECT_EQ(WrittenOrder(stack), (std::vector<int>{100, 101, 102, 0, 1, 2}));
        ExpectVector(stack.geometry.spacing, {0.8, 0.5, 1.5});
        ExpectVector(stack.geometry.origin, {0, 0, 1.5});
    }
}

struct RefusedCase
{
    std::string name;
    std::function<std::vector<std::string>(const TestFolder&)> write;
    // write fills the case's own folder and returns the paths to load.
    VolumeRefusal refusal;
};

std::function<std::vector<std::string>(const TestFolder&)> Slices(std::vector<SliceRecipe> slices)
{
    // The recipes are copied into the closure, so it still holds them when ExpectRefusals runs it
    // later.
    return [slices](const TestFolder& f) { return WriteSlices(f, slices); };
}

// count slices 2 mm apart from z 0, so only the image size can be at fault.
std::vector<SliceRecipe> Sized(uint16_t rows, uint16_t columns, int count = 4)
{
    std::vector<SliceRecipe> slices;
    for (int i = 0; i < count; ++i)
        slices.push_back({i + 1, {0, 0, 2.0 * i}, rows, columns});
    return slices;
}

std::vector<SliceRecipe> WithOrientationOf(std::vector<SliceRecipe> slices, size_t index,
                                           const char* orientation)
{
    slices[index].orientation = orientation;
    return slices;
}

// The stack that was there stays untouched by every refusal, which says why.
void ExpectRefusals(const std::vector<RefusedCase>& cases)
{
    TestFolder good;
    LoadedSeries built(WriteSlices(good, AxialAt({0, 1, 2, 3})));
    SliceStack stack;
    ASSERT_TRUE(MakeSliceStack(built.series, stack));
    const std::vector<int> before = WrittenOrder(stack);
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        LoadedSeries loaded(c.write(folder));
        ASSERT_NE(loaded.series, nullptr);
        // Starting from None shows a call that returns false without giving a reason.
        VolumeRefusal refusal = VolumeRefusal::None;
        EXPECT_FALSE(MakeSliceStack(loaded.series, stack, &refusal));
        EXPECT_EQ(DescribeVolumeRefusal(refusal), std::string(DescribeVolumeRefusal(c.refusal)));
        EXPECT_EQ(WrittenOrder(stack), before);
        EXPECT_EQ(stack.geometry.dimZ, 4);
    }
}

TEST(SliceStack, StacksThatAreNoRegularVolumeAreRefused)
{
    // Slice 2 moves 0.5 mm along x, off the line that the other positions lie on.
    std::vector<SliceRecipe> shifted = AxialAt({0, 2, 4, 6, 8});
    shifted[2].position[0] += 0.5;
    std::vector<SliceRecipe> inOnePlane;
    // Axial planes side by side along x are all at distance 0 along the normal z.
    for (int i = 0; i < 4; ++i)
        inOnePlane.push_back({i + 1, {2.0 * i, 0, 0}});
    std::vector<SliceRecipe> threeOrientations = {{1, {0, 0, 0}},
                                                  {2, {0, 0, 2}, 4, 5, "1\\0\\0\\0\\0\\-1"},
                                                  {3, {0, 0, 4}, 4, 5, "0\\1\\0\\0\\0\\-1"},
                                                  {4, {0, 0, 6}}};
    std::vector<SliceRecipe> otherSpacing = AxialAt({0, 2, 4, 6});
    otherSpacing[3].change = [](DcmDataset& d) { d.putAndInsertString(DCM_PixelSpacing, "0.5\\0.9"); };
    // In the 15 % case the 2.3 mm step is about 12.6 % above the mean of 14.3 / 7 ≈ 2.04 mm,
    // beyond the 10 % the accepted gaps case stays within. Sides of 1 or 3 are refused, while the
    // 4 x 5 images elsewhere are accepted.
    ExpectRefusals({
        {"three slices", Slices(AxialAt({0, 2, 4})), VolumeRefusal::TooFewSlices},
        {"two slices", Slices(AxialAt({0, 1})), VolumeRefusal::TooFewSlices},
        {"a first gap of 12 mm in a 1.5 mm series", Slices(AxialAt({0, 12, 13.5, 15, 16.5, 18, 19.5})),
         VolumeRefusal::NotEvenlySpaced},
        {"a middle gap of 20 mm", Slices(AxialAt({0, 1.5, 3, 23, 24.5, 26})), VolumeRefusal::NotEvenlySpaced},
        {"random spacing", Slices(AxialAt({0, 1, 3, 3.5, 6})), VolumeRefusal::NotEvenlySpaced},
        {"one gap 15 % over the others", Slices(AxialAt({0, 2, 4.3, 6.3, 8.3, 10.3, 12.3, 14.3})),
         VolumeRefusal::NotEvenlySpaced},
        {"two phases at the same positions", Slices(AxialAt({0, 2, 4, 6, 0, 2, 4, 6})),
         VolumeRefusal::NotEvenlySpaced},
        {"one position twice", Slices(AxialAt({0, 2, 2, 4, 6})), VolumeRefusal::NotEvenlySpaced},
        {"one slice shifted 0.5 mm sideways", Slices(shifted), VolumeRefusal::NotEvenlySpaced},
        {"slices side by side in one plane", Slices(inOnePlane), VolumeRefusal::NotStacked},
        {"three orientations", Slices(threeOrientations), VolumeRefusal::NotParallel},
        {"one slice turned by 1 degree",
         Slices(WithOrientationOf(AxialAt({0, 2, 4, 6}), 2,
                                  "0.9998476952\\0.01745240644\\0\\-0.01745240644\\0.9998476952\\0")),
         VolumeRefusal::NotParallel},
        {"rows and columns swapped in one slice",
         Slices(WithOrientationOf(AxialAt({0, 2, 4, 6}), 1, "0\\1\\0\\1\\0\\0")), VolumeRefusal::NotParallel},
        {"one slice with another pixel spacing", Slices(otherSpacing), VolumeRefusal::PixelSpacingsDiffer},
        {"one slice with another size",
         Slices({{1, {0, 0, 0}}, {2, {0, 0, 1}, 5, 5}, {3, {0, 0, 2}}, {4, {0, 0, 3}}}), VolumeRefusal::SizesDiffer},
        {"images of 1 x 1", Slices(Sized(1, 1)), VolumeRefusal::ImagesTooSmall},
        {"images of 1 x 4096", Slices(Sized(1, 4096)), VolumeRefusal::ImagesTooSmall},
        {"images of 4096 x 1", Slices(Sized(4096, 1)), VolumeRefusal::ImagesTooSmall},
        {"images of 3 x 8", Slices(Sized(3, 8)), VolumeRefusal::ImagesTooSmall},
        {"images of 8 x 3", Slices(Sized(8, 3)), VolumeRefusal::ImagesTooSmall},
        {"a slice without pixel data", Slices([] {
             std::vector<SliceRecipe> s = AxialAt({0, 2, 4, 6});
             s[1].change = [](DcmDataset& d) { delete d.remove(DCM_PixelData); };
             return s;
         }()),
         VolumeRefusal::NoPixelData},
        {"an enhanced object of 3 frames",
         [](const TestFolder& f) {
             return std::vector<std::string>{WriteEnhanced(f, "e.dcm", {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}})};
         },
         VolumeRefusal::TooFewSlices},
        {"an enhanced object whose frames repeat the slices' positions",
         [](const TestFolder& f) {
             std::vector<std::string> paths = WriteSlices(f, AxialAt({0, 2, 4, 6}));
             // Frames at 0, 2 and 4 repeat three of the slices' positions, so those positions hold
             // two entries each.
             paths.push_back(WriteEnhanced(f, "e.dcm", {{10, 20, 0}, {10, 20, 2}, {10, 20, 4}}, 9));
             return paths;
         },
         VolumeRefusal::NotEvenlySpaced},
        {"an enhanced object whose frames share one position",
         [](const TestFolder& f) {
             return std::vector<std::string>{
                 WriteEnhanced(f, "e.dcm", {{0, 0, 5}, {0, 0, 5}, {0, 0, 5}, {0, 0, 5}, {0, 0, 5}})};
         },
         VolumeRefusal::OnePosition},
    });
    // A null series fails with NoImages and leaves a fresh stack empty.
    SliceStack untouched;
    VolumeRefusal refusal = VolumeRefusal::None;
    EXPECT_FALSE(MakeSliceStack(nullptr, untouched, &refusal));
    EXPECT_EQ(refusal, VolumeRefusal::NoImages);
    EXPECT_TRUE(untouched.slices.empty());
}

// Geometry that is missing or not sensible, in one slice of a series or in one frame's
// functional group.
struct BadGeometry
{
    const char* name;
    DcmTagKey tag;
    const char* value; // null: the element is left out
};

// Every tag other than position or orientation maps to NoPixelSpacing, which in badGeometry covers
// only DCM_PixelSpacing.
VolumeRefusal RefusalOf(const DcmTagKey& tag)
{
    return tag == DCM_ImagePositionPatient      ? VolumeRefusal::NoPosition
           : tag == DCM_ImageOrientationPatient ? VolumeRefusal::NoOrientation
                                                : VolumeRefusal::NoPixelSpacing;
}

// Each entry breaks one element: missing, non-finite, far too large or too small, too few values,
// or an orientation whose rows are not unit length or not at right angles.
const BadGeometry badGeometry[] = {
    {"no position", DCM_ImagePositionPatient, nullptr},
    {"position NaN", DCM_ImagePositionPatient, "NaN\\0\\0"},
    {"position Inf", DCM_ImagePositionPatient, "0\\Inf\\0"},
    {"position 1e308", DCM_ImagePositionPatient, "0\\0\\1e308"},
    {"position of two values", DCM_ImagePositionPatient, "0\\0"},
    {"no orientation", DCM_ImageOrientationPatient, nullptr},
    {"orientation NaN", DCM_ImageOrientationPatient, "NaN\\0\\0\\0\\1\\0"},
    {"orientation 1e-30", DCM_ImageOrientationPatient, "1e-30\\0\\0\\0\\1e-30\\0"},
    {"orientation 1e308", DCM_ImageOrientationPatient, "1e308\\0\\0\\0\\1\\0"},
    {"orientation not of unit length", DCM_ImageOrientationPatient, "2\\0\\0\\0\\1\\0"},
    {"orientation not at right angles", DCM_ImageOrientationPatient,
     "1\\0\\0\\0.7071067812\\0.7071067812\\0"},
    {"no pixel spacing", DCM_PixelSpacing, nullptr},
    {"pixel spacing NaN", DCM_PixelSpacing, "NaN\\0.8"},
    {"pixel spacing Inf", DCM_PixelSpacing, "0.5\\Inf"},
    {"pixel spacing 0", DCM_PixelSpacing, "0\\0.8"},
    {"pixel spacing negative", DCM_PixelSpacing, "-0.5\\0.8"},
    {"pixel spacing 1e-30", DCM_PixelSpacing, "1e-30\\1e-30"},
    {"pixel spacing 1e308", DCM_PixelSpacing, "1e308\\1e308"},
};

// remove hands back the detached element, which delete frees. When the element is absent, remove
// gives null and deleting null does nothing.
void PutOrRemove(DcmItem& item, const BadGeometry& bad)
{
    if (bad.value)
        item.putAndInsertString(bad.tag, bad.value);
    else
        delete item.remove(bad.tag);
}

TEST(SliceStack, SlicesWithoutSensibleGeometryRefuseTheSeries)
{
    std::vector<RefusedCase> cases;
    for (const BadGeometry& bad : badGeometry) {
        // The bad slice sits first, second or fourth of seven, so neither the first nor a middle
        // slice can serve as the reference that escapes the checks.
        for (size_t index : {size_t(0), size_t(1), size_t(3)}) {
            std::vector<SliceRecipe> slices = AxialAt({0, 2, 4, 6, 8, 10, 12});
            slices[index].change = [bad](DcmDataset& d) { PutOrRemove(d, bad); };
            cases.push_back(
                {std::string(bad.name) + " in slice " + std::to_string(index), Slices(slices), RefusalOf(bad.tag)});
        }
        // Spacing and orientation missing in a frame's own group come from the shared group.
        if (!bad.value && bad.tag != DCM_ImagePositionPatient)
            continue;
        // Only bad values, and a missing position, which no shared group supplies, reach the
        // enhanced case.
        cases.push_back(
            {std::string(bad.name) + " in frame 2 of an enhanced object", [bad](const TestFolder& f) {
                 return std::vector<std::string>{WriteEnhanced(
                     f, "e.dcm", {{0, 0, 0}, {0, 0, 2}, {0, 0, 4}, {0, 0, 6}, {0, 0, 8}}, 1,
                     [bad](int frame, DcmItem& group) {
                         if (frame != 2)
                             return;
                         // The frame's own group overrides the shared one.
                         const DcmTagKey sequence = bad.tag == DCM_PixelSpacing ? DCM_PixelMeasuresSequence
                                                    : bad.tag == DCM_ImagePositionPatient
                                                        ? DCM_PlanePositionSequence
                                                        : DCM_PlaneOrientationSequence;
                         DcmItem* item = nullptr;
                         // Frame 2 already holds a Plane Position item from WriteEnhanced, so the
                         // existing item is changed; a new item is appended only where the group
                         // has none for this sequence.
                         if (group.findAndGetSequenceItem(sequence, item, 0).bad() || !item)
                             item = AppendItem(group, sequence);
                         PutOrRemove(*item, bad);
                     })};
             },
             RefusalOf(bad.tag)});
    }
    ExpectRefusals(cases);
}

} // namespace
