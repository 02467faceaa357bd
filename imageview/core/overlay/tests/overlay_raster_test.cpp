#include "core/overlay/OverlayRaster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

const uint32_t Red = 0xFFFF0000;

// A plane of rows x columns bytes, every byte set.
struct FullPlane
{
    std::vector<uint8_t> bytes;
    GXOverlay plane;

    FullPlane(int rows, int columns, int originRow, int originColumn)
        : bytes(size_t(rows) * size_t(columns), 1)
    {
        plane.data = bytes.data();
        plane.dataSize = int32_t(bytes.size());
        plane.ownsData = 0;
        plane.rows = rows;
        plane.columns = columns;
        plane.originRow = originRow;
        plane.originColumn = originColumn;
        plane.colour = Red;
    }
};

// The image positions that a full plane covers, worked out by hand: "rows r0..r1, columns c0..c1".
struct CoverCase
{
    int rows, columns, originRow, originColumn;
    int firstRow, lastRow, firstColumn, lastColumn;  // inclusive, inside a 4 x 5 image
};

} // namespace

TEST(OverlayRaster, FullPlaneCoversItsPlaceClippedToTheImage)
{
    const int imageRows = 4, imageColumns = 5;
    const CoverCase cases[] = {
        {2, 3, 1, 1, 0, 1, 0, 2},   // first pixel at the image's first pixel
        {2, 2, 2, 3, 1, 2, 2, 3},   // origins count from 1
        {3, 3, 3, 4, 2, 3, 3, 4},   // past the right and bottom edges: clipped
        {2, 2, 0, 0, 0, 0, 0, 0},   // origin 0: the first row and column fall before the image
        {9, 9, -2, -2, 0, 3, 0, 4}, // larger than the image on every side
    };
    for (const CoverCase& c : cases) {
        FullPlane full(c.rows, c.columns, c.originRow, c.originColumn);
        std::vector<uint32_t> raster(imageRows * imageColumns, 0);
        ASSERT_TRUE(PaintOverlayPlane(full.plane, imageRows, imageColumns, raster.data()));
        for (int r = 0; r < imageRows; ++r)
            for (int col = 0; col < imageColumns; ++col) {
                const bool inside = r >= c.firstRow && r <= c.lastRow && col >= c.firstColumn && col <= c.lastColumn;
                EXPECT_EQ(raster[r * imageColumns + col], inside ? Red : 0u)
                    << "plane at (" << c.originRow << ", " << c.originColumn << ") pixel " << r << ", " << col;
            }
    }
}

TEST(OverlayRaster, OnlyMarkedBytesArePainted)
{
    FullPlane full(2, 2, 1, 1);
    full.bytes = {0, 5, 255, 0};
    full.plane.data = full.bytes.data();
    std::vector<uint32_t> raster(4, 0);
    ASSERT_TRUE(PaintOverlayPlane(full.plane, 2, 2, raster.data()));
    EXPECT_EQ(raster, (std::vector<uint32_t>{0, Red, Red, 0}));
}

TEST(OverlayRaster, PlanesWithoutEnoughDataAreNotPainted)
{
    std::vector<uint32_t> raster(16, 0);
    FullPlane noRows(2, 2, 1, 1);
    noRows.plane.rows = 0;
    FullPlane negative(2, 2, 1, 1);
    negative.plane.rows = -2;
    negative.plane.columns = -2;
    FullPlane noData(2, 2, 1, 1);
    noData.plane.data = nullptr;
    FullPlane shortData(2, 2, 1, 1);
    shortData.plane.dataSize = 3;
    FullPlane hugeSize(2, 2, 1, 1);
    hugeSize.plane.rows = 0x10000;
    hugeSize.plane.columns = 0x10000;  // rows x columns beyond 32 bits, larger than the data
    for (const FullPlane* p : {&noRows, &negative, &noData, &shortData, &hugeSize}) {
        EXPECT_FALSE(IsOverlayPaintable(p->plane));
        EXPECT_FALSE(PaintOverlayPlane(p->plane, 4, 4, raster.data()));
    }
    EXPECT_EQ(raster, std::vector<uint32_t>(16, 0));
    FullPlane good(2, 2, 1, 1);
    EXPECT_FALSE(PaintOverlayPlane(good.plane, 0, 4, raster.data()));
    EXPECT_FALSE(PaintOverlayPlane(good.plane, 4, 4, nullptr));
}
