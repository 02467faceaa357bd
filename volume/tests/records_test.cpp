#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "V3Records.h"

namespace {

// An oblique raster: unit axes rotated 30 degrees about z, spacing 0.7 x 1.3.
KyImageParam ObliqueRaster()
{
    const double pi = 3.14159265358979323846;
    const double c = std::cos(pi / 6), s = std::sin(pi / 6);
    KyImageParam param{};
    param.rows = 40;
    param.cols = 60;
    param.spacing[0] = 0.7;  // between rows
    param.spacing[1] = 1.3;  // between columns
    const double rowDir[3] = {c, s, 0};
    const double colDir[3] = {-s, c, 0};
    const double position[3] = {-12.5, 30.25, 7};
    std::memcpy(param.rowDir, rowDir, sizeof rowDir);
    std::memcpy(param.colDir, colDir, sizeof colDir);
    std::memcpy(param.position, position, sizeof position);
    return param;
}

// Patient point of a fractional pixel (column, row), plus an offset along the normal.
void PixelToPatient(const KyImageParam& param, double column, double row, double off, double out[3])
{
    const double normal[3] = {0, 0, 1};
    for (int i = 0; i < 3; ++i)
        out[i] = param.position[i] + column * param.spacing[1] * param.rowDir[i] +
                 row * param.spacing[0] * param.colDir[i] + off * normal[i];
}

}  // namespace

TEST(PatientToImageCoords, MapsPixelsBackToTheirColumnAndRow)
{
    const KyImageParam param = ObliqueRaster();
    struct Case { double column, row, offPlane; };
    const Case cases[] = {
        {0, 0, 0},       // the raster's position
        {3, 2, 0},       // columns and rows with different spacings
        {59, 39, 0},     // last pixel
        {-4.5, 2.25, 0}, // left of the raster: unclamped
        {70, 45.5, 0},   // beyond the far corner
        {3, 2, 25},      // off the plane: projected along the normal
    };
    for (const Case& c : cases) {
        double p[3];
        PixelToPatient(param, c.column, c.row, c.offPlane, p);
        double out[2];
        VolumeUtil::PatientToImageCoords(param, p, out);
        EXPECT_NEAR(out[0], c.column, 1e-9) << c.column << "," << c.row;
        EXPECT_NEAR(out[1], c.row, 1e-9) << c.column << "," << c.row;
    }
}

TEST(PatientToImageCoords, FloatFormAgreesWithDoubleForm)
{
    const KyImageParam param = ObliqueRaster();
    const float p[3] = {1.5f, 40.25f, -3.0f};
    const double pd[3] = {1.5, 40.25, -3.0};
    float outF[2];
    double outD[2];
    VolumeUtil::PatientToImageCoords(param, p, outF);
    VolumeUtil::PatientToImageCoords(param, pd, outD);
    EXPECT_EQ(outF[0], static_cast<float>(outD[0]));
    EXPECT_EQ(outF[1], static_cast<float>(outD[1]));
}

TEST(KyImageRGB, OpaqueRedIsStoredAsAlphaRedGreenBlueBytes)
{
    const uint32_t r = 255, g = 0, b = 0, a = 255;
    const uint32_t pixel = b << 24 | g << 16 | r << 8 | a;
    EXPECT_EQ(pixel, 0x0000FFFFu);
    unsigned char bytes[4];
    std::memcpy(bytes, &pixel, 4);
    const unsigned char expected[4] = {0xFF, 0xFF, 0x00, 0x00};  // A, R, G, B on little-endian targets
    EXPECT_EQ(0, std::memcmp(bytes, expected, 4));
}

TEST(V3Records, MarkByteSplitsTissueAndCut)
{
    const uint8_t cutTissue5 = V3MarkCut + 5;
    EXPECT_EQ(cutTissue5 & V3MarkTissueMask, 5);
    EXPECT_GE(cutTissue5, V3MarkCut);  // skipped by every renderer
    EXPECT_LT(uint8_t{5}, V3MarkCut);
}
