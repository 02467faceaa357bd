// The MPR engine's plane resampling behind a C interface, for mpr_vs_vtk.py,
// which loads this library and times it against vtkImageReslice in turns.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "BenchPhantom.h"
#include "EngineMPR.h"

namespace {

struct Bench
{
    std::vector<int16_t*> slices;
    EngineMPR engine;
    V3ImageData image{};
    ~Bench() { FreeImage(image); }
};

}  // namespace

extern "C" {

// Fills dimX * dimY * dimZ voxels, slice after slice, with the CT-like phantom.
__attribute__((visibility("default"))) void MprBenchPhantom(int16_t* voxels, int dimX, int dimY, int dimZ)
{
    FillPhantom(voxels, dimX, dimY, dimZ);
}

// An engine on the caller's voxels (identity orientation); null when refused.
__attribute__((visibility("default"))) void* MprBenchOpen(int16_t* voxels, int dimX, int dimY, int dimZ,
                                                          const float spacing[3], const float origin[3])
{
    Bench* bench = new Bench;
    for (int z = 0; z < dimZ; ++z)
        bench->slices.push_back(voxels + static_cast<size_t>(dimX) * dimY * z);
    V3VolumeData volume{};
    volume.slices = bench->slices.data();
    volume.dimX = dimX;
    volume.dimY = dimY;
    volume.dimZ = dimZ;
    for (int a = 0; a < 3; ++a) {
        volume.spacing[a] = spacing[a];
        volume.origin[a] = origin[a];
    }
    volume.orientation[0] = volume.orientation[4] = volume.orientation[8] = 1;
    if (!bench->engine.InitData(volume)) {
        delete bench;
        return nullptr;
    }
    return bench;
}

// The centre and the three frames (the 30 numbers of V3MPRParam) after the
// planes are reset and turned about the sagittal, then the coronal normal.
__attribute__((visibility("default"))) void MprBenchParams(void* bench, float turnSagittal, float turnCoronal,
                                                           double params[30])
{
    EngineMPR& engine = static_cast<Bench*>(bench)->engine;
    engine.Reset();
    engine.Rotate(V3MPRSagittal, turnSagittal);
    engine.Rotate(V3MPRCoronal, turnCoronal);
    V3MPRParam p;
    engine.GetParams(p);
    static_assert(sizeof p == 30 * sizeof(double), "30 numbers");
    __builtin_memcpy(params, &p, sizeof p);
}

// Resamples the raster (rows, cols, spacing, row direction, column direction,
// position: 12 numbers) into the bench's image as the MPR builder does: the
// previous image is freed, a new one allocated. False on failure.
__attribute__((visibility("default"))) bool MprBenchResample(void* bench, const double raster[12])
{
    KyImageParam param{};
    param.rows = static_cast<int32_t>(raster[0]);
    param.cols = static_cast<int32_t>(raster[1]);
    param.spacing[0] = param.spacing[1] = raster[2];
    for (int a = 0; a < 3; ++a) {
        param.rowDir[a] = raster[3 + a];
        param.colDir[a] = raster[6 + a];
        param.position[a] = raster[9 + a];
    }
    Bench* b = static_cast<Bench*>(bench);
    return b->engine.Imaging(param, &b->image);
}

// Copies the last image's pixels (rows * cols values).
__attribute__((visibility("default"))) void MprBenchImage(void* bench, int16_t* pixels)
{
    const V3ImageData& image = static_cast<Bench*>(bench)->image;
    std::copy(image.pixels, image.pixels + image.count, pixels);
}

__attribute__((visibility("default"))) void MprBenchClose(void* bench)
{
    delete static_cast<Bench*>(bench);
}
}
