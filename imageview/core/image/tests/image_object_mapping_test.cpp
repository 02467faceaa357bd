/*
 * Checks the coordinate mappings of GXImageObject: image to window rectangle and back, the fit of
 * non-square pixels, and refusal without columns, rows or area. It also covers patient-space
 * corners and image parameters taken from the DICOM geometry, projection of patient points onto
 * the image plane, image-to-bitmap coordinates under a turn, and drawing into the plane of another
 * raster. Round trips under zoom, turn and pan show that the two directions of the render mapping
 * undo each other.
 */
#include "ImageFixtures.h"

#include <gtest/gtest.h>

namespace {

// A 256 x 256 image fitted to a 512 x 512 rectangle spans 2 window pixels per image pixel, so
// image point 128 lands at 256.
TEST(ImageObjectMapping, ImageCentreLandsOnTheRectangleCentre)
{
    SyntheticImage synthetic(256, 256, DcmImageGrey8, std::vector<uint8_t>(256 * 256));
    GXImageObject& image = synthetic.image;
    const GXRectF rect{0, 0, 512, 512};
    GXPointF out;
    // Image point (0, 0) is the image's top-left corner and lands on the rectangle's corner.
    ASSERT_TRUE(image.ImageToRenderRectCoords(rect, GXPointF{0, 0}, out));
    EXPECT_FLOAT_EQ(out.x, 0);
    EXPECT_FLOAT_EQ(out.y, 0);
    ASSERT_TRUE(image.ImageToRenderRectCoords(rect, GXPointF{128, 128}, out));
    EXPECT_FLOAT_EQ(out.x, 256);
    EXPECT_FLOAT_EQ(out.y, 256);

    // Mapped there and back, in both forms.
    image.Zoom(1.7f);
    image.Rotate(true);
    image.Pan(0.1f, 0.3f);
    // The array overloads take x and then y as two doubles.
    const double in[2] = {31.5, 200.25};
    double window[2], back[2];
    ASSERT_TRUE(image.ImageToRenderRectCoords(rect, in, window));
    ASSERT_TRUE(image.RenderRectToImageCoords(rect, window, back));
    EXPECT_NEAR(back[0], in[0], 1e-3);
    EXPECT_NEAR(back[1], in[1], 1e-3);
}

TEST(ImageObjectMapping, NonSquarePixelsFitTheRectangleAsTheStretchedPicture)
{
    // A 100 x 100 image in a 400 x 300 rectangle. Rows 0.5 mm apart and columns 1 mm: a
    // picture 100 mm wide and 50 mm high, fitted to the width as 400 x 200 from y = 50, 4
    // window pixels per mm both ways. Rows 1 mm apart and columns 0.5 mm: 50 mm wide and
    // 100 mm high, fitted to the height as 150 x 300 from x = 125, 3 pixels per mm.
    const struct
    {
        double rowSpacing, columnSpacing;
        GXPointF corners[4];
        double pixelsPerMm;
    } cases[] = {
        {0.5, 1.0, {{0, 50}, {400, 50}, {0, 250}, {400, 250}}, 4.0},
        {1.0, 0.5, {{125, 0}, {275, 0}, {125, 300}, {275, 300}}, 3.0},
    };
    // Corner order is top-left, top-right, bottom-left, bottom-right, matching the expected
    // corners of each case.
    const GXPointF imageCorners[4] = {{0, 0}, {100, 0}, {0, 100}, {100, 100}};
    const GXRectF rect{0, 0, 400, 300};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.rowSpacing << " mm between rows, " << c.columnSpacing << " mm between columns");
        SyntheticImage synthetic(100, 100, DcmImageGrey8, std::vector<uint8_t>(100 * 100), c.rowSpacing,
                                 c.columnSpacing);
        GXImageObject& image = synthetic.image;
        for (int i = 0; i < 4; ++i) {
            GXPointF window;
            ASSERT_TRUE(image.ImageToRenderRectCoords(rect, imageCorners[i], window));
            EXPECT_NEAR(window.x, c.corners[i].x, 1e-3) << "corner " << i;
            EXPECT_NEAR(window.y, c.corners[i].y, 1e-3) << "corner " << i;
        }
        // 60 window pixels across and down from the centre measure 60 / pixels per mm.
        GXPointF centre, across, down;
        // (200, 150) is the centre of the 400 x 300 rectangle.
        ASSERT_TRUE(image.RenderRectToImageCoords(rect, GXPointF{200, 150}, centre));
        ASSERT_TRUE(image.RenderRectToImageCoords(rect, GXPointF{260, 150}, across));
        ASSERT_TRUE(image.RenderRectToImageCoords(rect, GXPointF{200, 210}, down));
        // At 4 window pixels per mm, 60 pixels are 15 mm, which is 15 columns of 1 mm; at 3 per mm
        // they are 20 mm, which is 40 columns of 0.5 mm.
        EXPECT_NEAR((across.x - centre.x) * c.columnSpacing, 60 / c.pixelsPerMm, 1e-3);
        EXPECT_NEAR((down.y - centre.y) * c.rowSpacing, 60 / c.pixelsPerMm, 1e-3);
    }
}

