#include "GeneratedImage.h"
#include "TestFolder.h"

#include <GXDcmObject.h>
#include <IImageData.h>

#include <DcmImageInputData.h>
#include <GXDcmFile.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Where a test file holds a frame value: in the frame's per-frame functional group, in the
// shared functional group, at the top level.
enum Level { PerFrame = 1, Shared = 2, Top = 3 };

// The numbers written at a level for a frame: 10 x level (+ frame in the per-frame groups),
// then a quarter more for each further value.
double Written(Level level, int frame, int index)
{
    return 10 * level + (level == PerFrame ? frame : 0) + 0.25 * index;
}

// Orientations must be two unit vectors at right angles: a different pair per level and
// frame, with exact decimal values.
double WrittenOrientation(Level level, int frame, int index)
{
    static const double pairs[4][2] = {{0.6, 0.8}, {0.8, 0.6}, {0.28, 0.96}, {0.96, 0.28}};
    const double* p = pairs[level == PerFrame ? frame : int(level)];
    const double values[6] = {p[0], p[1], 0, -p[1], p[0], 0};
    return values[index];
}

using WrittenValue = double (*)(Level level, int frame, int index);

std::string WrittenText(WrittenValue written, Level level, int frame, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? "\\" : "") + std::to_string(written(level, frame, i));
    return text;
}

// One frame value: its element, the functional group sequence that holds it, and how the
// DICOM object gives it stored (for its own frame) and frame by frame.
struct FrameValue
{
    const char* name;
    DcmTagKey sequence;
    DcmTagKey tag;
    int count;
    std::function<std::vector<double>(GXDcmObject&)> stored;
    std::function<std::vector<double>(GXDcmObject&, int frame)> perFrame;
    WrittenValue written = Written;
    bool geometry = false; // absent everywhere: no value at all (else the value stays 0)
};

std::vector<double> WindowOf(IImageData* data, int frame, bool centre)
{
    double c = 0, w = 0;
    EXPECT_TRUE(data && data->GetWindow(c, w, frame));
    return {centre ? c : w};
}

// No geometry value gives no values.
std::vector<double> Values(const double* values, int count)
{
    return values ? std::vector<double>(values, values + count) : std::vector<double>();
}

const FrameValue frameValues[] = {
    {"pixel spacing", DCM_PixelMeasuresSequence, DCM_PixelSpacing, 2,
     [](GXDcmObject& o) { return Values(o.GetPixelSpacing(), 2); },
     [](GXDcmObject& o, int f) {
         double v[2] = {};
         return o.GetPixelSpacing(v, f) ? Values(v, 2) : std::vector<double>();
     },
     Written, true},
    {"image position", DCM_PlanePositionSequence, DCM_ImagePositionPatient, 3,
     [](GXDcmObject& o) { return Values(o.GetImagePositionPatient(), 3); },
     [](GXDcmObject& o, int f) {
         double v[3] = {};
         return o.GetImagePositionPatient(v, f) ? Values(v, 3) : std::vector<double>();
     },
     Written, true},
    {"image orientation", DCM_PlaneOrientationSequence, DCM_ImageOrientationPatient, 6,
     [](GXDcmObject& o) { return Values(o.GetImageOrientationPatient(), 6); },
     [](GXDcmObject& o, int f) {
         double v[6] = {};
         return o.GetImageOrientationPatient(v, f) ? Values(v, 6) : std::vector<double>();
     },
     WrittenOrientation, true},
    {"window centre", DCM_FrameVOILUTSequence, DCM_WindowCenter, 1,
     [](GXDcmObject& o) { return std::vector<double>{o.GetWindowCenter()}; },
     [](GXDcmObject& o, int f) { return WindowOf(o.GetImageData(), f, true); }},
    {"window width", DCM_FrameVOILUTSequence, DCM_WindowWidth, 1,
     [](GXDcmObject& o) { return std::vector<double>{o.GetWindowWidth()}; },
     [](GXDcmObject& o, int f) { return WindowOf(o.GetImageData(), f, false); }},
    // Frame by frame the rescale comes with the DICOM library's pixel record of the frame.
    {"rescale intercept", DCM_PixelValueTransformationSequence, DCM_RescaleIntercept, 1,
     [](GXDcmObject& o) { return std::vector<double>{o.GetRescaleIntercept()}; },
     [](GXDcmObject& o, int f) {
         DcmImageInputData record;
         EXPECT_TRUE(o.GetImagePixelData(&record, f, false));
         const double intercept = record.rescaleIntercept;
         record.Release();
         return std::vector<double>{intercept};
     }},
};

// A two-frame image with every frame value written at the given levels.
GeneratedImage ImageWithValuesAt(const std::vector<Level>& levels)
{
    GeneratedImage image;
    image.frames = 2;
    image.FillPixels();
    image.extra = [levels](DcmDataset& d) {
        DcmItem* frames[2] = {AppendItem(d, DCM_PerFrameFunctionalGroupsSequence),
                              AppendItem(d, DCM_PerFrameFunctionalGroupsSequence)};
        DcmItem* shared = AppendItem(d, DCM_SharedFunctionalGroupsSequence);
        for (const FrameValue& value : frameValues)
            for (Level level : levels) {
                for (int f = 0; f < (level == PerFrame ? 2 : 1); ++f) {
                    DcmItem* holder = level == Top ? &d : level == Shared ? shared : frames[f];
                    DcmItem* item = nullptr;
                    if (level != Top)
                        holder = holder->findAndGetSequenceItem(value.sequence, item, 0).good() && item
                                     ? item
                                     : AppendItem(*holder, value.sequence);
                    holder->putAndInsertString(value.tag,
                                               WrittenText(value.written, level, f, value.count).c_str());
                }
            }
    };
    return image;
}

} // namespace

