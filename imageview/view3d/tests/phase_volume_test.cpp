/*
 * Tests that PhaseVolume builds a volume from a loaded DICOM series, backed by a file in a phase
 * folder under PROGRAMDATA that is named after the series UID. The fixture points PROGRAMDATA at a
 * folder of each test's own. LoadSeries writes generated objects with known voxels, positions and
 * spacing and loads them into the data center. ExpectSlices then checks the mapped slices value by
 * value against Voxel. The cases cover slice order by position, rescaled values, file naming from
 * odd UIDs, stale files, a missing PROGRAMDATA, and series the code must refuse.
 */
#include "view3d/phases/PhaseVolume.h"

#include "core/data/tests/GeneratedImage.h"
#include "core/data/tests/LoaderFixture.h"
#include "core/data/tests/TestFolder.h"

#include <IGXDcmDataCenter.h>
#include <IGXDcmSeries.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Voxel value of one phase object, by Instance Number (from 1), row and column.
int16_t Voxel(int instance, int row, int column)
{
    // Worked example: instance 2, row 1, column 3 gives -900 + 600 + 17 + 3 = -280. Row steps of
    // 17 exceed the 6 columns and instance steps of 300 exceed a whole slice's spread, so no two
    // voxels of a series share a value.
    return int16_t(-900 + 300 * instance + 17 * row + column);
}

// The defaults describe five 4-by-6 objects under one series UID.
struct PhaseSeries
{
    std::string uid = "1.2.826.0.1.3680043.9.7433.4.1";
    int count = 5;
    uint16_t rows = 4;
    uint16_t columns = 6;
    bool positionsReversed = false; // the highest Instance Number lies lowest
    int oddRowsInstance = 0; // an object with oddRows rows more, when not 0
    int oddRows = 0;
    // With intercept -1024 the lowest voxel, -600, is stored as 424, so every stored value stays
    // non-negative, as an unsigned store needs.
    int intercept = 0; // not 0: stored unsigned as Voxel - intercept, with that Rescale Intercept
};