TEST(ImageObjectMapping, ImagesWithoutColumnsOrRowsHaveNoMapping)
{
    GXImageObject unbound;
    SyntheticImage noColumns(4, 4, DcmImageGrey8, std::vector<uint8_t>(16));
    // Columns are cleared on the object after the image is bound, and the mappings below still
    // refuse, so they go by the object's current column count.
    noColumns.object.SetColumns(0);
    GXPointF out;
    double outs[2];
    const double in[2] = {1, 1};
    // Both the unbound object and the zero-column one must fail all four overloads.
    for (GXImageObject* image : {&unbound, &noColumns.image}) {
        EXPECT_FALSE(image->ImageToRenderRectCoords(GXRectF{0, 0, 100, 100}, GXPointF{1, 1}, out));
        EXPECT_FALSE(image->RenderRectToImageCoords(GXRectF{0, 0, 100, 100}, GXPointF{1, 1}, out));
        EXPECT_FALSE(image->ImageToRenderRectCoords(GXRectF{0, 0, 100, 100}, in, outs));
        EXPECT_FALSE(image->RenderRectToImageCoords(GXRectF{0, 0, 100, 100}, in, outs));
    }
    // A rectangle without area maps nothing either.
    SyntheticImage square(4, 4, DcmImageGrey8, std::vector<uint8_t>(16));
    // The rectangle has width 0.
    EXPECT_FALSE(square.image.RenderRectToImageCoords(GXRectF{0, 0, 0, 100}, GXPointF{1, 1}, out));
}

