#include "Scene3D.h"
#include "ViewMath.h"

#include "core/image/MemoryCanvas.h"
#include "view3d/plugins3d/GXPlugin3DMPR.h"
#include "view3d/plugins3d/GXPlugin3DMPRPlane.h"

#include <GXRectF.h>

namespace {

const uint32_t axialColour = 0xFFEB0A, coronalColour = 0xFF3859;

// A canvas of the window's size filled with one colour, read back as 0xRRGGBB.
struct Canvas
{
    MemoryCanvas memory{160, 160};
    explicit Canvas(uint32_t rgb)
    {
        HBRUSH brush = CreateSolidBrush(RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF));
        RECT all{0, 0, 160, 160};
        FillRect(memory.Dc(), &all, brush);
        DeleteObject(brush);
        GdiFlush();
    }
    uint32_t At(int x, int y) const
    {
        const uint8_t* p = memory.Pixels() + (size_t(y) * 160 + x) * 4;
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    // Whether a pixel within one of (x, y) is close to rgb.
    bool HasNear(int x, int y, uint32_t rgb) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const uint32_t p = At(x + dx, y + dy);
                int worst = 0;
                for (int shift = 0; shift <= 16; shift += 8)
                    worst = std::max(worst, std::abs(int(p >> shift & 0xFF) - int(rgb >> shift & 0xFF)));
                if (worst < 48)
                    return true;
            }
        return false;
    }
    bool AllOf(uint32_t rgb) const
    {
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 160; ++x)
                if (At(x, y) != rgb)
                    return false;
        return true;
    }
};

const RECT client{0, 0, 160, 160};
const RECT inner{1, 1, 159, 159};

class MPRPlugins : public Scene3D
{
  protected:
    // Window point of a patient point in the VR view drawn into rect.
    void ToWindow(const RECT& rect, Vec3 p, double window[2])
    {
        double raster[2];
        RasterPoint(StoredGeometry(vr), p, raster);
        const GXRectF area{float(rect.left), float(rect.top), float(rect.right - rect.left),
                           float(rect.bottom - rect.top)};
        ASSERT_TRUE(vr.GetImage()->ImageToRenderRectCoords(area, raster, window));
    }

    // Top-left, top-right, bottom-right and bottom-left corners of a plane image, from
    // its geometry.
    static void PlaneCorners(IGXImageObject* plane, Vec3 corners[4])
    {
        const double* o = plane->GetImageOrientationPatient();
        const double* s = plane->GetPixelSpacing();
        const Vec3 across = Scale(V(o), plane->GetColumns() * s[1]);
        const Vec3 down = Scale(V(o + 3), plane->GetRows() * s[0]);
        corners[0] = V(plane->GetImagePositionPatient());
        corners[1] = Add(corners[0], across);
        corners[2] = Add(corners[1], down);
        corners[3] = Add(corners[0], down);
    }
};

TEST_F(MPRPlugins, OutlinesAreTheBlendedPlanesCornersProjectedIntoTheView)
{
    BlendPlanes({1, 3});
    Turn(0.5f, 0.4f);
    GXPlugin3DMPRPlane* planes = Install(new GXPlugin3DMPRPlane);
    window.UpdateHostWnd();

    const auto& outlines = planes->GetOutlines();
    ASSERT_EQ(outlines.size(), 2u);
    const KyImageParam view = StoredGeometry(vr);
    const Vec3 n = ViewDirectionOf(view);
    const struct
    {
        int type;
        unsigned long colour;
    } expected[] = {{1, 0xFFFFEB0A}, {3, 0xFFFF3859}};
    for (int i = 0; i < 2; ++i) {
        const auto& outline = outlines[size_t(i)];
        EXPECT_EQ(outline.colour, expected[i].colour);
        Vec3 corners[4];
        PlaneCorners(mpr.GetPlane(expected[i].type), corners);
        int nearest = 0;
        double depths[4];
        for (int k = 0; k < 4; ++k) {
            // Before the image the window maps through its whole client area.
            double window[2];
            ToWindow(client, corners[k], window);
            EXPECT_LE(std::abs(outline.corners[k].x - std::floor(window[0])), 1) << i << " P" << k;
            EXPECT_LE(std::abs(outline.corners[k].y - std::floor(window[1])), 1) << i << " P" << k;
            depths[k] = std::fabs(DotOf(n, Sub(corners[k], V(view.position))));
            EXPECT_NEAR(outline.depths[k], depths[k], 1e-3) << i << " P" << k;
            if (depths[k] < depths[nearest])
                nearest = k;
        }
        EXPECT_EQ(outline.NearestCorner(), nearest) << i;
    }
}

TEST(PlaneOutline, NearestCornerKeepsTheEarlierOnATie)
{
    const struct
    {
        double depths[4];
        int nearest;
    } cases[] = {
        {{3, 2, 2, 5}, 1},
        {{1, 4, 4, 1}, 0},
        {{9, 8, 7, 6}, 3},
        {{5, 5, 4.5, 4.5}, 2},
    };
    for (const auto& c : cases) {
        GXPlugin3DMPRPlane::Outline outline;
        std::copy(std::begin(c.depths), std::end(c.depths), outline.depths);
        EXPECT_EQ(outline.NearestCorner(), c.nearest) << c.depths[0] << c.depths[1] << c.depths[2];
    }
}

