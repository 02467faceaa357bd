#include "PlaneSampler.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr int16_t Outside = -1024;

// A position p with 1 <= p < limit on every axis has its cell (p and p + 1
// truncated) inside the volume without its outermost layer: float drift on
// very long rows can carry samples past the clipped row, never past this.
struct CellLimits
{
    float limit[3];
    CellLimits(int dimX, int dimY, int dimZ)
        : limit{static_cast<float>(dimX - 2), static_cast<float>(dimY - 2), static_cast<float>(dimZ - 2)}
    {
    }
};

inline bool InCells(float p, float limit)
{
    return p >= 1.0f && p < limit;
}

inline bool InCells(const CellLimits& cells, float x, float y, float z)
{
    return InCells(x, cells.limit[0]) && InCells(y, cells.limit[1]) && InCells(z, cells.limit[2]);
}

struct Voxels : CellLimits
{
    int16_t* const* slices;
    ptrdiff_t dimX;
    int dimZ;
    explicit Voxels(const V3VolumeData& volume)
        : CellLimits(volume.dimX, volume.dimY, volume.dimZ), slices(volume.slices), dimX(volume.dimX),
          dimZ(volume.dimZ)
    {
    }
};

inline float Lerp(float a, float b, float f)
{
    return a + f * (b - a);
}

// Rounded to the nearest integer, halves upward: floor(value + 0.5), written
// so that it vectorises without SSE4.1's floor.
inline int16_t Store(float value)
{
    const float up = value + 0.5f;
    const int truncated = static_cast<int>(up);
    return static_cast<int16_t>(truncated - (up < static_cast<float>(truncated)));
}

inline const int16_t* NextSlice(const Voxels& v, int z)
{
    return v.slices[std::min(z + 1, v.dimZ - 1)];
}

// Along z first, then x, then y.
inline float Trilinear(const Voxels& v, float x, float y, float z)
{
    const int ix = static_cast<int>(x), iy = static_cast<int>(y), iz = static_cast<int>(z);
    const float fx = x - ix, fy = y - iy, fz = z - iz;
    const int16_t* s0 = v.slices[iz];
    const int16_t* s1 = NextSlice(v, iz);
    const ptrdiff_t i00 = iy * v.dimX + ix, i01 = i00 + v.dimX;
    const float z00 = Lerp(s0[i00], s1[i00], fz);
    const float z10 = Lerp(s0[i00 + 1], s1[i00 + 1], fz);
    const float z01 = Lerp(s0[i01], s1[i01], fz);
    const float z11 = Lerp(s0[i01 + 1], s1[i01 + 1], fz);
    return Lerp(Lerp(z00, z10, fx), Lerp(z01, z11, fx), fy);
}

// Samples pixels [first, end) of a row from the sample point of pixel first,
// which is left at pixel end.
void SampleRunGeneral(const Voxels& v, const float step[3], float point[3], int first, int end, int16_t* out)
{
    float x = point[0], y = point[1], z = point[2];
    for (int j = first; j < end; ++j) {
        out[j] = InCells(v, x, y, z) ? Store(Trilinear(v, x, y, z)) : Outside;
        x += step[0];
        y += step[1];
        z += step[2];
    }
    point[0] = x;
    point[1] = y;
    point[2] = z;
}

// A general plane waits mostly for memory. It runs through the volume in
// strips of columns, row after row within a strip, so that each row finds most
// cache lines and pages in use by the row before; each row's sample point still
// advances by addition along the whole row.
void SamplePlaneGeneral(const Voxels& v, const VolumeParam& g, const KyImageParam& geometry,
                        const PlaneWalk& walk, int16_t* pixels, SamplerScratch& s)
{
    constexpr int StripWidth = 32;
    const int cols = geometry.cols;
    s.rows.resize(geometry.rows);
    for (int i = 0; i < geometry.rows; ++i) {
        int16_t* out = pixels + static_cast<size_t>(i) * cols;
        PlaneRow& row = s.rows[i];
        if (!WalkPlaneRow(g, geometry, walk, i, row))
            row.first = row.end = cols;
        std::fill(out, out + row.first, Outside);
        std::fill(out + row.end, out + cols, Outside);
    }
    for (int strip = 0; strip < cols; strip += StripWidth) {
        const int stripEnd = cols - strip > StripWidth ? strip + StripWidth : cols;
        for (int i = 0; i < geometry.rows; ++i) {
            PlaneRow& row = s.rows[i];
            const int first = std::max(row.first, strip), end = std::min(row.end, stripEnd);
            if (first < end)
                SampleRunGeneral(v, walk.step, row.point, first, end, pixels + static_cast<size_t>(i) * cols);
        }
    }
}