TEST(ImageObjectMapping, CornersAndGeometryComeFromTheDicomObject)
{
    // 512 pixels of 0.5 mm place the far corners 512 x 0.5 = 256 mm from the first, with no offset
    // in z.
    SyntheticImage synthetic(512, 512, DcmImageGrey8, std::vector<uint8_t>(512 * 512), 0.5, 0.5);
    double topLeft[3], topRight[3], bottomLeft[3], bottomRight[3];
    ASSERT_TRUE(synthetic.image.GetImageCornerPosition(topLeft, topRight, bottomLeft, bottomRight));
    const double expected[4][3] = {{0, 0, 0}, {256, 0, 0}, {0, 256, 0}, {256, 256, 0}};
    const double* corners[4] = {topLeft, topRight, bottomLeft, bottomRight};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(corners[c][i], expected[c][i]) << "corner " << c;

    // A turned plane: rows run along patient z, columns along patient x, 2 mm by 3 mm.
    GXDcmObject object;
    object.SetRows(10);
    object.SetColumns(20);
    // The direction along a row is (0, 0, 1) and the direction down a column is (1, 0, 0); rows
    // are 2 mm apart and columns 3 mm.
    double orientation[6] = {0, 0, 1, 1, 0, 0}, position[3] = {5, 6, 7}, spacing[2] = {2, 3};
    object.SetImageOrientationPatient(orientation);
    object.SetImagePositionPatient(position);
    object.SetPixelSpacing(spacing);
    GXImageObject image;
    image.SetDcmObject(&object, 0);
    ASSERT_TRUE(image.GetImageCornerPosition(topLeft, topRight, bottomLeft, bottomRight));
    // From position (5, 6, 7), 20 columns at 3 mm run 60 mm along z and 10 rows at 2 mm run 20 mm
    // along x.
    EXPECT_EQ((std::vector<double>(bottomRight, bottomRight + 3)), (std::vector<double>{5 + 20, 6, 7 + 60}));
    KyImageParam param;
    // GetImageParam repeats the geometry: rowDir is the first orientation triple and colDir the
    // second.
    ASSERT_TRUE(image.GetImageParam(param));
    EXPECT_EQ(param.rows, 10);
    EXPECT_EQ(param.cols, 20);
    EXPECT_DOUBLE_EQ(param.spacing[0], 2);
    EXPECT_DOUBLE_EQ(param.spacing[1], 3);
    EXPECT_DOUBLE_EQ(param.rowDir[2], 1);
    EXPECT_DOUBLE_EQ(param.colDir[0], 1);
    EXPECT_DOUBLE_EQ(param.position[1], 6);

    GXImageObject unbound;
    // Without a DICOM object there are no corners and no parameters.
    EXPECT_FALSE(unbound.GetImageCornerPosition(topLeft, topRight, bottomLeft, bottomRight));
    EXPECT_FALSE(unbound.GetImageParam(param));
}

TEST(ImageObjectMapping, PatientPointsProjectOntoTheImage)
{
    GXDcmObject object;
    ASSERT_TRUE(object.ParseDcmFile(TestFile("CT_small.dcm").c_str(), false));
    GXImageObject image;
    image.SetDcmObject(&object, 0);
    const double* orientation = object.GetImageOrientationPatient();
    const double* position = object.GetImagePositionPatient();
    const double* spacing = object.GetPixelSpacing();
    // A point between pixels, lifted 3 mm off the plane.
    const double column = 10.5, row = 20.25, off = 3.0;
    // The normal of the plane, to lift the point off it.
    const double normal[3] = {orientation[1] * orientation[5] - orientation[2] * orientation[4],
                              orientation[2] * orientation[3] - orientation[0] * orientation[5],
                              orientation[0] * orientation[4] - orientation[1] * orientation[3]};
    GXPoint3F patient;
    float* coordinates[3] = {&patient.x, &patient.y, &patient.z};
    for (int i = 0; i < 3; ++i)
        *coordinates[i] = float(position[i] + column * spacing[1] * orientation[i] +
                                row * spacing[0] * orientation[3 + i] + off * normal[i]);
    GXPointF projected;
    ASSERT_TRUE(image.PatientToImageCoords(patient, projected));
    // Projection drops the 3 mm along the normal and recovers column 10.5, row 20.25.
    EXPECT_NEAR(projected.x, column, 1e-3);
    EXPECT_NEAR(projected.y, row, 1e-3);

    GXImageObject unbound;
    EXPECT_FALSE(unbound.PatientToImageCoords(patient, projected));
}

