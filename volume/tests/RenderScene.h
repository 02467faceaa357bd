#pragma once

// A small volume with its tissue table and a processor renderer, views of it
// through the orthographic camera, and comparisons of rendered pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "OrthographicCamera.h"
#include "Render3D.h"
#include "RenderReference.h"
#include "TissuePalette.h"
#include "VolumeFixtures.h"

struct RenderScene
{
    TestVolume v;
    VolumePalette table{};
    Render3D renderer;

    RenderScene(int x, int y, int z) : v(x, y, z) {}
    ~RenderScene() { ReleaseVolumePalette(table); }

    void SetTissue(int tissue, std::vector<V3PalettePoint> points, float ambient = 0.2f, float diffuse = 0.7f,
                   float specular = 0, bool visible = true)
    {
        V3Palette palette{};
        palette.visible = visible;
        palette.ambient = ambient;
        palette.diffuse = diffuse;
        palette.specular = specular;
        palette.count = static_cast<int32_t>(points.size());
        palette.points = points.data();
        ASSERT_TRUE(BuildTissueEntry(table, palette, tissue));
    }

    void Load() { ASSERT_TRUE(renderer.InitData(v.volume, v.mark, table)); }

    // An orthographic view from the front, turned by yaw and pitch (radians),
    // placed as the engine places its camera, zoomed in by `zoom`.
    KyImageParam View(int rows, int cols, float yaw, float pitch, double zoom = 1.6) const
    {
        reference::Vec min, max;
        reference::VolumeBox(v.volume, min, max);
        const reference::Vec centre = 0.5 * (min + max);
        const double diagonal = reference::Norm(max - min);
        OrthographicCamera camera;
        camera.SetPosition(centre.x, centre.y - 1.2 * diagonal, centre.z);
        camera.SetFocalPoint(centre.x, centre.y, centre.z);
        camera.SetSize(float(diagonal / zoom), float(diagonal / zoom));
        camera.RotateToY();
        camera.RotateH(yaw);
        camera.RotateV(pitch);
        KyImageParam param{};
        camera.GetImageParam(rows, cols, param);
        return param;
    }

    reference::Scene Reference() const
    {
        reference::Vec min, max;
        reference::VolumeBox(v.volume, min, max);
        return {v.volume, v.mark, table, min - reference::Vec{0.1, 0.1, 0.1},
                max + reference::Vec{0.1, 0.1, 0.1}};
    }
};

// Largest difference of the four channels of two pixels.
inline int ChannelDifference(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    return worst;
}

// Pixels differing by more than `tolerance` in some channel.
struct Comparison
{
    int over = 0;
    int worst = 0;
    int drawn = 0; // reference pixels that are not fully transparent
    std::string first;
};

inline Comparison Compare(const std::vector<uint32_t>& actual, const std::vector<uint32_t>& expected,
                          int cols, int tolerance)
{
    Comparison c;
    for (size_t i = 0; i < actual.size(); ++i) {
        const int d = ChannelDifference(actual[i], expected[i]);
        c.drawn += (expected[i] & 0xFF) != 0;
        c.worst = std::max(c.worst, d);
        if (d > tolerance && c.over++ == 0)
            c.first = "pixel (" + std::to_string(i % cols) + ", " + std::to_string(i / cols) + ") " +
                      std::to_string(actual[i]) + " vs " + std::to_string(expected[i]);
    }
    return c;
}

// Values inside the palette's range everywhere: no cell is empty, so the
// renderer samples where the reference does.
inline void FillFog(TestVolume& v)
{
    for (int z = 0; z < v.volume.dimZ; ++z)
        for (int y = 0; y < v.volume.dimY; ++y)
            for (int x = 0; x < v.volume.dimX; ++x)
                v.At(x, y, z) =
                    static_cast<int16_t>(700 + 300 * std::sin(x / 5.0) * std::cos(y / 7.0) + 8 * z);
}

inline const std::vector<V3PalettePoint> Fog = {
    {200, 0x2040FF, 0.02f}, {600, 0x40FF40, 0.05f}, {1000, 0xFF8020, 0.08f}, {1400, 0xFFFFFF, 0.12f}};

// A ball in air whose values fall by 80 per voxel from its centre: the octree
// skips the air around it, and its rim is soft enough that where the samples
// fall after a skip changes little.
inline void FillBall(TestVolume& v)
{
    const double cx = v.volume.dimX / 2.0, cy = v.volume.dimY / 2.0 + 2, cz = v.volume.dimZ / 2.0;
    for (int z = 0; z < v.volume.dimZ; ++z)
        for (int y = 0; y < v.volume.dimY; ++y)
            for (int x = 0; x < v.volume.dimX; ++x) {
                const double r = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy) + (z - cz) * (z - cz));
                v.At(x, y, z) = static_cast<int16_t>(r < 14 ? 1300 - 80 * r : -1000);
            }
}

inline const std::vector<V3PalettePoint> SoftBone = {
    {150, 0xFF1111, 0}, {400, 0xFFFF75, 0.03f}, {900, 0xFFFFFF, 0.08f}, {1300, 0xFFF5F5, 0.2f}};

inline std::vector<uint32_t> RenderVR(RenderScene& s, const KyImageParam& view, int volumeIndex = 0)
{
    std::vector<uint32_t> pixels(view.rows * view.cols, 0);
    KyImageRGB image{pixels.data(), view};
    EXPECT_TRUE(s.renderer.ImagingVR(&image, volumeIndex));
    return pixels;
}

inline std::vector<uint32_t> ReferenceVR(RenderScene& s, const KyImageParam& view,
                                         const std::vector<V3BlendImage>& pictures = {})
{
    std::vector<uint32_t> pixels(view.rows * view.cols);
    const reference::Scene scene = s.Reference();
    for (int y = 0; y < view.rows; ++y)
        for (int x = 0; x < view.cols; ++x)
            pixels[y * view.cols + x] = reference::VolumePixel(scene, view, x, y, pictures);
    return pixels;
}

// A phase attached to a main volume of its size is drawn with the main
// volume's crop box and cut, whichever was set first.
struct AttachedPhaseCase
{
    const char* name;
    bool crop;
    bool cropBeforeAttaching;
    bool cut;
};

inline const AttachedPhaseCase AttachedPhaseCases[] = {
    {"crop box set before the phase is attached", true, true, false},
    {"crop box set while the phase is attached", true, false, false},
    {"cut", false, false, true},
    {"crop box and cut", true, true, true},
};

// Corners of the crop box of those cases, and the slices that their cut takes
// away, for volumes of 30 x 30 x 26 voxels.
inline const float AttachedCropA[3] = {6, 25, 4}, AttachedCropB[3] = {22, 9, 17};
constexpr int AttachedCutSlices = 13;
