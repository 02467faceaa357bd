/*
 * Checks how GXImageObject turns bound pixel data into bitmaps: grey images through the DICOM
 * window, window resets, rebinding to another object, rebuilding after a state change, palettes,
 * colour images, resampling limits and the device-independent form. LoadedImage parses a test file
 * and then binds a frame of it. BitmapProbe lifts the protected bitmap steps into reach, so the
 * resampling rule can be checked on its own. Expected grey indexes are worked out from the stored
 * values, the rescale and the fixture's WindowOutput, then compared with the indexes ReadIndexes
 * takes back from the bitmap.
 */
#include "ImageFixtures.h"
#include "PixelRecords.h"

#include "DcmColors.h"
#include "IImageData.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Reaches the protected bitmap steps of an image object.
struct BitmapProbe : GXImageObject
{
    using GXImageObject::CreateGrayscaleBitmapFromRGB;
    using GXImageObject::GetOptimizedPixelData;
    using GXImageObject::GetPrimaryBitmap;
    using GXImageObject::GetPrimaryBitmap2;
};

// Keeps a parsed object and the image bound to it together; object is declared first, so it is
// built before image and destroyed after it, while image still holds its address.
struct LoadedImage
{
    GXDcmObject object;
    GXImageObject image;
    explicit LoadedImage(const char* file, unsigned long frame = 0)
    {
        // A failed parse is only recorded here, so binding still runs and the test's later checks
        // on the bitmap stop it.
        EXPECT_TRUE(object.ParseDcmFile(TestFile(file).c_str(), false)) << file;
        image.SetDcmObject(&object, frame);
    }
};

TEST(ImageObjectBitmap, GreyImagesFollowTheDicomWindowExactly)
{
    struct Case
    {
        const char* file;
        double centre, width;
    } cases[] = {{"CT_small.dcm", 40, 400}, {"CT_small.dcm", 1100, 700}, {"MR_small.dcm", 600, 800}};
    // Each case builds a fresh LoadedImage, so one case's window cannot carry over into the next.
    for (const Case& c : cases) {
        LoadedImage loaded(c.file);
        loaded.image.WW(c.centre, c.width);
        Gdiplus::Bitmap* bitmap = loaded.image.GetOriginBitmapData();
        ASSERT_TRUE(bitmap) << c.file;
        const short* stored = loaded.image.GetPixelData();
        ASSERT_TRUE(stored) << c.file;
        // One palette index per pixel is expected, with no padding, so index i lines up with
        // stored value i.
        const std::vector<uint8_t> indexes = ReadIndexes(*bitmap);
        ASSERT_EQ(indexes.size(), size_t(loaded.image.GetRows()) * loaded.image.GetColumns()) << c.file;
        const double slope = loaded.object.GetRescaleSlope(), intercept = loaded.object.GetRescaleIntercept();
        int mismatches = 0;
        for (size_t i = 0; i < indexes.size(); ++i) {
            // Stored values become modality values before windowing; for example a stored 1064
            // with slope 1 and intercept -1024 gives 40, the centre of the first window.
            const double expected = WindowOutput(stored[i] * slope + intercept, c.centre, c.width);
            // A pixel counts as wrong only when it is more than half a level from the exact value:
            // an expected 127.6 accepts 128 but not 127.
            mismatches += std::fabs(indexes[i] - expected) > 0.5;
        }
        EXPECT_EQ(mismatches, 0) << c.file << " window " << c.centre << "/" << c.width;
    }
}

TEST(ImageObjectBitmap, ResetTakesTheWindowOfTheDicomObject)
{
    LoadedImage loaded("MR_small.dcm");
    // Window Center 600, Window Width 1600.
    EXPECT_DOUBLE_EQ(loaded.image.GetImagePresentationState().windowCentre, 600);
    EXPECT_DOUBLE_EQ(loaded.image.GetImagePresentationState().windowWidth, 1600);
    // An arbitrary window is set first, so ResetWW has something to undo.
    loaded.image.WW(1, 2);
    loaded.image.ResetWW();
    EXPECT_DOUBLE_EQ(loaded.image.GetImagePresentationState().windowCentre, loaded.object.GetWindowCenter());
    EXPECT_DOUBLE_EQ(loaded.image.GetImagePresentationState().windowWidth, loaded.object.GetWindowWidth());
}

