#include "ExportReadBack.h"
#include "MPRTestVolume.h"

#include "view3d/mpr/MPRBuilder.h"

#include "GXDcmObject.h"
#include "GXImageObject.h"

#include <DcmImageInputData.h>
#include <Engine3D.h>
#include <GXDcmGetSet.h>
#include <GXDcmUtil.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

const int axial = 1, path = 4;
const int columns = 24, rows = 20, sliceCount = 6;
const int middleSlice = 2;

// Hounsfield units of a CT phantom: the top-left quadrant is soft tissue (40) in every
// slice; the other three hold air (-1000), fat (-100) and bone (700), turned by one
// place from slice to slice.
int HounsfieldAt(int i, int j, int k)
{
    const int quadrant = (i >= columns / 2 ? 1 : 0) + (j >= rows / 2 ? 2 : 0);
    if (quadrant == 0)
        return 40;
    const int tissues[3] = {-1000, -100, 700};
    return tissues[(quadrant - 1 + k) % 3];
}

// Stored values of a scanner that writes Rescale Intercept -1024, slope 1.
int StoredAt(int i, int j, int k)
{
    return HounsfieldAt(i, j, k) + 1024;
}

// The 8-bit bitmap indexes of an image object's own pixel record under its window.
std::vector<uint8_t> WindowedIndexes(GXImageObject& image)
{
    const DcmImageInputData* record = image.GetOriginalImagePixelData();
    const GXImagePresentationState& state = image.GetImagePresentationState();
    const int stride = (record->columns + 3) & ~3;
    std::vector<uint8_t> bits(size_t(stride) * record->rows);
    EXPECT_TRUE(GXDcmUtil::SetBitmapData8Bits(bits.data(), record, state.windowCentre, state.windowWidth,
                                              state.inverse, false));
    std::vector<uint8_t> indexes;
    for (int r = 0; r < record->rows; ++r)
        indexes.insert(indexes.end(), bits.begin() + size_t(r) * stride,
                       bits.begin() + size_t(r) * stride + record->columns);
    return indexes;
}

double ValueAt(GXImageObject& image, int column, int row)
{
    double value = NAN;
    EXPECT_TRUE(GXDcmUtil::GetImagePixelValue(image.GetOriginalImagePixelData(), column, row, value));
    return value;
}

// A CT series of six 24 x 20 slices 2.5 mm apart, as files a scanner would write (stored
// values, rescale, window 40/400), and the volume that the 3D control builds from them: its
// Hounsfield units as they are (scale 1, offset 0).
class CTSeries : public ::testing::Test
{
  protected:
    TestVolume volume{columns, rows, sliceCount, HounsfieldAt, {1.0f, 1.0f, 2.5f}};
    TestVolume storedValues{columns, rows, sliceCount, StoredAt, {1.0f, 1.0f, 2.5f}};
    std::vector<std::unique_ptr<GXDcmFile>> files;
    MPRBuilder builder;

    void SetUp() override
    {
        for (int k = 0; k < sliceCount; ++k) {
            files.push_back(std::make_unique<GXDcmFile>());
            GXDcmDataset& d = *files.back()->GetDataset();
            FillSourceHeader(*files.back());
            const std::string position = "-10\\20\\" + std::to_string(volume.At(2, k));
            ASSERT_TRUE(
                d.SetString(0x00080018, ("1.2.826.0.1.3680043.2.1143.78." + std::to_string(k)).c_str()));
            ASSERT_TRUE(d.SetString(0x00281050, "40") && d.SetString(0x00281051, "400"));
            ASSERT_TRUE(d.SetString(0x00281052, "-1024") && d.SetString(0x00281053, "1"));
            ASSERT_TRUE(d.SetString(0x00200032, position.c_str()) &&
                        d.SetString(0x00200037, "1\\0\\0\\0\\1\\0") && d.SetString(0x00280030, "1\\1"));
            GXDcmImagePixel pixel;
            pixel.rows = rows;
            pixel.columns = columns;
            pixel.pixels = storedValues.slices[k];
            ASSERT_TRUE(GXDcmGetSet::Set(&d, pixel, 0));
        }
        ASSERT_TRUE(builder.Init(volume.data, files[0].get()));
    }

    // The 2D image object of source slice k, as a series window shows it.
    struct SourceImage
    {
        GXDcmObject object;
        GXImageObject image;
    };
    std::unique_ptr<SourceImage> SourceSlice(int k)
    {
        auto source = std::make_unique<SourceImage>();
        source->object.SetDcmFile(files[k].get(), 0);
        source->image.SetDcmObject(&source->object, 0);
        return source;
    }

