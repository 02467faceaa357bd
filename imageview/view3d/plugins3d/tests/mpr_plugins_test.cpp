/*
 * Checks two MPR plugins drawn over a turned volume-rendering view of the test scene. The plane
 * plugin outlines each blended plane's image in that plane's colour, and splits the edges between
 * those drawn over the image and those drawn under it by the corner nearest the viewer. The wall
 * plugin lays each plane image, 80 % opaque, on the box wall farthest from the viewer. Expected
 * positions come from projecting patient points through the stored VR geometry with ToWindow, and
 * drawn results are read back from 160 by 160 memory canvases. Each test sets up blending and the
 * view, installs the plugin, then calls UpdateHostWnd before reading outlines or drawing.
 */
#include "Scene3D.h"
#include "ViewMath.h"

#include "core/image/MemoryCanvas.h"
#include "view3d/plugins3d/GXPlugin3DMPR.h"
#include "view3d/plugins3d/GXPlugin3DMPRPlane.h"

#include <GXRectF.h>

#include <windows.h>

#include <gdiplus.h>

#include <cmath>

namespace {

// The two outline colours as 0xRRGGBB: the values the first test expects for the outlines of types
// 1 and 3, without their top byte.
const uint32_t axialColour = 0xFFEB0A, coronalColour = 0xFF3859;

// A canvas of the window's size filled with one colour, read back as 0xRRGGBB.
struct Canvas
{
    MemoryCanvas memory{160, 160};
    explicit Canvas(uint32_t rgb)
    {
        // RGB takes red, green and blue separately, so the 0xRRGGBB value is split into its three
        // bytes; e.g. 0xFF3859 gives RGB(255, 56, 89).
        HBRUSH brush = CreateSolidBrush(RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF));
        RECT all{0, 0, 160, 160};
        FillRect(memory.Dc(), &all, brush);
        DeleteObject(brush);
        // GDI may batch drawing calls; flushing makes the fill reach memory before anything reads
        // the pixels directly.
        GdiFlush();
    }
    uint32_t At(int x, int y) const
    {
        // Four bytes per pixel and 160 pixels per row from the top; bytes 2, 1 and 0 are taken as
        // red, green and blue, giving 0xRRGGBB to compare with the colour constants.
        const uint8_t* p = memory.Pixels() + (size_t(y) * 160 + x) * 4;
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    // Whether a pixel within one of (x, y) is close to rgb.
    bool HasNear(int x, int y, uint32_t rgb) const
    {
        // Reads the 3 by 3 block around (x, y), so both must lie within 1 to 158. A pixel matches
        // when each of blue, green and red differs from rgb by less than 48, which lets smoothed
        // edge pixels count; e.g. 0xF0E000 against 0xFFEB0A differs by at most 15 and matches.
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
        // Exact comparison of every pixel, used to show that nothing at all was drawn.
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 160; ++x)
                if (At(x, y) != rgb)
                    return false;
        return true;
    }
};

// client is the whole window and inner leaves a one-pixel border. The drawing calls receive inner,
// so expected points for drawn pixels are projected through inner, while stored outline corners
// are compared through client.
const RECT client{0, 0, 160, 160};
const RECT inner{1, 1, 159, 159};

class MPRPlugins : public Scene3D
{
  protected:
    // Window point of a patient point in the VR view drawn into rect.
    void ToWindow(const RECT& rect, Vec3 p, double window[2])
    {
        double raster[2];
        // Projects the patient point into the raster of the view geometry stored for the VR image,
        // then maps that raster point into rect, given as left, top, width and height. A failed
        // mapping is recorded as a fatal failure and returns with window unset.
        RasterPoint(StoredGeometry(vr), p, raster);
        const GXRectF area{float(rect.left), float(rect.top), float(rect.right - rect.left),
                           float(rect.bottom - rect.top)};
        ASSERT_TRUE(vr.GetImage()->ImageToRenderRectCoords(area, raster, window));
    }