// Each test gets its DICOM files and a PROGRAMDATA folder of its own; PROGRAMDATA is
// given back afterwards.
class PhaseVolumeTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The call returns 0 when the variable is unset, and the needed size, at least MAX_PATH,
        // when the buffer is too small. So only a value that fits counts as saved.
        DWORD length = GetEnvironmentVariableA("PROGRAMDATA", savedProgramData, MAX_PATH);
        hadProgramData = length > 0 && length < MAX_PATH;
        programData = folder.File("programdata");
        fs::create_directories(programData);
        SetEnvironmentVariableA("PROGRAMDATA", programData.c_str());
    }
    void TearDown() override
    {
        // Passing nullptr deletes the variable, which restores an unset PROGRAMDATA.
        SetEnvironmentVariableA("PROGRAMDATA", hadProgramData ? savedProgramData : nullptr);
    }

    // The subfolder of the test's PROGRAMDATA where the tests expect PhaseVolume's files to
    // appear.
    std::string PhaseFolder() const { return programData + "\\OrvaViewer"; }

    // Writes the objects in reverse Instance Number order, 2.5 mm apart along z from
    // (10, 20, 30) (upwards with the Instance Number unless reversed), and loads them; gives
    // the series.
    IGXDcmSeries* LoadSeries(const PhaseSeries& phase)
    {
        // Objects are written from the highest Instance Number down, so the load order differs
        // from the instance order.
        for (int instance = phase.count; instance >= 1; --instance) {
            GeneratedImage image;
            image.seriesInstanceUID = phase.uid;
            // The running counter gives every object written by the fixture its own SOP Instance
            // UID and file name.
            image.sopInstanceUID = "1.2.826.0.1.3680043.9.7433.4.2." + std::to_string(++written);
            image.instanceNumber = instance;
            // Only the object numbered oddRowsInstance gets oddRows extra rows, and oddRows may be
            // negative.
            image.rows = uint16_t(phase.rows + (instance == phase.oddRowsInstance ? phase.oddRows : 0));
            image.columns = phase.columns;
            for (int r = 0; r < image.rows; ++r)
                for (int c = 0; c < image.columns; ++c)
                    image.pixels.push_back(int16_t(Voxel(instance, r, c) - phase.intercept));
            // Example with count 5: unreversed, instance 1 has step 0 and lies at z 30. Reversed,
            // instance 5 has step 0 at z 30 and instance 1 has step 4 at z 40.
            const int step = phase.positionsReversed ? phase.count - instance : instance - 1;
            const std::string z = std::to_string(30 + 2.5 * step);
            const int intercept = phase.intercept;
            // z and intercept are captured by value, so the callback keeps no reference to locals
            // of this loop pass.
            image.extra = [z, intercept](DcmDataset& d) {
                if (intercept != 0) {
                    // Pixel Representation 0 marks the stored values as unsigned. Adding the
                    // Rescale Intercept to a stored value gives back Voxel.
                    d.putAndInsertUint16(DCM_PixelRepresentation, 0);
                    d.putAndInsertString(DCM_RescaleIntercept, std::to_string(intercept).c_str());
                }
                // Pixel Spacing lists the spacing between rows (0.5) and then between columns
                // (0.75). That is why the test expects spacing[0], along a row, to be 0.75 and
                // spacing[1] to be 0.5.
                d.putAndInsertString(DCM_PixelSpacing, "0.5\\0.75");
                d.putAndInsertString(DCM_ImagePositionPatient, ("10\\20\\" + z).c_str());
                // Rows run along +x and columns along +y, so the slice normal is +z. This matches
                // the identity orientation the tests expect.
                d.putAndInsertString(DCM_ImageOrientationPatient, "1\\0\\0\\0\\1\\0");
            };
            const std::string path = folder.File("f" + std::to_string(written) + ".dcm");
            EXPECT_TRUE(image.Save(path));
            GXArray<IGXDcmObject*> objects;
            EXPECT_TRUE(center->LoadFile(path.c_str(), objects));
        }
        // This is null when the data center holds no series of that UID, which each test asserts
        // against.
        return center->FindSeries(phase.uid.c_str());
    }

    std::vector<std::string> FilesInPhaseFolder() const
    {
        std::vector<std::string> names;
        std::error_code ignored;
        // With the error_code overload, a phase folder that was never made gives an empty list
        // instead of throwing.
        for (const fs::directory_entry& entry : fs::directory_iterator(PhaseFolder(), ignored))
            names.push_back(entry.path().filename().string());
        return names;
    }

    TestFolder folder;
    std::string programData;
    char savedProgramData[MAX_PATH] = {};
    bool hadProgramData = false;
    Center center{CreateDcmDataCenter()};
    int written = 0;
};

// Slices from the lowest position up, each checked value by value against Voxel less offset.
void ExpectSlices(const V3VolumeData& volume, const PhaseSeries& phase, int offset = 0)
{
    // slices holds one pointer per slice, ordered from the lowest position.
    ASSERT_NE(volume.slices, nullptr);
    const size_t sliceValues = size_t(phase.rows) * phase.columns;
    for (int k = 0; k < phase.count; ++k) {
        // The slices must be contiguous: for 4-by-6 slices, slice 2 starts 48 values after slice
        // 0.
        EXPECT_EQ(volume.slices[k], volume.slices[0] + k * sliceValues)
            << "slice " << k << " lies back to back";
        for (int r = 0; r < phase.rows; ++r)
            for (int c = 0; c < phase.columns; ++c)
                ASSERT_EQ(volume.slices[k][r * phase.columns + c],
                          Voxel(phase.positionsReversed ? phase.count - k : k + 1, r, c) - offset)
                    << "slice " << k << " row " << r << " column " << c;
    }
}

unsigned long long FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return ~0ull;
    // Joins the high and low 32-bit halves of the size.
    return (unsigned long long)data.nFileSizeHigh << 32 | data.nFileSizeLow;
}