    // Plane pixels whose four nearest source voxels in slice k hold one value, so that
    // the resampled value is that value; calls judge(row, column, i, j) with the source
    // pixel under the plane pixel and returns how many were judged.
    template <class Judge> int ForEachUniformPixel(GXImageObjectEx* plane, int k, Judge judge)
    {
        KyImageParam g{};
        EXPECT_TRUE(plane->GetImageParam(g));
        int judged = 0;
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.cols; ++c) {
                double p[3], v[3];
                PixelPosition(g, r, c, p);
                volume.ToVoxel(p, v);
                if (std::fabs(v[2] - k) > 1e-6 || v[0] < 1.5 || v[0] > columns - 2.5 || v[1] < 1.5 ||
                    v[1] > rows - 2.5)
                    continue;
                const int i = int(std::floor(v[0])), j = int(std::floor(v[1]));
                const int value = StoredAt(i, j, k);
                if (StoredAt(i + 1, j, k) != value || StoredAt(i, j + 1, k) != value ||
                    StoredAt(i + 1, j + 1, k) != value)
                    continue;
                ++judged;
                judge(r, c, int(std::lround(v[0])), int(std::lround(v[1])));
            }
        return judged;
    }

    // The plane takes the volume's voxel scale as the rescale of its pixel record and its
    // DICOM object.
    static void ExpectVoxelRescale(GXImageObjectEx* plane, double intercept = 0.0, double slope = 1.0)
    {
        const DcmImageInputData* record = plane->GetOriginalImagePixelData();
        EXPECT_EQ(record->rescaleIntercept, intercept);
        EXPECT_EQ(record->rescaleSlope, slope);
        EXPECT_EQ(plane->GetDcmObject()->GetRescaleIntercept(), intercept);
        EXPECT_EQ(plane->GetDcmObject()->GetRescaleSlope(), slope);
    }
};

TEST_F(CTSeries, AxialPlaneThroughASliceIsWindowedAndReadOutAsThatSlicesImage)
{
    ASSERT_TRUE(builder.SetOrigin(float(volume.Middle(0)), float(volume.Middle(1)),
                                  float(volume.At(2, middleSlice)), false));
    GXImageObjectEx* plane = builder.GetPlane(axial);
    ExpectVoxelRescale(plane);
    // The planes start with the source's window, in Hounsfield units.
    EXPECT_EQ(plane->GetImagePresentationState().windowCentre, 40.0);
    EXPECT_EQ(plane->GetImagePresentationState().windowWidth, 400.0);

    std::unique_ptr<SourceImage> source = SourceSlice(middleSlice);
    plane->WW(40, 400);
    source->image.WW(40, 400);
    const std::vector<uint8_t> planeIndexes = WindowedIndexes(*plane);
    const std::vector<uint8_t> sourceIndexes = WindowedIndexes(source->image);
    // Soft tissue (40 HU) in the middle of a 40/400 window is mid-grey, not white.
    EXPECT_NEAR(sourceIndexes[0], 127.5, 1.0);
    int softTissue = 0;
    const int judged = ForEachUniformPixel(plane, middleSlice, [&](int r, int c, int i, int j) {
        EXPECT_EQ(planeIndexes[size_t(r) * plane->GetColumns() + c], sourceIndexes[size_t(j) * columns + i])
            << "plane pixel " << r << ", " << c;
        EXPECT_EQ(ValueAt(*plane, c, r), HounsfieldAt(i, j, middleSlice)) << "plane pixel " << r << ", " << c;
        EXPECT_EQ(ValueAt(source->image, i, j), HounsfieldAt(i, j, middleSlice));
        softTissue += HounsfieldAt(i, j, middleSlice) == 40;
    });
    EXPECT_GT(judged, 200);
    EXPECT_GT(softTissue, 50);
}

TEST_F(CTSeries, PathPlaneOnTheVoxelGridEqualsTheSourceImagePixelForPixel)
{
    // One planned axial slice of 16 mm whose top-left corner is voxel (3, 2) of the slice.
    builder.GetPath().push_back(V3SliceParam{
        {volume.At(0, 3), volume.At(1, 2), volume.At(2, middleSlice)}, {1, 0, 0}, {0, 1, 0}, 16.0});
    builder.SetPathRenderMode(MPRBuilder::PlainPlane);
    builder.RenderPath();
    GXImageObjectEx* plane = builder.GetPlane(path);
    ASSERT_EQ(plane->GetRows(), 16);
    ExpectVoxelRescale(plane);
    std::unique_ptr<SourceImage> source = SourceSlice(middleSlice);
    plane->WW(40, 400);
    source->image.WW(40, 400);
    const std::vector<uint8_t> planeIndexes = WindowedIndexes(*plane);
    const std::vector<uint8_t> sourceIndexes = WindowedIndexes(source->image);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            EXPECT_EQ(planeIndexes[size_t(r) * 16 + c], sourceIndexes[size_t(2 + r) * columns + 3 + c]);
            EXPECT_EQ(ValueAt(*plane, c, r), HounsfieldAt(3 + c, 2 + r, middleSlice));
        }
}