    // Top-left, top-right, bottom-right and bottom-left corners of a plane image, from
    // its geometry.
    static void PlaneCorners(IGXImageObject* plane, Vec3 corners[4])
    {
        // Orientation holds the row direction in its first three values and the column direction
        // in the next three. The top edge runs across the columns, so it is columns times the
        // column spacing s[1] long, and the left edge is rows times s[0]; e.g. 256 columns at 0.5
        // give a top edge 128 long.
        const double* o = plane->GetImageOrientationPatient();
        const double* s = plane->GetPixelSpacing();
        const Vec3 across = Scale(V(o), plane->GetColumns() * s[1]);
        const Vec3 down = Scale(V(o + 3), plane->GetRows() * s[0]);
        // The corners go round the image in the order by which outline corners and depths are
        // indexed in the tests.
        corners[0] = V(plane->GetImagePositionPatient());
        corners[1] = Add(corners[0], across);
        corners[2] = Add(corners[1], down);
        corners[3] = Add(corners[0], down);
    }
};

TEST_F(MPRPlugins, OutlinesAreTheBlendedPlanesCornersProjectedIntoTheView)
{
    // Types 1 and 3 are blended, so exactly two outlines are expected, in that order.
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
            // Outline corners are whole window pixels: the projected point is floored, and one
            // pixel either way is allowed.
            EXPECT_LE(std::abs(outline.corners[k].x - std::floor(window[0])), 1) << i << " P" << k;
            EXPECT_LE(std::abs(outline.corners[k].y - std::floor(window[1])), 1) << i << " P" << k;
            // Depth is the distance along the view direction from the view position, taken without
            // sign; e.g. n = (0, 0, 1), a position at z = 100 and a corner at z = 60 give 40.
            depths[k] = std::fabs(DotOf(n, Sub(corners[k], V(view.position))));
            EXPECT_NEAR(outline.depths[k], depths[k], 1e-3) << i << " P" << k;
            // Strict less-than keeps the earliest of equal depths, the rule the next test pins
            // down.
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
    // E.g. {3, 2, 2, 5} ties corners 1 and 2 and the earlier, 1, wins; {1, 4, 4, 1} keeps 0 over
    // 3; {5, 5, 4.5, 4.5} keeps 2 over 3.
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

    // Both canvases start black, so any pixel near an outline colour was painted by the plugin:
    // DrawBefore paints what lies under the image and Draw what lies over it.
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
            // The midpoint of the edge from Pe to Pe+1, wrapping from P3 back to P0.
            const POINT a = outline.corners[edge], b = outline.corners[(edge + 1) % 4];
            const int x = int((a.x + b.x) / 2), y = int((a.y + b.y) / 2);
            // Edge e joins Pe and Pe+1: it is near when one of them is the nearest corner.
            const bool nearEdge = edge == nearest || (edge + 1) % 4 == nearest;
            // Each edge shows on exactly one canvas. E.g. with nearest corner 2, edges 1 (P1 to
            // P2) and 2 (P2 to P3) are on the over canvas, and edges 0 and 3 are on the under one.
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
    // DrawBefore and Draw both ran on the one black canvas, and every pixel must still be black.
    EXPECT_TRUE(under.AllOf(0));
}

