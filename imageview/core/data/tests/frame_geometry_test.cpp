/*
 * Checks that image orientation, image position and pixel spacing read as absent when their text
 * is missing, short, non-finite or out of range. Orientation also reads as absent when its two
 * direction vectors are not of unit length or not at right angles. Each row of geometryTexts sets
 * one element's text, while the other two elements keep usable values, so a result can be traced
 * to the element under test. Stored and FrameWise route a tag to the object's stored getter and
 * its frame-wise getter, and both must agree with the row's usable flag. The same rule is checked
 * for a plain image, for one frame's own group in an enhanced image, and for the setters.
 */
#include "GeneratedImage.h"
#include "TestFolder.h"

#include <GXDcmObject.h>

#include <GXDcmFile.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One geometry element with a text for it; null leaves the element out.
struct GeometryText
{
    const char* name;
    DcmTagKey tag;
    // The text written for tag; null removes the element.
    const char* text;
    // Whether the object is expected to read the text as a value.
    bool usable;
};

// Traced from the rows, a 0.0009 error in length or angle passes and a 0.002 error fails. A
// position coordinate of 99999 passes and 200000 fails, and a spacing of 1000 passes while 2000
// fails.
const GeometryText geometryTexts[] = {
    {"axial orientation", DCM_ImageOrientationPatient, "1\\0\\0\\0\\1\\0", true},
    {"oblique orientation", DCM_ImageOrientationPatient, "0.7071068\\0.7071068\\0\\0\\0\\-1", true},
    {"orientation 0.0009 off unit length", DCM_ImageOrientationPatient, "1.0009\\0\\0\\0\\1\\0", true},
    {"orientation 0.0009 off a right angle", DCM_ImageOrientationPatient, "1\\0\\0\\0.0009\\1\\0", true},
    {"no orientation", DCM_ImageOrientationPatient, nullptr, false},
    {"orientation of five values", DCM_ImageOrientationPatient, "1\\0\\0\\0\\1", false},
    {"orientation NaN", DCM_ImageOrientationPatient, "NaN\\0\\0\\0\\1\\0", false},
    {"orientation Inf", DCM_ImageOrientationPatient, "1\\0\\0\\0\\Inf\\0", false},
    {"orientation 1e308", DCM_ImageOrientationPatient, "1e308\\0\\0\\0\\1\\0", false},
    {"orientation 1e-30", DCM_ImageOrientationPatient, "1e-30\\0\\0\\0\\1e-30\\0", false},
    {"orientation of zeros", DCM_ImageOrientationPatient, "0\\0\\0\\0\\0\\0", false},
    {"orientation 0.002 off unit length", DCM_ImageOrientationPatient, "1.002\\0\\0\\0\\1\\0", false},
    {"orientation 0.002 off a right angle", DCM_ImageOrientationPatient, "1\\0\\0\\0.002\\0.999998\\0",
     false},
    {"rows and columns along one line", DCM_ImageOrientationPatient, "1\\0\\0\\1\\0\\0", false},
    {"position", DCM_ImagePositionPatient, "-120.5\\0\\99999", true},
    {"no position", DCM_ImagePositionPatient, nullptr, false},
    {"position of two values", DCM_ImagePositionPatient, "1\\2", false},
    {"position NaN", DCM_ImagePositionPatient, "1\\NaN\\3", false},
    {"position -Inf", DCM_ImagePositionPatient, "1\\2\\-Inf", false},
    {"position 1e308", DCM_ImagePositionPatient, "1e308\\0\\0", false},
    {"position 200 m away", DCM_ImagePositionPatient, "0\\0\\200000", false},
    {"spacing", DCM_PixelSpacing, "0.5\\0.8", true},
    {"spacing 0.0001 and 1000 mm", DCM_PixelSpacing, "0.0001\\1000", true},
    {"no spacing", DCM_PixelSpacing, nullptr, false},
    {"spacing of one value", DCM_PixelSpacing, "0.5", false},
    {"spacing NaN", DCM_PixelSpacing, "NaN\\0.5", false},
    {"spacing Inf", DCM_PixelSpacing, "0.5\\Inf", false},
    {"spacing 0", DCM_PixelSpacing, "0\\0.5", false},
    {"spacing negative", DCM_PixelSpacing, "0.5\\-0.5", false},
    {"spacing 1e-30", DCM_PixelSpacing, "1e-30\\1e-30", false},
    {"spacing 1e308", DCM_PixelSpacing, "1e308\\1e308", false},
    {"spacing 2000 mm", DCM_PixelSpacing, "2000\\2000", false},
};