TEST_F(PhaseVolumeTest, MapsTheSeriesSliceAfterSliceIntoAFileThatGoesWithThePhase)
{
    PhaseSeries phase;
    IGXDcmSeries* series = LoadSeries(phase);
    ASSERT_NE(series, nullptr);
    // The file is named after the series UID with ".data" appended.
    const std::string expectedPath = PhaseFolder() + "\\1.2.826.0.1.3680043.9.7433.4.1.data";
    {
        PhaseVolume volume(series);
        volume.MapSeriesVolume();
        const V3VolumeData& v = volume.Volume();
        EXPECT_EQ(volume.Path(), expectedPath);
        // 5 slices × 4 rows × 6 columns × 2 bytes = 240 bytes.
        EXPECT_EQ(FileSize(expectedPath), 5u * 4 * 6 * 2);
        EXPECT_EQ(v.dimX, 6);
        EXPECT_EQ(v.dimY, 4);
        EXPECT_EQ(v.dimZ, 5);
        EXPECT_FLOAT_EQ(v.spacing[0], 0.75f);
        EXPECT_FLOAT_EQ(v.spacing[1], 0.5f);
        EXPECT_FLOAT_EQ(v.spacing[2], 2.5f);
        const float origin[3] = {10, 20, 30};
        const float orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(v.origin[i], origin[i]);
        for (int i = 0; i < 9; ++i)
            EXPECT_FLOAT_EQ(v.orientation[i], orientation[i]);
        ExpectSlices(v, phase);
    }
    EXPECT_TRUE(FilesInPhaseFolder().empty());
}

TEST_F(PhaseVolumeTest, SlicesFollowThePositionsNotTheInstanceNumbers)
{
    PhaseSeries phase;
    phase.positionsReversed = true;
    IGXDcmSeries* series = LoadSeries(phase);
    ASSERT_NE(series, nullptr);
    PhaseVolume volume(series);
    volume.MapSeriesVolume();
    const V3VolumeData& v = volume.Volume();
    // The origin is the lowest position, z 30, which here belongs to instance 5.
    EXPECT_FLOAT_EQ(v.origin[2], 30.0f);
    EXPECT_FLOAT_EQ(v.orientation[8], 1.0f);
    EXPECT_FLOAT_EQ(v.spacing[2], 2.5f);
    ExpectSlices(v, phase);
}

TEST_F(PhaseVolumeTest, HoldsTheModalityValuesOnTheMainVolumesScale)
{
    // Stored unsigned with intercept -1024: the voxels are the Hounsfield units Voxel gives.
    PhaseSeries phase;
    phase.intercept = -1024;
    IGXDcmSeries* series = LoadSeries(phase);
    ASSERT_NE(series, nullptr);
    PhaseVolume volume(series);
    volume.MapSeriesVolume();
    ExpectSlices(volume.Volume(), phase);
    // On a main volume of modality = voxel + 100.
    volume.MapSeriesVolume(VoxelScale{1.0, 100.0});
    ExpectSlices(volume.Volume(), phase, 100);
}