TEST(ImageObjectMapping, BitmapCoordinatesFollowTheTurnOfGreyImagesOnly)
{
    // Two rows of three grey pixels.
    SyntheticImage grey(2, 3, DcmImageGrey8, {1, 2, 3, 4, 5, 6});
    grey.image.Rotate(false);
    GXPointF out, back;
    ASSERT_TRUE(grey.image.ImageToBitmapCoords(GXPointF{2, 0}, out));
    EXPECT_FLOAT_EQ(out.x, 1); // the top-right pixel of a clockwise turned 3 x 2 image
    EXPECT_FLOAT_EQ(out.y, 2);
    ASSERT_TRUE(grey.image.BitmapToImageCoords(out, back));
    EXPECT_FLOAT_EQ(back.x, 2);
    EXPECT_FLOAT_EQ(back.y, 0);

    // For a colour image, bitmap coordinates still equal image coordinates after a turn.
    SyntheticImage colour(1, 2, DcmImageRGB, {1, 2, 3, 4, 5, 6});
    colour.image.Rotate(false);
    ASSERT_TRUE(colour.image.BitmapToImageCoords(GXPointF{1, 0}, out));
    EXPECT_FLOAT_EQ(out.x, 1);
    EXPECT_FLOAT_EQ(out.y, 0);
    ASSERT_TRUE(colour.image.ImageToBitmapCoords(GXPointF{0.5f, 0.25f}, out));
    EXPECT_FLOAT_EQ(out.x, 0.5f);

    GXImageObject unbound;
    // Unbound: no mapping in either direction.
    EXPECT_FALSE(unbound.ImageToBitmapCoords(GXPointF{1, 1}, out));
    EXPECT_FALSE(unbound.BitmapToImageCoords(GXPointF{1, 1}, out));
}

TEST(ImageObjectMapping, DrawsIntoThePlaneOfAnotherRaster)
{
    // A white 4 x 4 image of 2 mm pixels at the origin, drawn into a 20 x 20 raster of 1 mm
    // pixels that starts at (-5, -5, 0): it covers columns and rows 5 to 13.
    SyntheticImage synthetic(4, 4, DcmImageGrey8, std::vector<uint8_t>(16, 200), 2.0, 2.0);
    // Width 1 around 100 makes the stored 200 white.
    synthetic.image.WW(100, 1);
    // Every target pixel starts at a marker value; the checks below show that pixels outside the
    // image are overwritten too, with opaque black.
    std::vector<uint32_t> pixels(20 * 20, 0x12345678);
    KyImageRGB target = {};
    target.pixels = pixels.data();
    // A 20 x 20 raster of 1 mm pixels whose rows run along x and columns along y, with its first
    // pixel at (-5, -5, 0).
    target.param = KyImageParam{20, 20, {1, 1}, {1, 0, 0}, {0, 1, 0}, {-5, -5, 0}};
    KyPoint corners[4];
    ASSERT_TRUE(synthetic.image.DrawImageRGB(target, corners));
    // Corners come back as top-left, top-right, bottom-right, bottom-left: 8 mm of image starting
    // at x = 0 covers raster columns 5 to 13 when the raster starts at -5.
    const KyPoint expected[4] = {{5, 5}, {13, 5}, {13, 13}, {5, 13}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(corners[i].x, expected[i].x) << "corner " << i;
        EXPECT_EQ(corners[i].y, expected[i].y) << "corner " << i;
    }
    // Alpha sits in the lowest byte of each packed pixel.
    const uint32_t opaqueBlack = 0x000000FF, opaqueWhite = 0xFFFFFFFF;
    EXPECT_EQ(pixels[0], opaqueBlack);
    // Row 2, column 17 lies outside the image's rows and columns 5 to 13.
    EXPECT_EQ(pixels[2 * 20 + 17], opaqueBlack);
    EXPECT_EQ(pixels[19 * 20 + 19], opaqueBlack);
    // Rows and columns 9 and 7, 11 lie inside the image.
    EXPECT_EQ(pixels[9 * 20 + 9], opaqueWhite);
    EXPECT_EQ(pixels[7 * 20 + 11], opaqueWhite);

    KyImageRGB noPixels = target;
    noPixels.pixels = nullptr;
    // A raster without pixels, or an image without a DICOM object, is refused.
    EXPECT_FALSE(synthetic.image.DrawImageRGB(noPixels, corners));
    GXImageObject unbound;
    EXPECT_FALSE(unbound.DrawImageRGB(target, corners));
}

} // namespace