// Each value of a frame comes from the frame's own functional group, else from the shared
// functional group, else from the top level; the DICOM object's stored values (for the
// frame it stands for), its frame-wise values and the DICOM library's pixel record agree.
TEST(FrameValues, PerFrameGroupThenSharedGroupThenTopLevel)
{
    const struct
    {
        std::vector<Level> writtenAt;
        int expectedLevel; // 0: nowhere: no geometry, the other values stay 0
    } layouts[] = {
        {{PerFrame, Shared, Top}, PerFrame},
        {{Shared, Top}, Shared},
        {{Top}, Top},
        {{PerFrame, Top}, PerFrame},
        {{PerFrame}, PerFrame},
        {{Shared}, Shared},
        {{}, 0},
    };
    for (const auto& layout : layouts) {
        TestFolder folder;
        const std::string path = folder.File("enhanced.dcm");
        ASSERT_TRUE(ImageWithValuesAt(layout.writtenAt).Save(path));
        for (int frame = 0; frame < 2; ++frame) {
            GXDcmFile file;
            ASSERT_TRUE(file.LoadFile(path.c_str(), false));
            GXDcmObject object;
            object.SetDcmFile(&file, frame);
            for (const FrameValue& value : frameValues) {
                SCOPED_TRACE(std::string(value.name) + ", expected level " +
                             std::to_string(layout.expectedLevel) + ", frame " + std::to_string(frame));
                std::vector<double> expected(value.geometry ? 0 : value.count, 0.0);
                if (layout.expectedLevel != 0) {
                    expected.resize(value.count);
                    for (int i = 0; i < value.count; ++i)
                        expected[i] = value.written(Level(layout.expectedLevel), frame, i);
                }
                EXPECT_EQ(value.stored(object), expected);
                EXPECT_EQ(value.perFrame(object, frame), expected);
            }
        }
    }
}

// pydicom's liver segmentation (liver_1frame.dcm), as dcmdump shows it:
//   (5200,9229) SharedFunctionalGroupsSequence
//     (0020,9116) PlaneOrientationSequence > (0020,0037)
//         [1.000000e+00\0.000000e+00\0.000000e+00\0.000000e+00\1.000000e+00\0.000000e+00]
//     (0028,9110) PixelMeasuresSequence > (0028,0030) [8.105470e-01\8.105470e-01]
//   (5200,9230) PerFrameFunctionalGroupsSequence, three items, each
//     (0020,9113) PlanePositionSequence > (0020,0032) [-2.352000e+02\-2.268000e+02\-1.286900e+02]
//                                                     ...\-1.276900e+02], ...\-1.266900e+02]
// and no Number of Frames (0028,0008) nor top-level geometry.
TEST(FrameValues, GeometryOfARealMultiFrameObjectFromItsFunctionalGroups)
{
    const std::string path = std::string(ORVA_TEST_DATA) + "/test_files/liver_1frame.dcm";
    const double positionZ[3] = {-128.69, -127.69, -126.69};

    // As stored the object is one frame of a plain image: its functional groups are not read.
    {
        GXDcmFile file;
        ASSERT_TRUE(file.LoadFile(path.c_str(), false));
        GXDcmObject object;
        object.SetDcmFile(&file, 0);
        double spacing[2] = {-1, -1};
        EXPECT_FALSE(object.GetPixelSpacing(spacing, 0)) << "no spacing at the top level";
        EXPECT_EQ(spacing[0], -1.0);
        EXPECT_EQ(object.GetPixelSpacing(), nullptr);
    }

    // With its three frames counted (and pixels for each), every frame has the shared spacing
    // and orientation and its own position, stored and frame by frame alike.
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        GXDcmFile file;
        ASSERT_TRUE(file.LoadFile(path.c_str(), false));
        ASSERT_TRUE(file.GetDataset()->SetString(0x00280008, "3"));
        const unsigned char* pixels = nullptr;
        unsigned long length = 0;
        ASSERT_TRUE(file.GetDataset()->GetUint8Array(0x7FE00010, pixels, length));
        std::vector<unsigned char> threeFrames;
        for (int copy = 0; copy < 3; ++copy)
            threeFrames.insert(threeFrames.end(), pixels, pixels + length);
        ASSERT_TRUE(file.GetDataset()->SetUint8Array(0x7FE00010, threeFrames.data(), 3 * length));
        GXDcmObject object, frame0;
        object.SetDcmFile(&file, frame);
        frame0.SetDcmFile(&file, 0);
        double spacing[2] = {}, orientation[6] = {}, position[3] = {};
        ASSERT_TRUE(frame0.GetPixelSpacing(spacing, frame));
        ASSERT_TRUE(frame0.GetImageOrientationPatient(orientation, frame));
        ASSERT_TRUE(frame0.GetImagePositionPatient(position, frame));
        const double expectedOrientation[6] = {1, 0, 0, 0, 1, 0};
        for (int i = 0; i < 2; ++i) {
            EXPECT_DOUBLE_EQ(spacing[i], 0.810547);
            EXPECT_DOUBLE_EQ(object.GetPixelSpacing()[i], 0.810547);
        }
        for (int i = 0; i < 6; ++i) {
            EXPECT_DOUBLE_EQ(orientation[i], expectedOrientation[i]);
            EXPECT_DOUBLE_EQ(object.GetImageOrientationPatient()[i], expectedOrientation[i]);
        }
        const double expectedPosition[3] = {-235.2, -226.8, positionZ[frame]};
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(position[i], expectedPosition[i]);
            EXPECT_DOUBLE_EQ(object.GetImagePositionPatient()[i], expectedPosition[i]);
        }
    }
}
