// A volume whose voxels hold modality values on a scale other than 1: palettes, shifts and
// projections stay in modality units.
#include "VRTestScene.h"

#include <GXDcmUtil.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Modality = voxel x 2 - 1024: the cube (voxel 1000) is 976 HU, the air (-1000) -3024.
const VoxelScale halved{2.0, -1024.0};

// The default and Bone palettes' CT values in Hounsfield units.
const int boneValues[] = {145, 264, 336, 1448};

int16_t HalvedVoxel(double hounsfield)
{
    return int16_t(std::nearbyint((hounsfield + 1024) / 2));
}

class VRScale : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_NE(window.Create(nullptr, 0, 0, 66, 66), nullptr);
        ASSERT_TRUE(builder.Build(volume.data, nullptr, halved));
        builder.GetImage()->hostWindow = &window;
    }

    // The CT values the engine holds.
    std::vector<int> EngineValues() { return EnginePaletteValues(builder); }

    CubeVolume volume;
    RenderWindow window;
    VREvents events;
    VRBuilder builder;
};

TEST_F(VRScale, PalettesInHounsfieldUnitsReachTheEngineAsVoxelValues)
{
    // The engine's default palette, in Hounsfield units, was converted by the build.
    std::vector<int> expected;
    for (int value : boneValues)
        expected.push_back(HalvedVoxel(value));
    EXPECT_EQ(EngineValues(), expected);

    V3PalettePoint points[] = {{-100, 0xFF0000, 0.0f}, {900, 0xFFFFFF, 1.0f}};
    const V3Palette palette{true, 1.0f, 0.0f, 0.0f, 1.0f, 2, points, false};
    ASSERT_TRUE(builder.SetPalette(palette));
    EXPECT_EQ(EngineValues(), (std::vector<int>{HalvedVoxel(-100), HalvedVoxel(900)}));
    EXPECT_EQ(points[0].ctValue, -100) << "the caller's palette stays as it was";
    V3Palette back{};
    ASSERT_TRUE(builder.GetPalette(back));
    ASSERT_EQ(back.count, 2);
    EXPECT_EQ(back.points[0].ctValue, -100);
    EXPECT_EQ(back.points[1].ctValue, 900);
    if (back.owned)
        delete[] back.points;

    // Shifts of one Hounsfield unit add up to whole voxels.
    builder.ShiftPalette(1);
    EXPECT_EQ(EngineValues(), (std::vector<int>{HalvedVoxel(-100), HalvedVoxel(900)}));
    builder.ShiftPalette(1);
    EXPECT_EQ(EngineValues(), (std::vector<int>{HalvedVoxel(-100) + 1, HalvedVoxel(900) + 1}));
    builder.ShiftPalette(-6);
    EXPECT_EQ(EngineValues(), (std::vector<int>{HalvedVoxel(-100) - 2, HalvedVoxel(900) - 2}));
}

TEST_F(VRScale, ProjectionsReadOutModalityValues)
{
    builder.SetImagingMode(VRBuilder::MaximumProjection);
    builder.Render();
    const DcmImageInputData* record = builder.GetImage()->GetOriginalImagePixelData();
    ASSERT_EQ(record->kind, DcmImageSigned16);
    EXPECT_EQ(record->rescaleSlope, 2.0);
    EXPECT_EQ(record->rescaleIntercept, -1024.0);
    std::vector<double> values;
    for (int r = 0; r < record->rows; ++r)
        for (int c = 0; c < record->columns; ++c) {
            double value = 0;
            ASSERT_TRUE(GXDcmUtil::GetImagePixelValue(record, c, r, value));
            values.push_back(value);
        }
    // The cube at its brightest, and rays through air only.
    EXPECT_EQ(*std::max_element(values.begin(), values.end()), 976.0);
    EXPECT_GT(std::count(values.begin(), values.end(), -3024.0), 0);
}

} // namespace