TEST_F(MPRPlugins, WallsLieOnTheFarSideOfTheBoxInVolumeRenderingOnly)
{
    BlendPlanes({});
    // No plane is blended here, yet walls are expected below, so the walls do not wait for
    // blending.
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
            // The second view is made by rotating the engine while holding its lock and rendering
            // again; the window update then runs as for the first.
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
            // The far wall of an axis is the box face that the view direction points towards.
            // Looking along +x, the points farthest from the viewer have the largest x, so boxMax
            // is used; a negative component picks boxMin.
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
        // Both points lie on the far coronal wall. Green is the measure of brightness, and the
        // cube's section must exceed the air by more than 60 of 255.
        ToWindow(inner, {22.5, farY, 22.5}, cubeAt);
        ToWindow(inner, {8.0, farY, 8.0}, airAt);
        const int cubeGreen = int(white.At(int(cubeAt[0]), int(cubeAt[1])) >> 8 & 0xFF);
        const int airGreen = int(white.At(int(airAt[0]), int(airAt[1])) >> 8 & 0xFF);
        EXPECT_GT(cubeGreen, airGreen + 60) << "view " << view;
        // Outside the box's silhouette nothing is drawn.
        EXPECT_EQ(white.At(2, 2), 0xFFFFFFu);
    }

    // The endoscopy view must leave the canvas untouched even with the plugin enabled; the render
    // type is then set back to volume.
    vr.SetRenderType(V3RenderEndoscopy);
    Canvas endoscopy(0xFFFFFF);
    walls->DrawBefore(endoscopy.memory.Dc(), inner);
    EXPECT_TRUE(endoscopy.AllOf(0xFFFFFF));
    vr.SetRenderType(V3RenderVolume);
}

// A convex quad of window points in drawing order.
struct WindowQuad
{
    // The four corners in order round the quad.
    double x[4], y[4];
    bool Contains(double px, double py) const
    {
        // side is the cross product of edge i with the vector from its start to the point:
        // positive on one side, negative on the other. The point is inside when no edge disagrees,
        // which holds for either winding, and a point on an edge gives zero and so counts as
        // inside. E.g. the square (0,0), (1,0), (1,1), (0,1) gives 0.5 on every edge for (0.5,
        // 0.5).
        int positive = 0, negative = 0;
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            const double side = (x[j] - x[i]) * (py - y[i]) - (y[j] - y[i]) * (px - x[i]);
            positive += side > 0;
            negative += side < 0;
        }
        return positive == 0 || negative == 0;
    }
    // Distance from the nearest edge.
    double EdgeDistance(double px, double py) const
    {
        double nearest = 1e300;
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            const double dx = x[j] - x[i], dy = y[j] - y[i];
            // t is the point's position along the edge, clamped to the segment so that points
            // beyond an end measure to that end; the 1e-12 keeps a zero-length edge from dividing
            // by zero. E.g. the edge (0,0) to (10,0) and the point (15, 3) give t = 1.5, clamped
            // to 1, and a distance of hypot(5, 3), about 5.83.
            const double t =
                std::clamp(((px - x[i]) * dx + (py - y[i]) * dy) / (dx * dx + dy * dy + 1e-12), 0.0, 1.0);
            nearest = std::min(nearest, std::hypot(px - x[i] - t * dx, py - y[i] - t * dy));
        }
        return nearest;
    }
};

