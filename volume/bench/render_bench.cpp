// Volume rendering and projection times on the generated CT-like phantom,
// through Engine3D (passes of up to 48 threads, as the viewer runs them) and
// through the same passes limited to a given thread count.
// Prints one line per rendering: its name, the engine's median and the passes'
// median in milliseconds. The passes print their own timing lines as well.
// Usage: render_bench [repeats [threads]] [--raw FILE] [--images FOLDER]
//   --raw FILE       also writes the phantom's voxels (int16, x fastest) for the VTK comparison
//   --images FOLDER  also writes every rendering as a PPM picture

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "BenchPhantom.h"
#include "Engine3D.h"
#include "RenderPasses.h"
#include "RenderVolume.h"
#include "TissuePalette.h"

namespace {

constexpr int Size = 512;

struct Preset
{
    const char* name;
    std::vector<V3PalettePoint> points;
};

// The viewer's "Bone" and "Skin" presets.
const Preset Presets[] = {
    {"Bone",
     {{145, 0xFF1111, 0.05f}, {264, 0xFFFF75, 0.17f}, {336, 0xFFFFFF, 0.28f}, {1448, 0xFFF5F5, 0.62f}}},
    {"Skin", {{-322, 0xFF0000, 0}, {-172, 0xFFAD5B, 0.265487f}, {-57, 0xFFFFFF, 1}, {1878, 0xFFFFFF, 1}}},
};

V3Palette PaletteOf(const Preset& preset)
{
    V3Palette palette{};
    palette.visible = true;
    palette.ambient = 0.11f;
    palette.diffuse = 0.816f;
    palette.opacity = 1;
    palette.count = static_cast<int32_t>(preset.points.size());
    palette.points = const_cast<V3PalettePoint*>(preset.points.data());
    return palette;
}

void WritePicture(const std::string& folder, const std::string& name, const std::vector<uint32_t>& pixels)
{
    if (folder.empty())
        return;
    FILE* file = std::fopen((folder + "/" + name + ".ppm").c_str(), "wb");
    if (file == nullptr)
        return;
    std::fprintf(file, "P6 %d %d 255\n", Size, Size);
    for (uint32_t p : pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 8), static_cast<unsigned char>(p >> 16),
                                      static_cast<unsigned char>(p >> 24)};
        std::fwrite(rgb, 1, 3, file);
    }
    std::fclose(file);
}

void WriteValues(const std::string& folder, const std::string& name, const std::vector<int16_t>& values)
{
    std::vector<uint32_t> grey(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const uint32_t g = static_cast<uint32_t>(std::clamp((values[i] + 1000) * 255 / 2500, 0, 255));
        grey[i] = g << 24 | g << 16 | g << 8 | 0xFF;
    }
    WritePicture(folder, name, grey);
}

void WriteRaw(const std::string& path, const Phantom& phantom)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr ||
        std::fwrite(phantom.voxels.data(), 2, phantom.voxels.size(), file) != phantom.voxels.size())
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    if (file != nullptr)
        std::fclose(file);
}

} // namespace

int main(int argc, char** argv)
{
    int repeats = 9, threads = static_cast<int>(std::thread::hardware_concurrency());
    std::string raw, images;
    for (int i = 1, position = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--raw" && i + 1 < argc)
            raw = argv[++i];
        else if (arg == "--images" && i + 1 < argc)
            images = argv[++i];
        else if (position++ == 0)
            repeats = std::max(1, std::atoi(argv[i]));
        else
            threads = std::max(1, std::atoi(argv[i]));
    }
    const int dimZ = 400;
    std::printf("phantom %d x %d x %d, spacing 0.7 x 0.7 x 1.0 mm, image %d x %d, %u hardware threads, "
                "median of %d\n",
                Size, Size, dimZ, Size, Size, std::thread::hardware_concurrency(), repeats);
    Phantom phantom;
    MakePhantom(phantom, Size, Size, dimZ);
    if (!raw.empty())
        WriteRaw(raw, phantom);

    // The engine places the camera and renders with its own passes; the same
    // view through the passes of `threads` threads.
    Engine3D engine;
    engine.InitData(phantom.volume);
    KyImageParam view{};
    engine.GetImageParams(Size, Size, view);
    RenderVolume target{};
    LoadRenderVolume(target, phantom.volume);
    SetRenderMark(target, phantom.markRecord);
    VolumePalette table{};
    const V3BlendParam noPictures{};
    std::vector<uint32_t> pixels(Size * Size);
    std::vector<int16_t> values(Size * Size);

    std::printf("%-6s %12s %12s   (ms)\n", "", "engine", "passes");
    for (const Preset& preset : Presets) {
        const V3Palette palette = PaletteOf(preset);
        engine.SetPalette(palette);
        BuildTissueEntry(table, palette, 0);
        target.stale = true;
        engine.ImagingVR(Size, Size, pixels.data(), false, nullptr, 0); // reclassifies
        const double viaEngine =
            MedianMs(repeats, [&] { engine.ImagingVR(Size, Size, pixels.data(), false, nullptr, 0); });
        WritePicture(images, preset.name, pixels);
        KyImageRGB image{pixels.data(), view};
        RenderVolumeImage(target, table, noPictures, image, threads);
        const double viaPasses = MedianMs(repeats, [&] {
            std::fill(pixels.begin(), pixels.end(), 0);
            RenderVolumeImage(target, table, noPictures, image, threads);
        });
        std::printf("%-6s %12.1f %12.1f\n", preset.name, viaEngine, viaPasses);
    }

    struct Projection
    {
        const char* name;
        ProjectionKind kind;
        bool (Engine3D::*render)(int, int, int16_t*, bool, V3ImageVAL*);
    };
    const Projection projections[] = {{"MIP", ProjectionMaximum, &Engine3D::ImagingMIP},
                                      {"MinIP", ProjectionMinimum, &Engine3D::ImagingMinIP},
                                      {"AIP", ProjectionAverage, &Engine3D::ImagingAIP}};
    for (const Projection& p : projections) {
        const double viaEngine =
            MedianMs(repeats, [&] { (engine.*p.render)(Size, Size, values.data(), false, nullptr); });
        WriteValues(images, p.name, values);
        V3ImageVAL image{values.data(), view};
        const double viaPasses = MedianMs(
            repeats, [&] { RenderProjectionImage(target, table, p.kind, true, WholeDepth, image, threads); });
        std::printf("%-6s %12.1f %12.1f\n", p.name, viaEngine, viaPasses);
    }
    ReleaseRenderVolume(target);
    ReleaseVolumePalette(table);
    return 0;
}
