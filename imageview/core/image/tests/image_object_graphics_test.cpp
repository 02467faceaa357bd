#include "ImageFixtures.h"

#include "GXGraphicMgr.h"
#include "IGXGraphic.h"

#include <gtest/gtest.h>

// The graphics of an image measure on that image and are measured again when it changes.
TEST(ImageObjectGraphics, EmbeddedManagerMeasuresOnItsImage)
{
    GXDcmObject ct;
    ASSERT_TRUE(ct.ParseDcmFile(TestFile("CT_small.dcm").c_str(), false));
    GXImageObject image;
    image.SetDcmObject(&ct, 0);
    IGXGraphicMgr* graphics = image.GetGraphicMgr();
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(image.GetGraphicMgr(), graphics);

    GXArray<GXPointF> points;
    points.Add(GXPointF{10, 10});
    points.Add(GXPointF{40, 10});
    IGXGraphic* length = graphics->AddGraphic("LENGTH", points, false);
    ASSERT_NE(length, nullptr);
    // CT_small's pixels are 0.661468 mm apart: 30 columns make 19.84 mm.
    EXPECT_NEAR(length->GetResult().length, 30 * 0.661468, 1e-3);

    double spacing[2] = {1.0, 2.0}; // between rows, between columns
    ct.SetPixelSpacing(spacing);
    image.UpdateImage();
    EXPECT_NEAR(length->GetResult().length, 60.0, 1e-3);
}