TEST_F(CTSeries, SlabsAndImagesPutIntoAPlaneKeepTheVoxelScale)
{
    Engine3D slabEngine;
    std::mutex slabLock;
    ASSERT_TRUE(slabEngine.InitData(volume.data));
    builder.SetSlabEngine(&slabEngine, &slabLock);
    ASSERT_TRUE(builder.SetOrigin(float(volume.Middle(0)), float(volume.Middle(1)),
                                  float(volume.At(2, middleSlice)), false));
    GXImageObjectEx* plane = builder.GetPlane(axial);
    // A 5 mm maximum slab: soft tissue stays 40 HU wherever the slab reaches.
    builder.SetSlabThickness(axial, 5.0f);
    builder.SetRenderMode(axial, MPRBuilder::MaximumSlab);
    ExpectVoxelRescale(plane);
    const int judged = ForEachUniformPixel(plane, middleSlice, [&](int r, int c, int i, int j) {
        if (HounsfieldAt(i, j, middleSlice) == 40 && i < columns / 2 - 2 && j < rows / 2 - 2) {
            EXPECT_EQ(ValueAt(*plane, c, r), 40.0) << "plane pixel " << r << ", " << c;
        }
    });
    EXPECT_GT(judged, 0);
    builder.SetSlabEngine(nullptr, nullptr);

    // An image of a 4D phase, put in by playback: its voxels are Hounsfield units too.
    std::vector<int16_t> pixels(12, 40);
    V3ImageData image{};
    image.count = 12;
    image.pixels = pixels.data();
    image.rows = 3;
    image.cols = 4;
    KyImageParam geometry{};
    ASSERT_TRUE(plane->GetImageParam(geometry));
    image.param = geometry;
    image.param.rows = 3;
    image.param.cols = 4;
    builder.CopyImageToPlane(plane, image);
    ASSERT_EQ(plane->GetRows(), 3);
    ExpectVoxelRescale(plane);
    EXPECT_EQ(ValueAt(*plane, 2, 1), 40.0);
}

TEST_F(CTSeries, ExportedPlanesCarryTheRescaleAndTheSameHounsfieldUnits)
{
    std::vector<GXDcmFile*> exported;
    ASSERT_TRUE(builder.ExportSeries(axial, exported, 2.5f));
    std::vector<std::unique_ptr<GXDcmFile>> owned(exported.begin(), exported.end());
    ASSERT_FALSE(owned.empty());
    for (int n = 0; n < int(owned.size()); ++n) {
        SCOPED_TRACE(n);
        std::unique_ptr<GXDcmFile> file = WriteAndReadBack(*owned[n], n);
        std::string intercept, slope;
        EXPECT_TRUE(file->GetDataset()->GetString(0x00281052, intercept));
        EXPECT_TRUE(file->GetDataset()->GetString(0x00281053, slope));
        EXPECT_EQ(intercept, "0");
        EXPECT_EQ(slope, "1");

        // The file read back as a 2D image, and the axial plane moved to where it lies.
        GXDcmObject object;
        object.SetDcmFile(file.get(), 0);
        GXImageObject image;
        image.SetDcmObject(&object, 0);
        EXPECT_EQ(object.GetRescaleIntercept(), 0.0);
        const double* position = object.GetImagePositionPatient();
        ASSERT_TRUE(
            builder.SetOrigin(float(volume.Middle(0)), float(volume.Middle(1)), float(position[2]), false));
        GXImageObjectEx* plane = builder.GetPlane(axial);
        ASSERT_EQ(image.GetRows(), plane->GetRows());
        ASSERT_EQ(image.GetColumns(), plane->GetColumns());
        for (int r = 0; r < plane->GetRows(); ++r)
            for (int c = 0; c < plane->GetColumns(); ++c)
                ASSERT_EQ(ValueAt(image, c, r), ValueAt(*plane, c, r)) << r << ", " << c;
        // Soft tissue, whatever slices the plane falls between: 40 HU.
        EXPECT_EQ(ValueAt(image, 3, 3), 40.0);
    }
}

TEST_F(CTSeries, PlanesOfAVolumeOnAnotherScaleReadOutTheSameHounsfieldUnits)
{
    // Voxels of half the Hounsfield units above -1024: modality = voxel x 2 - 1024.
    const auto half = [](int i, int j, int k) { return (HounsfieldAt(i, j, k) + 1024) / 2; };
    TestVolume halved{columns, rows, sliceCount, half, {1.0f, 1.0f, 2.5f}};
    ASSERT_TRUE(builder.Init(halved.data, files[0].get(), VoxelScale{2.0, -1024.0}));
    ASSERT_TRUE(builder.SetOrigin(float(volume.Middle(0)), float(volume.Middle(1)),
                                  float(volume.At(2, middleSlice)), false));
    GXImageObjectEx* plane = builder.GetPlane(axial);
    ExpectVoxelRescale(plane, -1024.0, 2.0);
    std::unique_ptr<SourceImage> source = SourceSlice(middleSlice);
    plane->WW(40, 400);
    source->image.WW(40, 400);
    const std::vector<uint8_t> planeIndexes = WindowedIndexes(*plane);
    const std::vector<uint8_t> sourceIndexes = WindowedIndexes(source->image);
    const int judged = ForEachUniformPixel(plane, middleSlice, [&](int r, int c, int i, int j) {
        EXPECT_EQ(planeIndexes[size_t(r) * plane->GetColumns() + c], sourceIndexes[size_t(j) * columns + i]);
        EXPECT_EQ(ValueAt(*plane, c, r), HounsfieldAt(i, j, middleSlice)) << "plane pixel " << r << ", " << c;
    });
    EXPECT_GT(judged, 200);
}

} // namespace