// The usable orientation every case starts from: rows along x and columns along y.
const char* axialOrientation = "1\\0\\0\\0\\1\\0";

// The stored getter and the frame-wise getter of one element.
const double* Stored(GXDcmObject& object, const DcmTagKey& tag)
{
    if (tag == DCM_ImageOrientationPatient)
        return object.GetImageOrientationPatient();
    if (tag == DCM_ImagePositionPatient)
        return object.GetImagePositionPatient();
    // Any other tag is taken to be Pixel Spacing.
    return object.GetPixelSpacing();
}

bool FrameWise(GXDcmObject& object, const DcmTagKey& tag, int frame)
{
    // Six slots cover the longest element, orientation.
    double values[6] = {};
    if (tag == DCM_ImageOrientationPatient)
        return object.GetImageOrientationPatient(values, frame);
    if (tag == DCM_ImagePositionPatient)
        return object.GetImagePositionPatient(values, frame);
    return object.GetPixelSpacing(values, frame);
}

// Usable geometry for all three elements, then the case's text for its own.
void PutGeometry(DcmItem& item, const GeometryText& g)
{
    // The usable values are written first, so the case's text then replaces the one for its own
    // element.
    item.putAndInsertString(DCM_ImageOrientationPatient, axialOrientation);
    item.putAndInsertString(DCM_ImagePositionPatient, "1\\2\\3");
    item.putAndInsertString(DCM_PixelSpacing, "0.5\\0.5");
    // With null text the element is removed, and the element that remove hands back is deleted.
    if (g.text)
        item.putAndInsertString(g.tag, g.text);
    else
        delete item.remove(g.tag);
}

TEST(FrameGeometry, MissingOrSenselessGeometryIsNoGeometry)
{
    for (const GeometryText& g : geometryTexts) {
        SCOPED_TRACE(g.name);
        TestFolder folder;
        GeneratedImage image;
        image.FillPixels();
        image.extra = [&g](DcmDataset& d) { PutGeometry(d, g); };
        const std::string path = folder.File("plain.dcm");
        ASSERT_TRUE(image.Save(path));
        GXDcmFile file;
        ASSERT_TRUE(file.LoadFile(path.c_str(), false));
        GXDcmObject object;
        object.SetDcmFile(&file, 0);
        // Usable text gives a non-null stored pointer and a true frame-wise result; anything else
        // gives null and false.
        EXPECT_EQ(Stored(object, g.tag) != nullptr, g.usable);
        EXPECT_EQ(FrameWise(object, g.tag, 0), g.usable);
        // The other two elements are not affected.
        for (const DcmTagKey& other :
             {DCM_ImageOrientationPatient, DCM_ImagePositionPatient, DCM_PixelSpacing})
            if (other != g.tag) {
                EXPECT_NE(Stored(object, other), nullptr);
                EXPECT_TRUE(FrameWise(object, other, 0));
            }
    }
}