// Cells and fractions of the pixels of a row that runs along one axis,
// accumulated as the general path accumulates them. The positions are
// monotonic, so the pixels inside the cells form one run [tableFirst, tableEnd).
// Rows of an axis-aligned plane share their table, which is kept.
void BuildAxisTable(const Voxels& v, int axis, float step, const PlaneRow& row, SamplerScratch& s)
{
    auto& key = s.tableKey;
    if (key.axis == axis && key.start == row.point[axis] && key.step == step && key.first == row.first &&
        key.end == row.end)
        return;
    key.axis = axis;
    key.start = row.point[axis];
    key.step = step;
    key.first = row.first;
    key.end = row.end;

    int first = row.end, end = row.end;
    float p = row.point[axis];
    for (int j = row.first; j < row.end; ++j) {
        if (InCells(p, v.limit[axis])) {
            const int cell = static_cast<int>(p);
            s.cells[j] = cell;
            s.fractions[j] = p - cell;
            first = std::min(first, j);
            end = j + 1;
        }
        p += step;
    }
    s.tableFirst = first;
    s.tableEnd = std::max(first, end);
    s.tableUnitCells = true;
    for (int j = first + 1; j < s.tableEnd; ++j)
        s.tableUnitCells = s.tableUnitCells && s.cells[j] == s.cells[j - 1] + 1;
}

// Lowest and highest cell of the table's run.
void TableCellRange(const SamplerScratch& s, int& low, int& high)
{
    low = std::min(s.cells[s.tableFirst], s.cells[s.tableEnd - 1]);
    high = std::max(s.cells[s.tableFirst], s.cells[s.tableEnd - 1]);
}

// Pixels of the row outside the table's run keep the outside value.
void FillOutsideTable(const PlaneRow& row, const SamplerScratch& s, int16_t* out)
{
    std::fill(out + row.first, out + s.tableFirst, Outside);
    std::fill(out + s.tableEnd, out + row.end, Outside);
}

// A row along x: y and z stay constant, so the voxels interpolated along z
// for rows iy and iy + 1 are lines along x, and each pixel combines two
// neighbours of each line.
void SampleRowAlongX(const Voxels& v, float stepX, const PlaneRow& row, SamplerScratch& s, int16_t* out)
{
    const float y = row.point[1], z = row.point[2];
    if (!InCells(y, v.limit[1]) || !InCells(z, v.limit[2])) {
        std::fill(out + row.first, out + row.end, Outside);
        return;
    }
    BuildAxisTable(v, 0, stepX, row, s);
    FillOutsideTable(row, s, out);
    if (s.tableFirst == s.tableEnd)
        return;
    const int iy = static_cast<int>(y), iz = static_cast<int>(z);
    const float fy = y - iy, fz = z - iz;
    const int16_t* a0 = v.slices[iz] + iy * v.dimX;
    const int16_t* b0 = NextSlice(v, iz) + iy * v.dimX;
    const int16_t* a1 = a0 + v.dimX;
    const int16_t* b1 = b0 + v.dimX;
    float* __restrict lineA = s.lineA.data();
    float* __restrict lineB = s.lineB.data();
    int low, high;
    TableCellRange(s, low, high);
    for (int x = low; x <= high + 1; ++x) {
        lineA[x] = Lerp(a0[x], b0[x], fz);
        lineB[x] = Lerp(a1[x], b1[x], fz);
    }
    const float* __restrict fractions = s.fractions.data();
    if (s.tableUnitCells) {
        const int shift = s.cells[s.tableFirst] - s.tableFirst;
        const float* __restrict a = lineA + shift;
        const float* __restrict b = lineB + shift;
        int16_t* __restrict o = out;
        for (int j = s.tableFirst; j < s.tableEnd; ++j) {
            const float f = fractions[j];
            o[j] = Store(Lerp(Lerp(a[j], a[j + 1], f), Lerp(b[j], b[j + 1], f), fy));
        }
        return;
    }
    for (int j = s.tableFirst; j < s.tableEnd; ++j) {
        const int c = s.cells[j];
        const float f = fractions[j];
        out[j] = Store(Lerp(Lerp(lineA[c], lineA[c + 1], f), Lerp(lineB[c], lineB[c + 1], f), fy));
    }
}

