#include "PluginFixtures.h"

#include "view2d/plugins2d/GXPluginOrient.h"
#include "view2d/plugins2d/OrientationLabels.h"

#include <GXMatrixProc.h>

namespace {

enum class Display { Plain, FlipX, FlipY, RotateCW, RotateAntiCW };

GXMatrix2R2C MatrixOf(Display display)
{
    GXMatrix2R2C matrix;
    switch (display) {
    case Display::Plain: break;
    case Display::FlipX: GXMatrixProc::FlipX(matrix); break;
    case Display::FlipY: GXMatrixProc::FlipY(matrix); break;
    case Display::RotateCW: GXMatrixProc::RotateCW(matrix); break;
    case Display::RotateAntiCW: GXMatrixProc::RotateAntiCW(matrix); break;
    }
    return matrix;
}

struct OrientationCase
{
    double orientation[6];
    Display display;
    const char* left;
    const char* bottom;
};

// Rows run towards the patient's left (x+), back (y+) and head (z+); the left edge shows
// where the image's left side points from, the bottom edge where its bottom points to.
const OrientationCase cases[] = {
    // Axial: the left side is the patient's right, the bottom is posterior.
    {{1, 0, 0, 0, 1, 0}, Display::Plain, "R", "P"},
    {{1, 0, 0, 0, 1, 0}, Display::FlipX, "L", "P"},
    {{1, 0, 0, 0, 1, 0}, Display::FlipY, "R", "A"},
    // Turned clockwise, the image's bottom is at the left and its right side at the bottom.
    {{1, 0, 0, 0, 1, 0}, Display::RotateCW, "P", "L"},
    {{1, 0, 0, 0, 1, 0}, Display::RotateAntiCW, "A", "R"},
    // Coronal and sagittal: the column runs towards the feet.
    {{1, 0, 0, 0, 0, -1}, Display::Plain, "R", "F"},
    {{0, 1, 0, 0, 0, -1}, Display::Plain, "A", "F"},
    // Oblique: letters by falling weight, components up to 0.1 left out.
    {{0.8, 0.5, 0.05, 0, 0, -1}, Display::Plain, "RA", "F"},
    {{-0.3, 0.9, 0.3, 0, 0, -1}, Display::Plain, "ALF", "F"},
    {{0.5, 0.5, 0.0, 0, 0, -1}, Display::Plain, "RA", "F"},
};

TEST(OrientationLabels, FollowDirectionsTurnsAndFlips)
{
    for (const OrientationCase& c : cases) {
        const OrientationLabels labels = MakeOrientationLabels(c.orientation, MatrixOf(c.display));
        EXPECT_EQ(labels.left, c.left) << "case " << (&c - cases);
        EXPECT_EQ(labels.bottom, c.bottom) << "case " << (&c - cases);
    }
}

TEST(OrientationLabels, NothingWithoutOrientation)
{
    const OrientationLabels labels = MakeOrientationLabels(nullptr, GXMatrix2R2C{});
    EXPECT_EQ(labels.left, "");
    EXPECT_EQ(labels.bottom, "");
}

TEST(OrientPlugin, LabelsAnMRImageAndWritesThemOnItsEdges)
{
    FileImage mr(TestFile("MR_small.dcm"));
    ASSERT_TRUE(mr.loaded);
    ShownWindow shown(258, 258);
    auto* orient = shown.Add(new GXPluginOrient);
    mr.image.Zoom(0.5f); // black margins around the image for the letters
    shown.Show(&mr.image);
    Capture before = shown.Paint();
    EXPECT_EQ(orient->GetLeftLabel(), "R");
    EXPECT_EQ(orient->GetBottomLabel(), "P");
    // Letters in light yellow on the black margin: strong red and green, less blue.
    auto yellowish = [](const Capture& capture, RECT area) {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                const uint32_t c = capture.At(x, y);
                count += ((c >> 16) & 0xFF) > 150 && ((c >> 8) & 0xFF) > 150 && (c & 0xFF) < 200;
            }
        }
        return count;
    };
    EXPECT_GT(yellowish(before, RECT{1, 100, 40, 160}), 5);
    EXPECT_GT(yellowish(before, RECT{100, 218, 160, 257}), 5);
    mr.image.FlipX();
    shown.Paint();
    EXPECT_EQ(orient->GetLeftLabel(), "L");
    orient->SetEnable(false);
    EXPECT_EQ(yellowish(shown.Paint(), RECT{1, 100, 40, 160}), 0);
}

} // namespace