TEST_F(MPRPlugins, EdgesAtTheNearestCornerAreDrawnOverTheImageAndTheOthersUnder)
{
    BlendPlanes({1, 3});
    Turn(0.5f, 0.4f);
    GXPlugin3DMPRPlane* planes = Install(new GXPlugin3DMPRPlane);
    window.UpdateHostWnd();

    Canvas under(0), over(0);
    planes->DrawBefore(under.memory.Dc(), inner);
    planes->Draw(over.memory.Dc(), inner);
    GdiFlush();
    const auto& outlines = planes->GetOutlines();
    ASSERT_EQ(outlines.size(), 2u);
    const uint32_t colours[] = {axialColour, coronalColour};
    for (int i = 0; i < 2; ++i) {
        const auto& outline = outlines[size_t(i)];
        const int nearest = outline.NearestCorner();
        for (int edge = 0; edge < 4; ++edge) {
            const POINT a = outline.corners[edge], b = outline.corners[(edge + 1) % 4];
            const int x = int((a.x + b.x) / 2), y = int((a.y + b.y) / 2);
            // Edge e joins Pe and Pe+1: it is near when one of them is the nearest corner.
            const bool nearEdge = edge == nearest || (edge + 1) % 4 == nearest;
            EXPECT_EQ(over.HasNear(x, y, colours[i]), nearEdge) << i << " e" << edge;
            EXPECT_EQ(under.HasNear(x, y, colours[i]), !nearEdge) << i << " e" << edge;
        }
    }
}

TEST_F(MPRPlugins, WithoutABlendedPlaneNoOutlineIsDrawn)
{
    BlendPlanes({});
    GXPlugin3DMPRPlane* planes = Install(new GXPlugin3DMPRPlane);
    window.UpdateHostWnd();
    EXPECT_TRUE(planes->GetOutlines().empty());
    Canvas under(0);
    planes->DrawBefore(under.memory.Dc(), inner);
    planes->Draw(under.memory.Dc(), inner);
    EXPECT_TRUE(under.AllOf(0));
}

TEST_F(MPRPlugins, WallsLieOnTheFarSideOfTheBoxInVolumeRenderingOnly)
{
    BlendPlanes({});
    GXPlugin3DMPR* walls = Install(new GXPlugin3DMPR);
    float boxMin[3], boxMax[3];
    ASSERT_TRUE(vr.GetEngine().GetBoundingBox(boxMin, boxMax));

    Canvas off(0xFFFFFF);
    walls->DrawBefore(off.memory.Dc(), inner);
    EXPECT_TRUE(off.AllOf(0xFFFFFF)) << "off until switched on";
    walls->SetEnable(true);

    // Two views whose directions differ in every axis' sign.
    for (int view = 0; view < 2; ++view) {
        if (view == 0) {
            Turn(0.5f, 0.4f);
        } else {
            {
                std::lock_guard<std::mutex> lock(vr.GetEngineLock());
                vr.GetEngine().RotateToBack();
            }
            vr.Render();
        }
        window.UpdateHostWnd();
        const Vec3 n = ViewDirectionOf(StoredGeometry(vr));
        const double along[3] = {n.x, n.y, n.z};
        Canvas white(0xFFFFFF);
        walls->DrawBefore(white.memory.Dc(), inner);
        GdiFlush();
        // The centre of the far wall of each axis is covered by an 80 % opaque picture.
        for (int axis = 0; axis < 3; ++axis) {
            double centre[3];
            for (int a = 0; a < 3; ++a)
                centre[a] = (boxMin[a] + boxMax[a]) / 2.0;
            centre[axis] = along[axis] > 0 ? boxMax[axis] : boxMin[axis];
            double window[2];
            ToWindow(inner, {centre[0], centre[1], centre[2]}, window);
            EXPECT_NE(white.At(int(window[0]), int(window[1])), 0xFFFFFFu)
                << "view " << view << " axis " << axis;
        }
        // The coronal plane (y = 15.5) cuts the bright cube (x and z 18 to 27): on the far
        // coronal wall its section is brighter than the air beside it.
        const double farY = along[1] > 0 ? boxMax[1] : boxMin[1];
        double cubeAt[2], airAt[2];
        ToWindow(inner, {22.5, farY, 22.5}, cubeAt);
        ToWindow(inner, {8.0, farY, 8.0}, airAt);
        const int cubeGreen = int(white.At(int(cubeAt[0]), int(cubeAt[1])) >> 8 & 0xFF);
        const int airGreen = int(white.At(int(airAt[0]), int(airAt[1])) >> 8 & 0xFF);
        EXPECT_GT(cubeGreen, airGreen + 60) << "view " << view;
        // Outside the box's silhouette nothing is drawn.
        EXPECT_EQ(white.At(2, 2), 0xFFFFFFu);
    }

    vr.SetRenderType(V3RenderEndoscopy);
    Canvas endoscopy(0xFFFFFF);
    walls->DrawBefore(endoscopy.memory.Dc(), inner);
    EXPECT_TRUE(endoscopy.AllOf(0xFFFFFF));
    vr.SetRenderType(V3RenderVolume);
}

} // namespace
