/*
 * Tests that FillVolumeVoxels and WriteSlicesOnScale turn stored unsigned 16-bit slices with a
 * rescale slope and intercept into signed 16-bit voxels, plus a VoxelScale that maps them back to
 * modality values. The fixture writes two generated slices per Case and loads each as frame 0 of
 * its object. When the modality values are whole and fit, the scale has factor 1 and voxels are
 * exact. Otherwise the values are spread over -1023 to 32767, kept within half a step and in
 * order. Unreadable slices stay zero, and values beyond any double are refused.
 */
#include "LoaderFixture.h"
#include "VolumeSeries.h"
#include "view3d/control/VolumeVoxels.h"

#include <IGXDcmObject.h>
#include <IGXDcmSeries.h>
#include <IGXDcmStudy.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Two slices of 4 x 3 pixels stored unsigned 16-bit with the given rescale; slice 0 holds
// the first twelve values, slice 1 the next twelve.
struct Case
{
    const char* name;
    std::vector<int> stored;
    const char* slope;
    const char* intercept;
};

class VolumeVoxelsTest : public ::testing::Test
{
  protected:
    std::vector<SliceRef> Load(const Case& c)
    {
        std::vector<SliceRef> slices;
        for (int k = 0; k < 2; ++k) {
            GeneratedImage image;
            // The counter written gives each image a new SOP Instance UID and file name, so
            // repeated loads in one test make distinct objects.
            image.sopInstanceUID += "." + std::to_string(++written);
            image.instanceNumber = k + 1;
            for (int i = 0; i < 12; ++i)
                image.pixels.push_back(int16_t(uint16_t(c.stored[size_t(12 * k + i)])));
            image.extra = [c](DcmDataset& d) {
                d.putAndInsertUint16(DCM_PixelRepresentation, 0);
                d.putAndInsertString(DCM_RescaleSlope, c.slope);
                d.putAndInsertString(DCM_RescaleIntercept, c.intercept);
            };
            const std::string path = folder.File(std::to_string(written) + ".dcm");
            EXPECT_TRUE(image.Save(path));
            GXArray<IGXDcmObject*> objects;
            EXPECT_TRUE(center->LoadFile(path.c_str(), objects));
            EXPECT_EQ(objects.GetLength(), 1);
            // A failed load gives a null object, which FillVolumeVoxels leaves out.
            slices.push_back(SliceRef{objects.GetLength() > 0 ? objects.GetValue(0) : nullptr, 0});
        }
        return slices;
    }

    TestFolder folder;
    Center center{CreateDcmDataCenter()};
    int written = 0;
};

std::vector<int> Ramp(int first, int step)
{
    std::vector<int> values;
    for (int i = 0; i < 24; ++i)
        values.push_back(std::min(first + step * i, 65535));
    return values;
}