// In an enhanced image the case's text stands in frame 1's own functional group; the shared
// group holds usable values, which frames 0 and 2 take.
TEST(FrameGeometry, SenselessGeometryInAFramesOwnGroupIsNoGeometryForThatFrame)
{
    for (const GeometryText& g : geometryTexts) {
        if (!g.text)
            continue; // a frame without its own value takes the shared one
        SCOPED_TRACE(g.name);
        TestFolder folder;
        GeneratedImage image;
        image.frames = 3;
        image.FillPixels();
        image.extra = [&g](DcmDataset& d) {
            DcmItem* shared = AppendItem(d, DCM_SharedFunctionalGroupsSequence);
            AppendItem(*shared, DCM_PixelMeasuresSequence)->putAndInsertString(DCM_PixelSpacing, "0.5\\0.5");
            AppendItem(*shared, DCM_PlaneOrientationSequence)
                ->putAndInsertString(DCM_ImageOrientationPatient, axialOrientation);
            AppendItem(*shared, DCM_PlanePositionSequence)
                ->putAndInsertString(DCM_ImagePositionPatient, "1\\2\\3");
            // This picks the functional group sequence that holds the element, matching the shared
            // layout above.
            const DcmTagKey sequence = g.tag == DCM_PixelSpacing           ? DCM_PixelMeasuresSequence
                                       : g.tag == DCM_ImagePositionPatient ? DCM_PlanePositionSequence
                                                                           : DCM_PlaneOrientationSequence;
            for (int f = 0; f < 3; ++f) {
                DcmItem* group = AppendItem(d, DCM_PerFrameFunctionalGroupsSequence);
                // Only frame 1's group gets the case's element. Frames 0 and 2 get empty per-frame
                // items and fall back to the shared values.
                if (f == 1)
                    AppendItem(*group, sequence)->putAndInsertString(g.tag, g.text);
            }
        };
        const std::string path = folder.File("enhanced.dcm");
        ASSERT_TRUE(image.Save(path));
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(frame);
            // A new file and object are made for each frame, bound to that frame.
            GXDcmFile file;
            ASSERT_TRUE(file.LoadFile(path.c_str(), false));
            GXDcmObject object;
            object.SetDcmFile(&file, frame);
            // Frame 1 follows the row's flag, while frames 0 and 2 always have the usable shared
            // values.
            const bool usable = frame != 1 || g.usable;
            EXPECT_EQ(Stored(object, g.tag) != nullptr, usable);
            EXPECT_EQ(FrameWise(object, g.tag, frame), usable);
        }
    }
}

TEST(FrameGeometry, SettersKeepTheValuesAndTellWhetherTheyAreUsable)
{
    GXDcmObject object;
    EXPECT_EQ(object.GetImageOrientationPatient(), nullptr) << "a new object has no geometry";
    EXPECT_EQ(object.GetImagePositionPatient(), nullptr);
    EXPECT_EQ(object.GetPixelSpacing(), nullptr);
    double orientation[6] = {0, 1, 0, 0, 0, -1}, position[3] = {1, 2, 3}, spacing[2] = {0.7, 0.8};
    object.SetImageOrientationPatient(orientation);
    object.SetImagePositionPatient(position);
    object.SetPixelSpacing(spacing);
    ASSERT_NE(object.GetImageOrientationPatient(), nullptr);
    EXPECT_EQ(object.GetImageOrientationPatient()[5], -1);
    ASSERT_NE(object.GetImagePositionPatient(), nullptr);
    EXPECT_EQ(object.GetImagePositionPatient()[2], 3);
    ASSERT_NE(object.GetPixelSpacing(), nullptr);
    EXPECT_EQ(object.GetPixelSpacing()[1], 0.8);
    // All-zero orientation and spacing, and a position 1e308 from the origin, fail the same checks
    // as text read from a file.
    double zeros[6] = {}, huge[3] = {0, 0, 1e308};
    object.SetImageOrientationPatient(zeros);
    object.SetImagePositionPatient(huge);
    object.SetPixelSpacing(zeros);
    // Setting an unusable value clears the earlier usable one rather than keeping it.
    EXPECT_EQ(object.GetImageOrientationPatient(), nullptr);
    EXPECT_EQ(object.GetImagePositionPatient(), nullptr);
    EXPECT_EQ(object.GetPixelSpacing(), nullptr);
}

} // namespace
