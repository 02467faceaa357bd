/*
 * Keeps the engine's volume mark and applies cuts to it. The mark's bytes live in one zeroed plane
 * per slice, owned by markPlanes; markPlanePointers lists those planes, and mark.planes points at
 * that list. Edits made through GetMarkData or CutAppend reach the processor renderer, and the
 * device when it is ready, through UpdateMarkData, which also has the renderers reclassify before
 * their next render. CutFill projects every voxel onto a screen mask and writes a caller's mark.
 * It reads the engine's mark and the tissue table but does not change them.
 */
#include <cmath>
#include <cstring>
#include <new>

#include "Engine3DPrivate.h"
#include "ParallelPass.h"
#include "VecMath.h"
#include "VolumeGeometry.h"

namespace {

bool MarkFitsVolume(const V3VolumeMark& mark, const V3VolumeData& volume)
{
    return MarkFits(mark, volume.dimX, volume.dimY, volume.dimZ);
}

// A screen mask that can be looked up.
bool IsUsableMask(const V3ImageMark& mask)
{
    return mask.mask != nullptr && mask.param.rows >= 1 && mask.param.cols >= 1;
}

} // namespace

bool BuildVolumeMark(Engine3DPrivate& d)
{
    // Releasing first drops the planes of an earlier volume. If any step below fails, the mark is
    // left zeroed with null planes.
    ReleaseVolumeMark(d);
    const V3VolumeData& volume = d.volume;
    const size_t planeSize = static_cast<size_t>(volume.dimX) * volume.dimY;
    try {
        // With both vectors reserved, the loop's appends stay within capacity and do not allocate.
        // The only failure left inside the loop is the nothrow plane allocation.
        d.markPlanes.reserve(volume.dimZ);
        d.markPlanePointers.reserve(volume.dimZ);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int z = 0; z < volume.dimZ; ++z) {
        // The trailing () value-initialises the plane, so every voxel starts at 0. A 512 x 512
        // volume gets 262144 bytes per slice.
        uint8_t* plane = new (std::nothrow) uint8_t[planeSize]();
        if (plane == nullptr) {
            // The planes made so far are freed, so a failed build never leaves a partial mark.
            ReleaseVolumeMark(d);
            return false;
        }
        d.markPlanes.emplace_back(plane);
        d.markPlanePointers.push_back(plane);
    }
    // mark.planes points into markPlanePointers' own storage. That vector must not grow or be
    // cleared while the mark is in use, which is why ReleaseVolumeMark zeroes the record first.
    d.mark.planes = d.markPlanePointers.data();
    d.mark.dimX = volume.dimX;
    d.mark.dimY = volume.dimY;
    d.mark.dimZ = volume.dimZ;
    return true;
}

void ReleaseVolumeMark(Engine3DPrivate& d)
{
    std::memset(&d.mark, 0, sizeof d.mark);
    d.markPlanePointers.clear();
    d.markPlanes.clear();
}

// The returned record points at the live planes. Writes through it take effect in rendering only
// after UpdateMarkData.
V3VolumeMark* Engine3D::GetMarkData()
{
    return &d_->mark;
}

void Engine3D::UpdateMarkData()
{
    // The processor renderer always takes the mark. The device takes it only when gpuReady, and a
    // refusal leaves the device copy to be uploaded again.
    d_->cpu->SetVolumeMark(d_->mark);
    if (d_->gpuReady && !d_->gpu->SetVolumeMark(d_->mark))
        DeviceUpdateFailed(*d_, "mark");
}