TEST_F(VolumeVoxelsTest, ModalityValuesKeepTheirOrderAndComeBackThroughTheScale)
{
    struct Expectation
    {
        Case c;
        double scale; // 1 keeps every whole value apart; 0: spread, values kept within half a step
        double offset;
    };
    // Stored 30000 to 59900 span 29900, within the 33790 steps from -1023 to 32767, so factor 1
    // with offset 31023 maps 30000 to -1023. The range 0 to 65535 is wider and has to be spread.
    const Expectation expectations[] = {
        {{"CT, unsigned with intercept -1024", Ramp(0, 200), "1", "-1024"}, 1, 0},
        {{"unsigned from 30000 to 60000", Ramp(30000, 1300), "1", "0"}, 1, 30000 + 1023},
        {{"unsigned up to 65535",
          {0,     1,     2, 100, 32766, 32767, 32768, 32769, 40000, 50000, 60000, 65534,
           65535, 65535, 0, 7,   8,     9,     10,    11,    12,    13,    14,    15},
          "1",
          "0"},
         0,
         0},
        {{"a non-integer slope, as on PET", Ramp(1, 2849), "0.25", "0"}, 0, 0},
        // Whole modality values are what counts, not a whole slope.
        {{"slope 0.5 over even values", Ramp(0, 400), "0.5", "-1024"}, 1, 0},
        {{"slope 0.1 over tens", Ramp(0, 1000), "0.1", "-1000"}, 1, 0},
        {{"whole values wider than 16 bits", Ramp(0, 2849), "3", "-5"}, 0, 0},
    };
    for (const Expectation& e : expectations) {
        SCOPED_TRACE(e.c.name);
        VolumeVoxels voxels;
        ASSERT_TRUE(FillVolumeVoxels(Load(e.c), 3, 4, voxels));
        EXPECT_EQ(voxels.decodedSlices, 2);
        const double slope = std::stod(e.c.slope), intercept = std::stod(e.c.intercept);
        double low = 1e300, high = -1e300;
        for (int stored : e.c.stored) {
            low = std::min(low, stored * slope + intercept);
            high = std::max(high, stored * slope + intercept);
        }
        const bool exact = e.scale == 1;
        if (exact) {
            EXPECT_EQ(voxels.scale.scale, 1.0);
            EXPECT_EQ(voxels.scale.offset, e.offset);
        } else {
            // The modality range over the voxels from -1023 to 32767.
            EXPECT_NEAR(voxels.scale.ModalityOf(-1023), low, 1e-6 * (high - low));
            EXPECT_NEAR(voxels.scale.ModalityOf(32767), high, 1e-6 * (high - low));
        }
        const double tolerance = exact ? 0 : voxels.scale.scale / 2;
        for (int i = 0; i < 24; ++i) {
            const int16_t voxel = voxels.slices[size_t(i / 12)][i % 12];
            EXPECT_NEAR(voxels.scale.ModalityOf(voxel), e.c.stored[size_t(i)] * slope + intercept, tolerance)
                << "value " << i;
            for (int j = 0; j < 24; ++j)
                if (e.c.stored[size_t(i)] < e.c.stored[size_t(j)]) {
                    const int16_t other = voxels.slices[size_t(j / 12)][j % 12];
                    EXPECT_LE(voxel, other) << "values " << i << " and " << j;
                    // Stored values more than two voxel steps apart must land on different voxels.
                    // For 0 to 65535 the factor is 65535 / 33790, about 1.94, so stored values
                    // over about 3.88 apart must differ.
                    if (exact ||
                        e.c.stored[size_t(j)] - e.c.stored[size_t(i)] > 2 * voxels.scale.scale / slope)
                        EXPECT_LT(voxel, other) << "values " << i << " and " << j;
                }
        }
    }
}

TEST_F(VolumeVoxelsTest, SlicesThatCannotBeReadAreLeftOutAndEndlessValuesRefused)
{
    const Case plain{"plain", Ramp(0, 1), "1", "0"};
    std::vector<SliceRef> slices = Load(plain);
    slices.push_back(SliceRef{nullptr, 0});          // no object
    slices.push_back(SliceRef{slices[0].object, 3}); // no such frame
    VolumeVoxels voxels;
    // Unreadable slices do not fail the fill; they are left out of decodedSlices and their voxels
    // stay 0.
    ASSERT_TRUE(FillVolumeVoxels(slices, 3, 4, voxels));
    EXPECT_EQ(voxels.decodedSlices, 2);
    ASSERT_EQ(voxels.slices.size(), 4u);
    for (int i = 0; i < 12; ++i) {
        // The second file's Ramp(0, 1) values 12 to 23 come through unchanged.
        EXPECT_EQ(voxels.slices[1][i], 12 + i);
        EXPECT_EQ(voxels.slices[2][i], 0);
    }
    // Another size: no slice is read.
    VolumeVoxels other;
    // Swapping the two sizes still succeeds but reads nothing, as no image has that shape.
    ASSERT_TRUE(FillVolumeVoxels(Load(plain), 4, 3, other));
    EXPECT_EQ(other.decodedSlices, 0);

    // A slope that takes the values beyond any number refuses the slices.
    const std::vector<int16_t> before = voxels.values;
    VolumeRefusal refusal = VolumeRefusal::None;
    // 60000 times 1e308 exceeds the largest double and becomes infinity, which is refused as
    // ValuesOutOfRange. The voxels filled above are reused to show they stay as they were.
    EXPECT_FALSE(FillVolumeVoxels(Load({"endless", Ramp(60000, 1), "1e308", "0"}), 3, 4, voxels, &refusal));
    EXPECT_EQ(refusal, VolumeRefusal::ValuesOutOfRange);
    EXPECT_EQ(voxels.values, before);
}

TEST_F(VolumeVoxelsTest, SlicesWrittenOnAGivenScaleAreClampedToIt)
{
    const std::vector<SliceRef> slices = Load({"CT", Ramp(0, 3000), "1", "-1024"});
    std::vector<int16_t> first(12), second(12);
    int16_t* targets[] = {first.data(), second.data()};
    // Voxel = HU - 1000.
    EXPECT_EQ(WriteSlicesOnScale(slices, 3, 4, VoxelScale{1, 1000}, targets), 2);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(first[size_t(i)], 3000 * i - 1024 - 1000);
    // Stored 34791 and above: HU - 1000 is above 16 bits.
    EXPECT_EQ(second[11], INT16_MAX);
}

} // namespace