TEST(ImageObjectBitmap, ResetWithoutAStoredWindowGoesBackToTheWholeRange)
{
    LoadedImage loaded("CT_small.dcm"); // no Window Center / Width
    // Guards the premise: a file with a stored width would send the reset down the other path.
    ASSERT_FALSE(loaded.object.GetWindowWidth() > 0);
    const std::vector<uint8_t> start = ReadIndexes(*loaded.image.GetOriginBitmapData());
    loaded.image.WW(300, 2000);
    // Makes sure the window really changed the picture; otherwise coming back to start would prove
    // nothing.
    ASSERT_NE(ReadIndexes(*loaded.image.GetOriginBitmapData()), start);
    loaded.image.ResetWW();
    // With no stored window the reset stores width 0, and the bitmap returns to what it was before
    // any window was set.
    EXPECT_DOUBLE_EQ(loaded.image.GetImagePresentationState().windowWidth, 0);
    EXPECT_EQ(ReadIndexes(*loaded.image.GetOriginBitmapData()), start);
}

TEST(ImageObjectBitmap, RebindingShowsTheNewFrame)
{
    GXDcmObject ct, mr;
    ASSERT_TRUE(ct.ParseDcmFile(TestFile("CT_small.dcm").c_str(), false));
    ASSERT_TRUE(mr.ParseDcmFile(TestFile("MR_small.dcm").c_str(), false));
    GXImageObject image;
    image.SetDcmObject(&ct, 0);
    ASSERT_TRUE(image.GetOriginBitmapData());
    // 128 and 64 are the column counts of the two files, so the width shows which object the
    // bitmap was built from.
    EXPECT_EQ(image.GetOriginBitmapData()->GetWidth(), 128u);
    image.SetDcmObject(&mr, 0);
    ASSERT_TRUE(image.GetOriginBitmapData());
    EXPECT_EQ(image.GetOriginBitmapData()->GetWidth(), 64u);
    EXPECT_EQ(image.GetOriginalImagePixelData()->columns, 64);
}

TEST(ImageObjectBitmap, BitmapsAreMadeAgainAfterAChange)
{
    SyntheticImage synthetic(1, 4, DcmImageSigned16, Bytes16({0, 100, 200, 300}));
    GXImageObject& image = synthetic.image;
    image.WW(150, 300);
    const std::vector<uint8_t> first = ReadIndexes(*image.GetOriginBitmapData());
    // The same pointer twice: the bitmap is reused while the state is unchanged.
    EXPECT_EQ(image.GetOriginBitmapData(), image.GetOriginBitmapData()); // kept while nothing changes

    image.Inverse();
    const std::vector<uint8_t> inverted = ReadIndexes(*image.GetOriginBitmapData());
    image.Inverse();
    const std::vector<uint8_t> again = ReadIndexes(*image.GetOriginBitmapData());
    ASSERT_EQ(first.size(), 4u);
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(inverted[i], 255 - first[i]);
    EXPECT_EQ(again, first);

    image.WW(50, 1);
    // A width of 1 around 50 thresholds the values: 0 lies below and goes to 0, while 100, 200 and
    // 300 lie above and go to 255.
    EXPECT_EQ(ReadIndexes(*image.GetOriginBitmapData()), (std::vector<uint8_t>{0, 255, 255, 255}));
}

TEST(ImageObjectBitmap, PalettesColourGreyImages)
{
    SyntheticImage synthetic(1, 2, DcmImageSigned16, Bytes16({0, 100}));
    GXImageObject& image = synthetic.image;
    image.SetColorPalette(GXPaletteHotIron);
    std::vector<Gdiplus::ARGB> colours = ReadPalette(*image.GetOriginBitmapData());
    ASSERT_EQ(colours.size(), 256u);
    // Entry 200 of the drawn palette must be entry 200 of the HotIron table, made fully opaque.
    const ColorData hot = DcmColors::HotIron()[200];
    EXPECT_EQ(colours[200], Gdiplus::Color::MakeARGB(255, hot.red, hot.green, hot.blue));

    // An enumerator outside the built-in palettes names none: the grey ramp.
    image.SetColorPalette(GXColorPalette(7));
    colours = ReadPalette(*image.GetOriginBitmapData());
    ASSERT_EQ(colours.size(), 256u);
    EXPECT_EQ(colours[200], Gdiplus::Color::MakeARGB(255, 200, 200, 200));
}

