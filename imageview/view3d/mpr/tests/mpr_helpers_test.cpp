/*
 * Tests the free helpers behind the MPR builder: reorienting a slice plane's row and column,
 * normalising a vector, copying a source header and writing a voxel scale as the rescale. Each
 * test builds its own input. The header tests start from FillSourceHeader and check the result by
 * reading tags back from the target dataset.
 */
#include "MPRTestVolume.h"

#include "view3d/common/SyntheticImage.h"
#include "view3d/mpr/MPRBuilder.h"

#include "GXDcmObject.h"
#include "GXGraphicData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(NormalizeSlicePlane, TurnsRowTowardsPlusXAndColumnTowardsTheBackOrTheFeet)
{
    // Each case gives the row and column going in and the row and column expected back.
    const struct
    {
        double row[3], column[3];
        double wantRow[3], wantColumn[3];
    } cases[] = {
        // Column more along x than row: exchanged, then the row turned to +x.
        {{0, 1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        // Column along +z (towards the head): turned to the feet.
        {{1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, -1}},
        // Column along -y (towards the front): turned to the back.
        {{-1, 0, 0}, {0, -0.8, 0.6}, {1, 0, 0}, {0, 0.8, -0.6}},
        // A tie of y and z: z decides.
        {{1, 0, 0}, {0, 0.6, 0.6}, {1, 0, 0}, {0, -0.6, -0.6}},
    };
    for (const auto& c : cases) {
        GXSlicesParam in{};
        for (int a = 0; a < 3; ++a) {
            // Start becomes (10, 20, 30) and the stack direction becomes (0, 0, 1), so any
            // exchange or sign turn applied to them would show in the checks below.
            in.start[a] = 10.0 * (a + 1);
            in.axis[a] = c.row[a];
            in.planeNormal[a] = c.column[a];
            in.stackDirection[a] = a == 2;
        }
        in.fov = 120;
        in.thickness = 2.5;
        in.spacing = 4.0;
        in.count = 7;
        GXSlicesParam out{};
        // EXPECT_EQ compares the vectors exactly, so the helper may only exchange and negate
        // components and must not recompute them.
        NormalizeSlicePlane(in, out);
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(out.axis[a], c.wantRow[a]);
            EXPECT_EQ(out.planeNormal[a], c.wantColumn[a]);
            EXPECT_EQ(out.start[a], in.start[a]);
            EXPECT_EQ(out.stackDirection[a], in.stackDirection[a]);
        }
        EXPECT_EQ(out.fov, 120);
        EXPECT_EQ(out.thickness, 2.5);
        EXPECT_EQ(out.spacing, 4.0);
        EXPECT_EQ(out.count, 7);
    }
}

TEST(NormalizeWithEpsilon, DividesByTheLengthAndKeepsAZeroVector)
{
    double v[3] = {3, 0, 4};
    NormalizeWithEpsilon(v);
    // The length gets 1e-6 added before the division: |(3, 0, 4)| = 5, so x becomes 3 / 5.000001
    // rather than 0.6.
    EXPECT_NEAR(v[0], 3 / (5 + 1e-6), 1e-15);
    EXPECT_NEAR(v[2], 4 / (5 + 1e-6), 1e-15);
    // With length 0 the divisor is 1e-6 alone, so a zero vector stays zero instead of becoming
    // NaN.
    double zero[3] = {0, 0, 0};
    NormalizeWithEpsilon(zero);
    EXPECT_EQ(zero[0], 0.0);
}

TEST(CopyHeader, CopiesPatientStudyEquipmentAndWindowOnly)
{
    GXDcmFile source, target;
    FillSourceHeader(source);
    source.GetDataset()->SetString(0x00281050, "40\\300"); // two windows: the first is copied
    // A null source or a null target makes the copy fail.
    EXPECT_FALSE(MPRBuilder::CopyHeader(nullptr, &target));
    EXPECT_FALSE(MPRBuilder::CopyHeader(&source, nullptr));
    ASSERT_TRUE(MPRBuilder::CopyHeader(&source, &target));
    GXDcmDataset& d = *target.GetDataset();
    const struct
    {
        unsigned long tag;
        const char* value;
    } copied[] = {{0x00080005, "ISO_IR 100"},
                  {0x00100010, "Phantom^Gradient"},
                  {0x0020000D, "1.2.826.0.1.3680043.2.1143.77.1"},
                  {0x00101010, "042Y"},
                  {0x00100040, "O"},
                  {0x00100020, "PID-42"},
                  {0x00080080, "Test Hospital"},
                  {0x00080070, "Test Maker"},
                  {0x00080060, "CT"},
                  {0x00281051, "1400"},
                  {0x00281050, "40"}};
    for (const auto& c : copied) {
        std::string value;
        EXPECT_TRUE(d.GetString(c.tag, value, 0)) << std::hex << c.tag;
        EXPECT_EQ(value, c.value);
    }
    std::string second;
    // Only the first of the two window centres reaches the target, so index 1 is absent.
    EXPECT_FALSE(d.GetString(0x00281050, second, 1));
    // Tags outside patient, study, equipment and window, such as the series and instance UIDs,
    // must stay absent.
    for (unsigned long notCopied : {0x0020000EUL, 0x00080018UL, 0x00180050UL})
        EXPECT_FALSE(d.TagExists(notCopied)) << std::hex << notCopied;
}

TEST(WriteVoxelScale, WritesTheScaleAndOffsetAsTheRescale)
{
    // A null target is refused.
    EXPECT_FALSE(WriteVoxelScale(nullptr, VoxelScale{}));
    GXDcmFile target;
    FillSourceHeader(target);
    // The scale becomes the slope and the offset becomes the intercept: {0.25, -1024} gives slope
    // "0.25" and intercept "-1024".
    ASSERT_TRUE(WriteVoxelScale(&target, VoxelScale{0.25, -1024}));
    std::string intercept, slope;
    EXPECT_TRUE(target.GetDataset()->GetString(0x00281052, intercept));
    EXPECT_TRUE(target.GetDataset()->GetString(0x00281053, slope));
    EXPECT_EQ(intercept, "-1024");
    EXPECT_EQ(slope, "0.25");
    // Reading the values back through GXDcmObject shows that the strings written parse as the same
    // numbers.
    GXDcmObject object;
    object.SetDcmFile(&target, 0);
    EXPECT_EQ(object.GetRescaleIntercept(), -1024.0);
    EXPECT_EQ(object.GetRescaleSlope(), 0.25);
}

} // namespace