TEST_F(PhaseVolumeTest, FileNameKeepsOnlyUIDCharacters)
{
    struct Case
    {
        const char* uid;
        const char* name;
    };
    // Dots and digits are kept, and letters and path or shell characters each become one
    // underscore. An empty or null UID leaves just ".data".
    const Case cases[] = {
        {"1.2.840.10008.5", "1.2.840.10008.5.data"},
        {"1.2\\..\\..\\x", "1.2_.._..__.data"},
        {"C:/Windows/x", "____________.data"},
        {"1.2:3*4?5\"<>|", "1.2_3_4_5____.data"},
        {"", ".data"},
        {nullptr, ".data"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PhaseVolume::FileNameForUID(c.uid), c.name) << (c.uid ? c.uid : "null");
}

TEST_F(PhaseVolumeTest, SeriesUIDWithPathCharactersStaysInThePhaseFolder)
{
    PhaseSeries phase;
    // The expected name ".._1_2_3.data" keeps the dots and replaces the colon, slash and asterisk.
    phase.uid = "..:1/2*3";
    IGXDcmSeries* series = LoadSeries(phase);
    ASSERT_NE(series, nullptr);
    PhaseVolume volume(series);
    volume.MapSeriesVolume();
    ExpectSlices(volume.Volume(), phase);
    EXPECT_EQ(volume.Path(), PhaseFolder() + "\\.._1_2_3.data");
    // Exactly one file, of the sanitized name, is expected in the phase folder.
    EXPECT_EQ(FilesInPhaseFolder(), std::vector<std::string>{".._1_2_3.data"});
}

TEST_F(PhaseVolumeTest, AStaleFileOfTheSameNameIsMadeAnew)
{
    PhaseSeries phase;
    IGXDcmSeries* series = LoadSeries(phase);
    ASSERT_NE(series, nullptr);
    fs::create_directories(PhaseFolder());
    const std::string path = PhaseFolder() + "\\" + phase.uid + ".data";
    // The 1000-byte stale file is larger than the 240 bytes expected, so the size check shows that
    // it was rewritten rather than reused.
    std::ofstream(path, std::ios::binary) << std::string(1000, '\x7f');

    PhaseVolume volume(series);
    volume.MapSeriesVolume();
    EXPECT_EQ(FileSize(path), 5u * 4 * 6 * 2);
    ExpectSlices(volume.Volume(), phase);

    volume.MapSeriesVolume(); // again: the held file is replaced, not added to
    EXPECT_EQ(FileSize(path), 5u * 4 * 6 * 2);
    ExpectSlices(volume.Volume(), phase);
}

TEST_F(PhaseVolumeTest, WithoutProgramDataThePhaseLivesInMemoryOnly)
{
    // PROGRAMDATA is unset after SetUp, and TearDown puts back the saved value.
    SetEnvironmentVariableA("PROGRAMDATA", nullptr);
    PhaseSeries phase;
    IGXDcmSeries* series = LoadSeries(phase);
    ASSERT_NE(series, nullptr);
    PhaseVolume volume(series);
    volume.MapSeriesVolume();
    EXPECT_TRUE(volume.Path().empty());
    ExpectSlices(volume.Volume(), phase);
}

struct UnusableCase
{
    const char* name;
    int count;
    int oddRowsInstance;
    int oddRows;
};

class UnusablePhase : public PhaseVolumeTest, public ::testing::WithParamInterface<UnusableCase>
{
};

TEST_P(UnusablePhase, GivesNoSlicesAndLeavesNoFile)
{
    PhaseSeries phase;
    phase.count = GetParam().count;
    phase.oddRowsInstance = GetParam().oddRowsInstance;
    phase.oddRows = GetParam().oddRows;
    IGXDcmSeries* series = LoadSeries(phase);
    ASSERT_NE(series, nullptr);
    PhaseVolume volume(series);
    volume.MapSeriesVolume();
    EXPECT_EQ(volume.Volume().slices, nullptr);
    EXPECT_TRUE(volume.Path().empty());
    EXPECT_TRUE(FilesInPhaseFolder().empty());
}

// The test expects no volume from one or three objects, or from four objects whose row counts
// differ: the last taller by one row, or the second shorter by one.
INSTANTIATE_TEST_SUITE_P(Cases, UnusablePhase,
                         ::testing::Values(UnusableCase{"OneObject", 1, 0, 0},
                                           UnusableCase{"ThreeObjects", 3, 0, 0},
                                           UnusableCase{"LastObjectTaller", 4, 4, 1},
                                           UnusableCase{"MiddleObjectShorter", 4, 2, -1}),
                         [](const ::testing::TestParamInfo<UnusableCase>& info) { return info.param.name; });

// A plain test without the fixture, so PROGRAMDATA is left as it is.
TEST(PhaseVolume, NoSeriesGivesNoSlices)
{
    PhaseVolume volume(nullptr);
    volume.MapSeriesVolume();
    EXPECT_EQ(volume.Volume().slices, nullptr);
}

} // namespace