bool Engine3D::CutAppend(const V3VolumeMark& mark)
{
    // The caller's mark must match the volume's dimensions. Every voxel it marks nonzero gets
    // V3MarkCut ORed into the engine's mark, and the voxel's other bits are kept. For example, a
    // voxel holding 0 stays 0 unless the caller marked it.
    if (!d_->HasVolume() || !MarkFitsVolume(mark, d_->volume))
        return false;
    const size_t planeSize = static_cast<size_t>(mark.dimX) * mark.dimY;
    for (int z = 0; z < mark.dimZ; ++z)
        for (size_t i = 0; i < planeSize; ++i)
            if (mark.planes[z][i] != 0)
                d_->mark.planes[z][i] |= V3MarkCut;
    UpdateMarkData();
    return true;
}

bool Engine3D::CutSubtract(const V3VolumeMark&)
{
    return false;
}

void Engine3D::CutClear() {}

bool Engine3D::CutFill(const V3ImageMark& screenMask, V3VolumeMark& out, uint8_t value)
{
    const V3VolumeData& volume = d_->volume;
    if (!d_->HasVolume() || !MarkFitsVolume(out, volume) || !IsUsableMask(screenMask))
        return false;
    const KyImageParam& mask = screenMask.param;
    // With these axes, voxel (x, y, z) lies at origin + x * axes[0] + y * axes[1] + z * axes[2].
    double axes[3][3]; // row, column and slice direction, each times its spacing
    for (int a = 0; a < 3; ++a)
        for (int i = 0; i < 3; ++i)
            axes[a][i] = static_cast<double>(volume.orientation[3 * a + i]) * volume.spacing[a];
    // Mask column and row of the patient offset q from the mask's position.
    auto columnOf = [&](const double q[3]) { return Dot3(q, mask.rowDir) / mask.spacing[1]; };
    auto rowOf = [&](const double q[3]) { return Dot3(q, mask.colDir) / mask.spacing[0]; };
    const double alongX[3] = {axes[0][0], axes[0][1], axes[0][2]};
    // The projection is linear in x, so each voxel row needs only its start and these per-voxel
    // steps. For example, axes[0] = (0.5, 0, 0), a mask rowDir of (1, 0, 0) and spacing[1] = 0.25
    // give a columnStep of 2.
    const double columnStep = columnOf(alongX), rowStep = rowOf(alongX);
    // Slices are split among threads. Each thread writes only its own slices of out, so no locking
    // is needed.
    RunParallelPass(volume.dimZ, [&](int start, int end) {
        for (int z = start; z < end; ++z) {
            const uint8_t* markPlane = d_->mark.planes[z];
            uint8_t* outPlane = out.planes[z];
            // Voxels that fall outside the mask or on a clear mask pixel are left at 0.
            std::memset(outPlane, 0, static_cast<size_t>(volume.dimX) * volume.dimY);
            for (int y = 0; y < volume.dimY; ++y) {
                double q[3];
                for (int i = 0; i < 3; ++i)
                    q[i] = volume.origin[i] + y * axes[1][i] + z * axes[2][i] - mask.position[i];
                const double column0 = columnOf(q), row0 = rowOf(q);
                const size_t rowStart = static_cast<size_t>(y) * volume.dimX;
                for (int x = 0; x < volume.dimX; ++x) {
                    const double column = column0 + x * columnStep, row = row0 + x * rowStep;
                    // Truncation toward zero: (-1, cols) holds columns 0 to cols - 1.
                    if (!(column > -1 && column < mask.cols && row > -1 && row < mask.rows))
                        continue;
                    // For example, row 2.7 and column 3.2 with 10 mask columns truncate to pixel 2
                    // * 10 + 3 = 23.
                    const size_t pixel =
                        static_cast<size_t>(static_cast<int>(row)) * mask.cols + static_cast<int>(column);
                    // A voxel is filled only where the mask pixel is set and its current mark
                    // value maps to a visible tissue in the table.
                    if (screenMask.mask[pixel] != 0 &&
                        VisibleTissue(d_->table, markPlane[rowStart + x]) != nullptr)
                        outPlane[rowStart + x] = value;
                }
            }
        }
    });
    // The call succeeds even when no voxel falls under the mask.
    return true;
}