// A row along y: x and z stay constant, so the voxels interpolated along z
// and then x form one line along y, and each pixel combines two neighbours.
void SampleRowAlongY(const Voxels& v, float stepY, const PlaneRow& row, SamplerScratch& s, int16_t* out)
{
    const float x = row.point[0], z = row.point[2];
    if (!InCells(x, v.limit[0]) || !InCells(z, v.limit[2])) {
        std::fill(out + row.first, out + row.end, Outside);
        return;
    }
    BuildAxisTable(v, 1, stepY, row, s);
    FillOutsideTable(row, s, out);
    if (s.tableFirst == s.tableEnd)
        return;
    const int ix = static_cast<int>(x), iz = static_cast<int>(z);
    const float fx = x - ix, fz = z - iz;
    const int16_t* s0 = v.slices[iz] + ix;
    const int16_t* s1 = NextSlice(v, iz) + ix;
    float* __restrict line = s.lineA.data();
    int low, high;
    TableCellRange(s, low, high);
    for (int y = low; y <= high + 1; ++y) {
        const ptrdiff_t i = y * v.dimX;
        line[y] = Lerp(Lerp(s0[i], s1[i], fz), Lerp(s0[i + 1], s1[i + 1], fz), fx);
    }
    const float* __restrict fractions = s.fractions.data();
    if (s.tableUnitCells) {
        const float* __restrict a = line + (s.cells[s.tableFirst] - s.tableFirst);
        int16_t* __restrict o = out;
        for (int j = s.tableFirst; j < s.tableEnd; ++j)
            o[j] = Store(Lerp(a[j], a[j + 1], fractions[j]));
        return;
    }
    for (int j = s.tableFirst; j < s.tableEnd; ++j) {
        const int c = s.cells[j];
        out[j] = Store(Lerp(line[c], line[c + 1], fractions[j]));
    }
}

}  // namespace

void ResamplePlane(const VolumeParam& g, const V3VolumeData& volume, const KyImageParam& geometry,
                   const PlaneWalk& walk, int16_t* pixels, SamplerScratch& scratch, bool axisPaths)
{
    const Voxels v(volume);
    const int cols = geometry.cols;
    const bool alongX = axisPaths && walk.step[1] == 0 && walk.step[2] == 0;
    const bool alongY = axisPaths && walk.step[0] == 0 && walk.step[2] == 0;
    if (alongX || alongY) {
        scratch.tableKey.axis = -1;
        scratch.cells.resize(std::max<size_t>(scratch.cells.size(), cols));
        scratch.fractions.resize(scratch.cells.size());
        const size_t line = std::max(volume.dimX, volume.dimY);
        scratch.lineA.resize(std::max(scratch.lineA.size(), line));
        scratch.lineB.resize(scratch.lineA.size());
    }
    if (!alongX && !alongY) {
        SamplePlaneGeneral(v, g, geometry, walk, pixels, scratch);
        return;
    }
    for (int i = 0; i < geometry.rows; ++i) {
        int16_t* out = pixels + static_cast<size_t>(i) * cols;
        PlaneRow row;
        if (!WalkPlaneRow(g, geometry, walk, i, row)) {
            std::fill(out, out + cols, Outside);
            continue;
        }
        std::fill(out, out + row.first, Outside);
        std::fill(out + row.end, out + cols, Outside);
        if (alongX)
            SampleRowAlongX(v, walk.step[0], row, scratch, out);
        else
            SampleRowAlongY(v, walk.step[1], row, scratch, out);
    }
}

void MarkPlane(const VolumeParam& g, const V3VolumeMark& mark, const KyImageParam& geometry,
               const PlaneWalk& walk, uint8_t* mask)
{
    const CellLimits cells(mark.dimX, mark.dimY, mark.dimZ);
    const ptrdiff_t dimX = mark.dimX;
    for (int i = 0; i < geometry.rows; ++i) {
        uint8_t* out = mask + static_cast<size_t>(i) * geometry.cols;
        PlaneRow row;
        if (!WalkPlaneRow(g, geometry, walk, i, row))
            continue;
        float p[3] = {row.point[0], row.point[1], row.point[2]};
        for (int j = row.first; j < row.end; ++j) {
            if (InCells(cells, p[0], p[1], p[2])) {
                const int x = static_cast<int>(p[0] + 0.5f), y = static_cast<int>(p[1] + 0.5f),
                          z = static_cast<int>(p[2] + 0.5f);
                out[j] = mark.planes[z][y * dimX + x];
            }
            for (int a = 0; a < 3; ++a)
                p[a] += walk.step[a];
        }
    }
}