TEST(ImageObjectBitmap, ColourImagesIgnoreWindowInversionAndPalette)
{
    // One row of two RGB pixels, three bytes each.
    SyntheticImage synthetic(1, 2, DcmImageRGB, {250, 20, 30, 0, 128, 255});
    GXImageObject& image = synthetic.image;
    // Window, inversion and palette are all set, yet both pixels must come out exactly as stored.
    image.WW(10, 5);
    image.Inverse();
    image.SetColorPalette("kyPET");
    Gdiplus::Bitmap* bitmap = image.GetOriginBitmapData();
    ASSERT_TRUE(bitmap);
    Gdiplus::Color pixel;
    ASSERT_EQ(bitmap->GetPixel(0, 0, &pixel), Gdiplus::Ok);
    EXPECT_EQ(pixel.GetValue(), Gdiplus::Color::MakeARGB(255, 250, 20, 30));
    ASSERT_EQ(bitmap->GetPixel(1, 0, &pixel), Gdiplus::Ok);
    EXPECT_EQ(pixel.GetValue(), Gdiplus::Color::MakeARGB(255, 0, 128, 255));
}

// The first argument, passed twice, is the size asked for and the third is the window. The cases
// show that the 512-column image is kept as it is for requests from 256 to 1024. Just outside that
// range, at 255 and 1025, it is resampled to exactly the width asked for.
TEST(ImageObjectBitmap, ResamplesOutsideHalfToTwiceTheImageWidth)
{
    GXDcmObject object;
    object.SetRows(512);
    object.SetColumns(512);
    BitmapProbe probe;
    probe.SetDcmObject(&object, 0);
    DcmImageInputData* original = probe.GetOriginalImagePixelData();
    *original = MakeRecord<uint8_t>(DcmImageGrey8, 512, 512, std::vector<uint8_t>(512 * 512, 7));

    struct Case
    {
        int width, window, columns;
    } cases[] = {{256, 256, 512},
                 {1024, 1024, 512},
                 {255, 255, 255},
                 {1025, 1025, 1025},
                 // Zoom 20 in a 512-pixel window: capped at twice the image width.
                 {10240, 512, 512},
                 {700, 700, 512}};
    for (const Case& c : cases) {
        DcmImageInputData* pixels = probe.GetOptimizedPixelData(c.width, c.width, c.window);
        ASSERT_TRUE(pixels) << c.width;
        EXPECT_EQ(pixels->columns, c.columns) << c.width;
        // Only a request that needs no resampling may hand back the original record itself.
        EXPECT_EQ(pixels == original, c.columns == 512) << c.width;
        // The bitmap built for the same request has the same number of columns as the pixel
        // record.
        Gdiplus::Bitmap* bitmap = probe.GetPrimaryBitmap2(c.width, c.width, c.window);
        ASSERT_TRUE(bitmap) << c.width;
        EXPECT_EQ(int(bitmap->GetWidth()), c.columns) << c.width;
    }
}

TEST(ImageObjectBitmap, HighZoomResamplesNoWiderThanTheWindow)
{
    Synthetic<BitmapProbe> small(100, 100, DcmImageGrey8, std::vector<uint8_t>(100 * 100, 3));
    BitmapProbe& probe = small.image;
    // A 100-column image asked for at 20000 in a 1000-pixel window is resampled to 1000 x 1000,
    // not 20000.
    const DcmImageInputData* pixels = probe.GetOptimizedPixelData(20000, 20000, 1000);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->columns, 1000);
    EXPECT_EQ(pixels->rows, 1000);
}

TEST(ImageObjectBitmap, DeviceIndependentFormFollowsTheState)
{
    Synthetic<BitmapProbe> synthetic(1, 2, DcmImageSigned16, Bytes16({0, 100}));
    BitmapProbe& probe = synthetic.image;
    probe.WW(50, 100);
    // The DIB form at 2 x 1 for the one-row, two-column image; 8 bits per pixel means one palette
    // index per pixel.
    GXBitmapParam* bitmap = probe.GetPrimaryBitmap(2, 1);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->info->bmiHeader.biBitCount, 8);
    // Byte 1 is the second pixel, value 100, at the top edge of the window centred on 50 with
    // width 100.
    const uint8_t before = static_cast<const uint8_t*>(bitmap->bits)[1];
    probe.Inverse();
    bitmap = probe.GetPrimaryBitmap(2, 1);
    ASSERT_TRUE(bitmap);
    // After Inverse the same request gives the mirrored index, so the DIB follows the new state.
    EXPECT_EQ(static_cast<const uint8_t*>(bitmap->bits)[1], 255 - before);
}

} // namespace
