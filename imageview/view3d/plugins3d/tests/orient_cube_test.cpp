#include "Scene3D.h"
#include "ViewMath.h"

#include "core/image/MemoryCanvas.h"
#include "view3d/plugins3d/GXPlugin3DOrient.h"
#include "view3d/plugins3d/OrientCube.h"

namespace {

// Face colours as 0xRRGGBB, by face index A, P, L, R, H, F.
const uint32_t faceColours[6] = {0x822A2A, 0x822A2A, 0x2A2A82, 0x2A2A82, 0x2A822A, 0x2A822A};

// Corners p0 (texture top-left), p1 (top-right) and p3 (bottom-left) of each face.
const Vec3 faceOrigin[6] = {{-.5, -.5, .5}, {.5, .5, .5},  {.5, -.5, .5},
                            {-.5, .5, .5},  {-.5, .5, .5}, {-.5, -.5, -.5}};
const Vec3 faceRight[6] = {{.5, -.5, .5},  {-.5, .5, .5}, {.5, .5, .5},
                           {-.5, -.5, .5}, {.5, .5, .5},  {.5, -.5, -.5}};
const Vec3 faceDown[6] = {{-.5, -.5, -.5}, {.5, .5, -.5},  {.5, -.5, -.5},
                          {-.5, .5, -.5},  {-.5, -.5, .5}, {-.5, .5, -.5}};

// The faces a viewer looking along n sees: those whose outward normal points back at it.
std::vector<int> FacesFacing(Vec3 n)
{
    const Vec3 outward[6] = {{0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<int> faces;
    for (int face = 0; face < 6; ++face)
        if (DotOf(outward[face], n) < -0.001)
            faces.push_back(face);
    return faces;
}

// Picture points of a face's texture point (u, v in 0..1 across and down), for a
// raster of row direction r and column direction c: orthographic, 55 pixels per unit,
// centred on (50, 50).
void PicturePoint(Vec3 r, Vec3 c, int face, double u, double v, int& x, int& y)
{
    const Vec3 p = Add(Add(faceOrigin[face], Scale(Sub(faceRight[face], faceOrigin[face]), u)),
                       Scale(Sub(faceDown[face], faceOrigin[face]), v));
    x = int(std::lround(DotOf(r, p) * 55 + 50));
    y = int(std::lround(DotOf(c, p) * 55 + 50));
}

// Texture points away from the letter in the middle.
const double margins[4][2] = {{0.12, 0.12}, {0.88, 0.12}, {0.88, 0.88}, {0.12, 0.88}};

TEST(OrientCube, FacesTurnedTowardsTheViewerAreShownAndSmallComponentsHideTheirAxis)
{
    const struct
    {
        double direction[3];
        std::vector<int> faces;
    } cases[] = {
        {{0, 0, 1}, {FaceF}},
        {{0, 0, -1}, {FaceH}},
        {{-1, 0, 0}, {FaceL}},
        {{0.0011, -0.5, 0.8}, {FaceR, FaceP, FaceF}},
        {{-0.3, 0.2, -0.9}, {FaceL, FaceA, FaceH}},
        {{0.001, -0.001, 1}, {FaceF}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VisibleCubeFaces(c.direction), c.faces) << c.direction[0] << " " << c.direction[1];
        const Vec3 n{c.direction[0], c.direction[1], c.direction[2]};
        std::vector<int> facing = FacesFacing(n);
        std::vector<int> shown = VisibleCubeFaces(c.direction);
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, facing);
    }
}

// A bold 32-pixel capital covers far more than 40 pixels of a 55-pixel square; a
// missing font leaves the squares plain.
TEST(OrientCube, EveryFaceTextureCarriesItsLetterInWhite)
{
    const CubeResources& resources = GetCubeResources();
    for (int face = 0; face < 6; ++face) {
        const CubeTexture& texture = resources.textures[face];
        ASSERT_EQ(texture.width, CubeResources::textureSide);
        int white = 0;
        for (uint32_t pixel : texture.pixels)
            white += (pixel & 0xFFFFFF) == 0xFFFFFF;
        EXPECT_GT(white, 40) << "face " << face;
        EXPECT_EQ(texture.pixels[0] & 0xFFFFFF, faceColours[face]) << "face " << face;
    }
}

TEST(OrientCube, LookingAlongPlusZShowsOnlyTheFeetFaceAsACentredSquare)
{
    const double row[3] = {1, 0, 0}, column[3] = {0, 1, 0};
    CubeTexture picture;
    ASSERT_TRUE(MakeCubePicture(GetCubeResources(), row, column, picture));
    ASSERT_EQ(picture.width, 100);
    ASSERT_EQ(picture.height, 100);
    EXPECT_EQ(picture.header.biHeight, -100);
    // Corners at 50 -+ 27.5: pixel centres 23 to 77.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool inside = x >= 23 && x <= 77 && y >= 23 && y <= 77;
            const uint32_t rgb = picture.pixels[size_t(y) * 100 + x] & 0xFFFFFF;
            ASSERT_EQ(rgb != 0, inside) << x << "," << y;
        }
    EXPECT_EQ(picture.pixels[size_t(26) * 100 + 26] & 0xFFFFFF, faceColours[FaceF]);
    EXPECT_EQ(picture.pixels[size_t(74) * 100 + 74] & 0xFFFFFF, faceColours[FaceF]);
}

TEST(OrientCube, AnObliqueViewShowsThreeFacesWhereTheyProject)
{
    // Row and column directions chosen so that the view runs along (1, -1, 1) / sqrt(3).
    const double s2 = std::sqrt(2.0), s6 = std::sqrt(6.0);
    const double row[3] = {1 / s2, 1 / s2, 0}, column[3] = {-1 / s6, 1 / s6, 2 / s6};
    CubeTexture picture;
    ASSERT_TRUE(MakeCubePicture(GetCubeResources(), row, column, picture));
    for (int face : {FaceR, FaceP, FaceF})
        for (const auto& m : margins) {
            int x, y;
            PicturePoint(V(row), V(column), face, m[0], m[1], x, y);
            EXPECT_EQ(picture.pixels[size_t(y) * 100 + x] & 0xFFFFFF, faceColours[face])
                << face << " " << x << "," << y;
        }
    // The corners of the picture lie outside the cube's outline.
    EXPECT_EQ(picture.pixels[0] & 0xFFFFFF, 0u);
    EXPECT_EQ(picture.pixels[99 * 100 + 99] & 0xFFFFFF, 0u);
}

class OrientPlugin : public Scene3D
{
};

TEST_F(OrientPlugin, TheCubeInTheLowerRightCornerFollowsTheCamera)
{
    Turn(0.6f, -0.5f);
    GXPlugin3DOrient* cube = Install(new GXPlugin3DOrient);
    const KyImageParam view = StoredGeometry(vr);
    const Vec3 r = V(view.rowDir), c = V(view.colDir);
    const std::vector<int> facing = FacesFacing(CrossOf(r, c));
    ASSERT_EQ(facing.size(), 3u);

    const uint32_t magenta = 0xFF00FF;
    MemoryCanvas canvas(160, 160);
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 255));
    const RECT all{0, 0, 160, 160};
    FillRect(canvas.Dc(), &all, brush);
    DeleteObject(brush);
    cube->Draw(canvas.Dc(), all);
    GdiFlush();
    auto at = [&](int x, int y) {
        const uint8_t* p = canvas.Pixels() + (size_t(y) * 160 + x) * 4;
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    // The picture's top-left is 120 from the right and 140 from the bottom.
    const int left = 160 - 120, top = 160 - 140;
    for (int face : facing)
        for (const auto& m : margins) {
            int x, y;
            PicturePoint(r, c, face, m[0], m[1], x, y);
            EXPECT_EQ(at(left + x, top + y), faceColours[face]) << face << " " << x << "," << y;
        }
    // The black background is keyed out.
    EXPECT_EQ(at(left + 1, top + 1), magenta);
    EXPECT_EQ(at(left + 98, top + 98), magenta);

    // Disabled or without an image: nothing.
    MemoryCanvas untouched(160, 160);
    cube->SetEnable(false);
    cube->Draw(untouched.Dc(), all);
    GdiFlush();
    const uint8_t* p = untouched.Pixels();
    EXPECT_TRUE(std::all_of(p, p + 160 * 160 * 4, [](uint8_t b) { return b == 0; }));
}

} // namespace