TEST_F(MPRPlugins, EachWallShowsItsPlaneBetweenTheProjectedCornersAt80PercentWithItsOutline)
{
    BlendPlanes({});
    // A centre inside the cube: every plane cuts it off its own centre, so a picture
    // turned or mirrored on its wall shows the section elsewhere.
    ASSERT_TRUE(mpr.SetOrigin(22.0f, 14.0f, 21.0f, false));
    GXPlugin3DMPR* walls = Install(new GXPlugin3DMPR);
    walls->SetEnable(true);
    float boxMin[3], boxMax[3];
    ASSERT_TRUE(vr.GetEngine().GetBoundingBox(boxMin, boxMax));

    const float turns[][2] = {{0.5f, 0.4f}, {2.2f, -0.9f}, {-1.9f, 1.3f}};
    for (const auto& turn : turns) {
        Turn(turn[0], turn[1]);
        window.UpdateHostWnd();
        const Vec3 n = ViewDirectionOf(StoredGeometry(vr));
        const double along[3] = {n.x, n.y, n.z};
        // Each plane moved onto the far wall of its axis, and that wall's outline, both
        // projected here.
        struct Wall
        {
            WindowQuad picture, outline;
            // The plane's image as a bitmap, read pixel by pixel below for the expected content.
            Gdiplus::Bitmap* bitmap;
        } wallsSeen[3];
        const int axes[3] = {2, 0, 1}; // axial, sagittal, coronal
        // Plane type t lies across axis axes[t - 1], e.g. type 2 across x, so moving it onto its
        // wall changes only that coordinate.
        for (int type = 1; type <= 3; ++type) {
            const int axis = axes[type - 1];
            Wall& wall = wallsSeen[type - 1];
            IGXImageObject* plane = mpr.GetPlane(type);
            wall.bitmap = mpr.GetPlane(type)->GetOriginBitmapData();
            ASSERT_NE(wall.bitmap, nullptr);
            const double wallAt = along[axis] > 0 ? boxMax[axis] : boxMin[axis];
            Vec3 corners[4];
            PlaneCorners(plane, corners);
            // u and v are the two axes in the wall. The side tables take (min, min), (max, min),
            // (max, max) and (min, max) in (u, v), going round the wall; e.g. axis 2 gives u = x
            // and v = y, so the outline runs (xmin, ymin), (xmax, ymin), (xmax, ymax), (xmin,
            // ymax) at z = wallAt.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const float* uSide[4] = {boxMin, boxMax, boxMax, boxMin};
            const float* vSide[4] = {boxMin, boxMin, boxMax, boxMax};
            for (int k = 0; k < 4; ++k) {
                double p[3] = {corners[k].x, corners[k].y, corners[k].z}, w[3];
                // The plane corner keeps its other two coordinates and is pushed along its axis
                // onto the wall, where the picture is expected to lie.
                p[axis] = wallAt;
                w[axis] = wallAt;
                w[u] = uSide[k][u];
                w[v] = vSide[k][v];
                double at[2];
                ToWindow(inner, {p[0], p[1], p[2]}, at);
                wall.picture.x[k] = at[0];
                wall.picture.y[k] = at[1];
                ToWindow(inner, {w[0], w[1], w[2]}, at);
                wall.outline.x[k] = at[0];
                wall.outline.y[k] = at[1];
            }
        }

        // Drawing on white and on black separates the pictures from the background. Per channel,
        // white minus black is 255 times the share that shows through, and the black result is the
        // pictures' own contribution.
        Canvas white(0xFFFFFF), black(0);
        walls->DrawBefore(white.memory.Dc(), inner);
        walls->DrawBefore(black.memory.Dc(), inner);
        GdiFlush();
        // Away from every edge, k pictures over a pixel let 0.2^k of the canvas through,
        // and a single picture shows its bitmap's pixel at 80 %.
        int content[3][2] = {};
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 160; ++x) {
                double edge = 1e300;
                int covering = 0, last = -1;
                for (int w = 0; w < 3; ++w) {
                    edge = std::min({edge, wallsSeen[w].picture.EdgeDistance(x, y),
                                     wallsSeen[w].outline.EdgeDistance(x, y)});
                    if (wallsSeen[w].picture.Contains(x, y)) {
                        ++covering;
                        last = w;
                    }
                }
                // Smoothed edges, and the half pixel by which drawing and this
                // projection may place them differently.
                if (edge < 3.0)
                    continue;
                // Each 80 % layer lets 20 % through: 0 pictures give 255, 1 gives 51, 2 give
                // round(10.2) = 10 and 3 give round(2.04) = 2, each within 4.
                const int through = int(std::lround(255 * std::pow(0.2, covering)));
                for (int shift = 0; shift <= 16; shift += 8) {
                    const int difference =
                        int(white.At(x, y) >> shift & 0xFF) - int(black.At(x, y) >> shift & 0xFF);
                    ASSERT_NEAR(difference, through, 4)
                        << "turn " << turn[0] << " pixel " << x << ", " << y << " under " << covering;
                }
                // Content is compared only where a single picture covers the pixel, so that no
                // other layer mixes in.
                if (covering != 1)
                    continue;
                // The bitmap pixel under (x, y): the picture spans top-left to top-right
                // and top-left to bottom-left.
                const WindowQuad& q = wallsSeen[last].picture;
                // Solves (x, y) = P0 + s·a + t·b by Cramer's rule, with a the picture's top edge
                // and b its left edge, giving s and t from 0 to 1 across and down; scaling them by
                // the bitmap size gives the source pixel. E.g. P0 (10, 20), a = (100, 0) and b =
                // (0, 50) put (60, 45) at s = t = 0.5.
                const double ax = q.x[1] - q.x[0], ay = q.y[1] - q.y[0];
                const double bx = q.x[3] - q.x[0], by = q.y[3] - q.y[0];
                const double det = ax * by - ay * bx;
                const double s = ((x - q.x[0]) * by - (y - q.y[0]) * bx) / det;
                const double t = (ax * (y - q.y[0]) - ay * (x - q.x[0])) / det;
                Gdiplus::Bitmap* bitmap = wallsSeen[last].bitmap;
                const int width = int(bitmap->GetWidth()), height = int(bitmap->GetHeight());
                const int sx = int(s * width), sy = int(t * height);
                // Only where the bitmap is flat around that pixel.
                Gdiplus::Color source, neighbour;
                bitmap->GetPixel(sx, sy, &source);
                bool flat = true;
                // The 5 by 5 block around the source pixel, clamped at the bitmap's borders, must
                // hold one exact value, so that sampling and rounding in the drawn picture cannot
                // change the expected colour.
                for (int dy = -2; dy <= 2 && flat; ++dy)
                    for (int dx = -2; dx <= 2 && flat; ++dx) {
                        const int nx = std::clamp(sx + dx, 0, width - 1),
                                  ny = std::clamp(sy + dy, 0, height - 1);
                        bitmap->GetPixel(nx, ny, &neighbour);
                        flat = neighbour.GetValue() == source.GetValue();
                    }
                if (!flat)
                    continue;
                // On black only the picture's 80 % shows; e.g. green 200 in the bitmap expects
                // 160, within 4.
                const int expected = int(std::lround(0.8 * source.GetG()));
                ASSERT_NEAR(int(black.At(x, y) >> 8 & 0xFF), expected, 4)
                    << "turn " << turn[0] << " plane " << last + 1 << " pixel " << x << ", " << y;
                // Checked pixels are counted per plane, split by green above 128 into bright
                // (cube) and dark (air) content.
                ++content[last][source.GetG() > 128];
            }
        for (int w = 0; w < 3; ++w) {
            // Each plane needs over 20 checked air pixels and over 10 cube pixels, so a picture
            // whose section lands in the wrong place cannot pass on flat air alone.
            EXPECT_GT(content[w][0], 20) << "turn " << turn[0] << " plane " << w + 1 << ": air";
            EXPECT_GT(content[w][1], 10) << "turn " << turn[0] << " plane " << w + 1 << ": cube";
            // Each edge of the wall's outline is drawn in grey; on the black canvas the
            // pictures near the box's edges show black air.
            const WindowQuad& outline = wallsSeen[w].outline;
            for (int e = 0; e < 4; ++e) {
                const double mx = (outline.x[e] + outline.x[(e + 1) % 4]) / 2;
                const double my = (outline.y[e] + outline.y[(e + 1) % 4]) / 2;
                int brightest = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        brightest = std::max(brightest, int(black.At(int(mx) + dx, int(my) + dy) & 0xFF));
                // Full grey is 0x7F. Half of it, 63, is the least accepted, for a smoothed line
                // that falls between pixels, and up to 4 above it is accepted for blending.
                EXPECT_GE(brightest, 0x7F / 2) << "turn " << turn[0] << " plane " << w + 1 << " edge " << e;
                EXPECT_LE(brightest, 0x7F + 4) << "turn " << turn[0] << " plane " << w + 1 << " edge " << e;
            }
        }
    }
}

} // namespace
