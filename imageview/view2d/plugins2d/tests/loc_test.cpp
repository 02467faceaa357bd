/*
 * Checks that the location-line plug-in draws the cut of a source image's plane across a shown
 * sagittal image, and only when the two images share a study and a frame of reference. PlaneImage
 * writes a generated 64 x 64 file with a chosen orientation, position, study and optional frame,
 * loads it and then removes it. LocTest shows one sagittal target in a 130 x 130 window with a
 * GXPluginLoc added. Each test sets a source, paints, and counts line-coloured pixels in bands of
 * rows. A last test checks that AngleBetween folds angles to acute degrees.
 */
#include "PluginFixtures.h"

#include "view2d/plugins2d/GXPluginLoc.h"

#include "core/data/tests/GeneratedImage.h"

#include <dcmtk/dcmdata/dcdeftag.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

// A 64 x 64 plane of 1 mm pixels written to a file and loaded.
struct PlaneImage
{
    // Null when saving failed.
    std::unique_ptr<FileImage> file;

    PlaneImage(const char* name, const char* orientation, const char* position, const char* study,
               const char* frame = nullptr)
    {
        GeneratedImage generated;
        generated.studyInstanceUID = study;
        generated.rows = 64;
        generated.columns = 64;
        generated.pixels.assign(64 * 64, 100);
        // Captures the strings' pointers by value and runs inside Save, while the caller's strings
        // still exist.
        generated.extra = [=](DcmDataset& d) {
            d.putAndInsertString(DCM_ImageOrientationPatient, orientation);
            d.putAndInsertString(DCM_ImagePositionPatient, position);
            d.putAndInsertString(DCM_PixelSpacing, "1\\1");
            // A null frame leaves the tag out, as the noFrame case needs.
            if (frame)
                d.putAndInsertString(DCM_FrameOfReferenceUID, frame);
        };
        const auto folder = std::filesystem::temp_directory_path() / "plugins2d-tests";
        std::filesystem::create_directories(folder);
        const std::string path = (folder / (std::string(name) + ".dcm")).string();
        if (generated.Save(path))
            file = std::make_unique<FileImage>(path);
        // The error_code overload keeps a failed removal from throwing; the file is removed
        // whether or not saving succeeded.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    // Null when the file was not saved or did not load.
    GXImageObject* image() { return file && file->loaded ? &file->image : nullptr; }
};

const char* const study = "1.2.826.0.1.3680043.9.7433.5";
// Position (-32, -32, 10) with axial orientation: a plane at z = 10.
const char* const axialAt10 = "-32\\-32\\10";
const char* const axial = "1\\0\\0\\0\\1\\0";
// Rows run to the back, columns to the feet; row r lies at z = 32 - r.
const char* const sagittal = "0\\1\\0\\0\\0\\-1";
// The first row starts at x = 0, z = 32, and each 1 mm row goes one down in z.
const char* const sagittalAt0 = "0\\-32\\32";

bool IsLine(uint32_t rgb)
{
    // High red and green with low blue.
    return ((rgb >> 16) & 0xFF) > 120 && ((rgb >> 8) & 0xFF) > 100 && (rgb & 0xFF) < 60;
}

// Count of line-coloured pixels in window rows from top to bottom of a capture.
int LinePixels(const Capture& capture, int top, int bottom)
{
    // Counts over rows [top, bottom) across the whole width.
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < capture.width; ++x)
            count += IsLine(capture.At(x, y));
    }
    return count;
}

class LocTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_NE(target.image(), nullptr);
        shown.Show(target.image());
    }

    // Sources that share study and frame "1.2.3" match this target.
    PlaneImage target{"sagittal", sagittal, sagittalAt0, study, "1.2.3"};
    ShownWindow shown{130, 130};
    GXPluginLoc* loc = shown.Add(new GXPluginLoc);
};

TEST_F(LocTest, AnAxialSourceCutsASagittalImageAtItsHeight)
{
    PlaneImage source("axial", axial, axialAt10, study, "1.2.3");
    ASSERT_NE(source.image(), nullptr);
    EXPECT_TRUE(shown.window.SetLocationLine(source.image()));
    // z = 10 is row 22: window row 1 + 2 x 22 and the pixel's half.
    const Capture capture = shown.Paint();
    const int lineY = 1 + 2 * 22 + 1;
    // More than 100 line pixels within two rows of the line.
    EXPECT_GT(LinePixels(capture, lineY - 2, lineY + 2), 100);
    // None more than five rows away.
    EXPECT_EQ(LinePixels(capture, 0, lineY - 5) + LinePixels(capture, lineY + 5, 130), 0);

    // A disabled plug-in, and then a null source, both draw nothing.
    loc->SetEnable(false);
    EXPECT_EQ(LinePixels(shown.Paint(), 0, 130), 0);
    loc->SetEnable(true);
    loc->SetLocation(nullptr);
    EXPECT_EQ(LinePixels(shown.Paint(), 0, 130), 0);
}

TEST_F(LocTest, NoLineForParallelPlanesOtherStudiesOrFrames)
{
    // A sagittal plane at x = 5 never meets the target plane at x = 0.
    PlaneImage parallel("parallel", sagittal, "5\\-32\\32", study, "1.2.3");
    PlaneImage otherStudy("study", axial, axialAt10, "1.2.826.0.1.3680043.9.7433.6", "1.2.3");
    PlaneImage otherFrame("frame", axial, axialAt10, study, "1.2.4");
    for (PlaneImage* source : {&parallel, &otherStudy, &otherFrame}) {
        ASSERT_NE(source->image(), nullptr);
        loc->SetLocation(source->image());
        EXPECT_EQ(LinePixels(shown.Paint(), 0, 130), 0);
    }
    // A source without a frame of reference still matches.
    PlaneImage noFrame("noframe", axial, axialAt10, study);
    loc->SetLocation(noFrame.image());
    // Rows 40 to 51 hold the line's row 46.
    EXPECT_GT(LinePixels(shown.Paint(), 40, 52), 100);
    loc->SetLocation(nullptr);
}

TEST(LocAngle, AcuteAnglesInDegrees)
{
    const struct
    {
        GXPoint3F a, b;
        float degrees;
    } cases[] = {{{0, 0, 1}, {0, 0, 1}, 0.0f},
                 {{0, 0, 1}, {1, 0, 0}, 90.0f},
                 {{0, 0, 1}, {0, 0, -2}, 0.0f},
                 {{1, 0, 0}, {1, 1, 0}, 45.0f},
                 {{1, 0, 0}, {-1, 1, 0}, 45.0f},
                 {{0, 0, 1}, {std::sin(0.2f), 0, std::cos(0.2f)}, 0.2f * 180.0f / 3.14159265f}};
    // Opposite vectors give 0, and (-1, 1, 0) against (1, 0, 0) gives 45, not 135; vector lengths
    // do not matter. The last case is 0.2 rad, about 11.46 degrees.
    for (const auto& c : cases)
        EXPECT_NEAR(GXPluginLoc::AngleBetween(c.a, c.b), c.degrees, 1e-3f);
}

} // namespace
