#pragma once

// Brute-force renderings for checking the renderer: double precision, every
// step of every ray sampled, no octree, no caches. Geometry, clipping,
// sampling, shading and compositing are written out here from their
// definitions, sharing nothing with the code under test.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "V3Records.h"
#include "VolumePalette.h"

namespace reference {

constexpr double Pi = 3.14159265358979323846;

struct Vec
{
    double x, y, z;
    double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
};
inline Vec operator+(Vec a, Vec b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec operator-(Vec a, Vec b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec operator*(double s, Vec a)
{
    return {s * a.x, s * a.y, s * a.z};
}
inline double Dot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec Cross(Vec a, Vec b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Norm(Vec a)
{
    return std::sqrt(Dot(a, a));
}
inline Vec Unit(Vec a)
{
    return (1 / Norm(a)) * a;
}
template <class T> Vec ToVec(const T* v)
{
    return {double(v[0]), double(v[1]), double(v[2])};
}

// Patient space <-> voxel units of one volume.
struct Frame
{
    const V3VolumeData& volume;
    Vec origin, r, c, s, n, spacing;
    double minSpacing;

    explicit Frame(const V3VolumeData& v)
        : volume(v), origin(ToVec(v.origin)), r(ToVec(v.orientation)), c(ToVec(v.orientation + 3)),
          s(ToVec(v.orientation + 6)), n(Cross(r, c)), spacing(ToVec(v.spacing)),
          minSpacing(std::min({spacing.x, spacing.y, spacing.z}))
    {
    }

    // Voxel-unit components of a patient offset: the slice axis runs along s.
    Vec OffsetToVoxel(Vec q) const
    {
        const double zmm = Dot(n, q) / Dot(n, s);
        return {(Dot(r, q) - Dot(r, s) * zmm) / spacing.x, (Dot(c, q) - Dot(c, s) * zmm) / spacing.y,
                zmm / spacing.z};
    }
    Vec ToVoxel(Vec p) const { return OffsetToVoxel(p - origin); }
    Vec ToPatient(Vec v) const
    {
        return origin + (v.x * spacing.x) * r + (v.y * spacing.y) * c + (v.z * spacing.z) * s;
    }

    double Voxel(int x, int y, int z) const { return volume.slices[z][y * volume.dimX + x]; }
    double Trilinear(double fx, double fy, double fz, int i, int j, int k,
                     double (*value)(const Frame&, int, int, int)) const
    {
        const int k1 = std::min(k + 1, volume.dimZ - 1);
        auto at = [&](int dx, int dy, int dz) { return value(*this, i + dx, j + dy, dz ? k1 : k); };
        double sum = 0;
        for (int dz = 0; dz < 2; ++dz)
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    sum += (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy) * (dz ? fz : 1 - fz) * at(dx, dy, dz);
        return sum;
    }
};

inline int ClampZ(const Frame& f, int z)
{
    return std::clamp(z, 0, f.volume.dimZ - 1);
}
inline double ValueAt(const Frame& f, int x, int y, int z)
{
    return f.Voxel(x, y, z);
}
inline double GradientX(const Frame& f, int x, int y, int z)
{
    return f.Voxel(x + 1, y, z) - f.Voxel(x - 1, y, z);
}
inline double GradientY(const Frame& f, int x, int y, int z)
{
    return f.Voxel(x, y + 1, z) - f.Voxel(x, y - 1, z);
}
inline double GradientZ(const Frame& f, int x, int y, int z)
{
    return f.Voxel(x, y, ClampZ(f, z + 1)) - f.Voxel(x, y, ClampZ(f, z - 1));
}

// Parameter interval of the line o + t d inside an axis-aligned box (slab
// method); false when the line misses it.
inline bool BoxInterval(Vec min, Vec max, Vec o, Vec d, double& t0, double& t1)
{
    t0 = -1e300;
    t1 = 1e300;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12) {
            if (o[i] <= min[i] || o[i] >= max[i])
                return false;
            continue;
        }
        double a = (min[i] - o[i]) / d[i], b = (max[i] - o[i]) / d[i];
        if (a > b)
            std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    return t0 < t1;
}

// A ray from patient point p along unit direction d, with its step, and the
// part of it (voxel units from p) inside the crop box and the interpolable
// box [1.01, dim - 2.01].
struct Ray
{
    Vec p, d, o, dv;
    double step = 0, t0 = 0, t1 = 0;
    bool hit = false;

    Ray(const Frame& f, Vec p_, Vec d_, double stepSize, Vec cropMin, Vec cropMax) : p(p_), d(d_)
    {
        o = f.ToVoxel(p);
        const Vec dVoxel = f.OffsetToVoxel(d);
        const double voxelsPerMm = Norm(dVoxel);
        dv = (1 / voxelsPerMm) * dVoxel;
        const Vec scaled = {dv.x * f.spacing.x / f.minSpacing, dv.y * f.spacing.y / f.minSpacing,
                            dv.z * f.spacing.z / f.minSpacing};
        step = stepSize / Norm(scaled);
        double c0, c1, v0, v1;
        const Vec low = {1.01, 1.01, 1.01};
        const Vec high = {f.volume.dimX - 2.01, f.volume.dimY - 2.01, f.volume.dimZ - 2.01};
        if (!BoxInterval(cropMin, cropMax, p, d, c0, c1) || !BoxInterval(low, high, o, dv, v0, v1))
            return;
        t0 = std::max({c0 * voxelsPerMm, v0, 0.0});
        t1 = std::min(c1 * voxelsPerMm, v1);
        hit = t0 <= t1;
    }
    Vec At(double t) const { return o + t * dv; }
};

inline int Round(double v)
{
    return static_cast<int>(v + 0.5);
}

// A picture layer: depth (voxel units from the ray origin) and colour.
struct Layer
{
    double depth;
    double red, green, blue;
};

struct Pixel
{
    double red = 0, green = 0, blue = 0, transmittance = 1;
    void Add(double r, double g, double b, double w, double alpha)
    {
        red += r * w;
        green += g * w;
        blue += b * w;
        transmittance *= 1 - alpha;
    }
    void AddLayer(const Layer& l) { Add(l.red, l.green, l.blue, transmittance, 1); }
    uint32_t Packed() const
    {
        const auto channel = [](double v) { return static_cast<uint32_t>(std::min(v, 255.0)); };
        const uint32_t a = transmittance < 0.001 ? 255 : static_cast<uint32_t>(255 * (1 - transmittance));
        return channel(blue) << 24 | channel(green) << 16 | channel(red) << 8 | a;
    }
};

// Shaded front-to-back compositing of every step, pictures at their depths.
inline uint32_t CompositeRay(const Frame& f, const V3VolumeMark& mark, const VolumePalette& table,
                             const Ray& ray, std::vector<Layer> layers)
{
    std::sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) { return a.depth < b.depth; });
    Pixel pixel;
    size_t next = 0;
    if (!ray.hit) {
        if (!layers.empty())
            pixel.AddLayer(layers[0]);
        return layers.empty() ? 0 : pixel.Packed();
    }
    for (int k = 1; pixel.transmittance >= 0.001; ++k) {
        const double t = ray.t0 + k * ray.step;
        for (; next < layers.size() && layers[next].depth < t && pixel.transmittance >= 0.001; ++next)
            pixel.AddLayer(layers[next]);
        if (t > ray.t1 || pixel.transmittance < 0.001)
            break;
        const Vec v = ray.At(t);
        const uint8_t m = mark.planes[Round(v.z)][Round(v.y) * mark.dimX + Round(v.x)];
        if (m >= 64 || table.entries[m] == nullptr || !table.entries[m]->visible)
            continue;
        const TissueEntry& tissue = *table.entries[m];
        const int i = int(v.x), j = int(v.y), kz = int(v.z);
        const double fx = v.x - i, fy = v.y - j, fz = v.z - kz;
        const int index = Round(f.Trilinear(fx, fy, fz, i, j, kz, ValueAt)) - tissue.minValue;
        if (index < 0 || index >= tissue.count || tissue.alpha[index] <= 0.01)
            continue;
        const double gx = f.Trilinear(fx, fy, fz, i, j, kz, GradientX);
        const double gy = f.Trilinear(fx, fy, fz, i, j, kz, GradientY);
        const double gz = f.Trilinear(fx, fy, fz, i, j, kz, GradientZ);
        // The gradient in patient space: per-axis scale by minSpacing / spacing,
        // the slice axis along s.
        const Vec normal =
            Unit((gx * f.minSpacing / f.spacing.x) * f.r + (gy * f.minSpacing / f.spacing.y) * f.c +
                 (gz * f.minSpacing / f.spacing.z) * f.s);
        const double d = std::fabs(Dot(normal, ray.d));
        const double intensity = tissue.ambient + tissue.diffuse * d + tissue.specular * std::pow(d, 96);
        const double alpha = tissue.alpha[index];
        const uint8_t* rgb = tissue.rgb + 3 * index;
        pixel.Add(rgb[0], rgb[1], rgb[2], intensity * alpha * pixel.transmittance, alpha);
    }
    if (next < layers.size())
        pixel.AddLayer(layers[next]);
    return pixel.Packed();
}

// Whether (x, y) lies in the convex or concave quad a, b, c, d split along a-c,
// edges included.
inline bool InQuad(const KyPoint q[4], double x, double y)
{
    auto inTriangle = [&](const KyPoint& a, const KyPoint& b, const KyPoint& c) {
        const double d1 = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        const double d2 = (c.x - b.x) * (y - b.y) - (c.y - b.y) * (x - b.x);
        const double d3 = (a.x - c.x) * (y - c.y) - (a.y - c.y) * (x - c.x);
        return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
    };
    return inTriangle(q[0], q[1], q[2]) || inTriangle(q[0], q[2], q[3]);
}

struct Scene
{
    const V3VolumeData& volume;
    const V3VolumeMark& mark;
    const VolumePalette& table;
    Vec cropMin, cropMax;
};

// Volume rendering of pixel (column x, row y) of a raster, with pictures.
inline uint32_t VolumePixel(const Scene& s, const KyImageParam& raster, int x, int y,
                            const std::vector<V3BlendImage>& pictures = {})
{
    const Frame f(s.volume);
    const Vec row = ToVec(raster.rowDir), col = ToVec(raster.colDir);
    const Vec p = ToVec(raster.position) + (x * raster.spacing[1]) * row + (y * raster.spacing[0]) * col;
    const Vec d = Unit(Cross(row, col));
    const Ray ray(f, p, d, 0.33, s.cropMin, s.cropMax);
    std::vector<Layer> layers;
    for (const V3BlendImage& b : pictures) {
        if (b.image.pixels == nullptr || b.image.param.rows != raster.rows ||
            b.image.param.cols != raster.cols || !InQuad(b.corners, x, y))
            continue;
        const Vec normal = Unit(Cross(ToVec(b.plane.rowDir), ToVec(b.plane.colDir)));
        const double denominator = Dot(d, normal);
        if (std::fabs(denominator) < 1e-6)
            continue;
        const double t = Dot(normal, ToVec(b.plane.position) - p) / denominator;
        if (t < 0)
            continue;
        const uint32_t px = b.image.pixels[y * raster.cols + x];
        layers.push_back({Norm(f.OffsetToVoxel(t * d)), double(px >> 8 & 0xFF), double(px >> 16 & 0xFF),
                          double(px >> 24)});
    }
    return CompositeRay(f, s.mark, s.table, ray, layers);
}

// Endoscopy pixel: rays from the eye through a plane of square pixels of the
// finest spacing, vertical view angle in degrees; the crop box is the
// volume's own box.
inline uint32_t EndoscopyPixel(const Scene& s, const V3ViewPoint& eye, double viewAngle, int rows, int cols,
                               int x, int y)
{
    const Frame f(s.volume);
    const Vec e = ToVec(eye.position), dir = Unit(ToVec(eye.direction));
    const Vec right = Unit(Cross(dir, ToVec(eye.up))), down = Unit(Cross(dir, right));
    const double pixel = f.minSpacing;
    const double halfHeight = (rows - 1) * pixel / 2, halfWidth = (cols - 1) * pixel / 2;
    const double focal = halfHeight / std::tan(viewAngle / 2 * Pi / 180);
    const Vec q = e + focal * dir + ((x * pixel - halfWidth) * right) + ((y * pixel - halfHeight) * down);
    return CompositeRay(f, s.mark, s.table, Ray(f, e, Unit(q - e), 0.33, s.cropMin, s.cropMax), {});
}

// The volume's box in patient space: its inner corners 1.1 voxels in.
inline void VolumeBox(const V3VolumeData& v, Vec& min, Vec& max)
{
    const Frame f(v);
    min = {1e300, 1e300, 1e300};
    max = {-1e300, -1e300, -1e300};
    for (int k = 0; k < 8; ++k) {
        const Vec corner =
            f.ToPatient({k & 1 ? v.dimX - 2.1 : 1.1, k & 2 ? v.dimY - 2.1 : 1.1, k & 4 ? v.dimZ - 2.1 : 1.1});
        min = {std::min(min.x, corner.x), std::min(min.y, corner.y), std::min(min.z, corner.z)};
        max = {std::max(max.x, corner.x), std::max(max.y, corner.y), std::max(max.z, corner.z)};
    }
}

enum class Projection { Maximum, Minimum, Average };

// A projected pixel from every step of the ray, and the range [low, high] within
// which a renderer whose steps fall elsewhere along the ray may find it: between
// the extreme of the ray sampled 32 times as densely and the value of every step
// less the change over one step on either side of the step that gave it.
struct Projected
{
    int value;
    int low, high;
};

// Intensity projection of pixel (column x, row y) of a raster through the whole
// depth, one step of the finest spacing: the maximum or minimum takes the
// nearest voxel of every tenth step from the entry and the trilinear value of
// every step after it; the mean takes the nearest voxel of every step from -1248
// up. Only voxels for which `counts` holds take part; -1024 where none does.
template <class Counts>
Projected ProjectionPixel(const V3VolumeData& volume, const KyImageParam& raster, Vec cropMin, Vec cropMax,
                          Projection kind, int x, int y, Counts counts)
{
    constexpr int nothing = -1024;
    const Frame f(volume);
    const Vec row = ToVec(raster.rowDir), col = ToVec(raster.colDir);
    const Vec p = ToVec(raster.position) + (x * raster.spacing[1]) * row + (y * raster.spacing[0]) * col;
    const Ray ray(f, p, Unit(Cross(row, col)), 1.0, cropMin, cropMax);
    if (!ray.hit || ray.t1 <= ray.t0)
        return {nothing, nothing, nothing};
    const double length = ray.t1 - ray.t0;
    const int dims[3] = {volume.dimX, volume.dimY, volume.dimZ};
    // The nearest voxel of the point t along the ray, when it is inside and counts.
    auto nearest = [&](double t, int& value) {
        const Vec v = ray.At(ray.t0 + t);
        int index[3];
        for (int a = 0; a < 3; ++a) {
            if (v[a] < -0.5 || v[a] >= dims[a] - 0.5)
                return false;
            index[a] = Round(v[a]);
        }
        if (!counts(index[0], index[1], index[2]))
            return false;
        value = int(f.Voxel(index[0], index[1], index[2]));
        return true;
    };
    int value = 0;
    if (kind == Projection::Average) {
        long long sum = 0;
        int count = 0;
        for (int k = 0; k * ray.step < length; ++k)
            if (nearest(k * ray.step, value) && value >= -1248) {
                sum += value;
                ++count;
            }
        const int mean = count == 0 ? nothing : std::max(nothing, int(sum / count));
        return {mean, mean, mean};
    }
    auto trilinear = [&](double t) {
        const Vec v = ray.At(ray.t0 + std::clamp(t, 0.0, length));
        const int i = int(v.x), j = int(v.y), kz = int(v.z);
        return Round(f.Trilinear(v.x - i, v.y - j, v.z - kz, i, j, kz, ValueAt));
    };
    const bool maximum = kind == Projection::Maximum;
    const int none = maximum ? nothing : 32767;
    auto extreme = [&](int a, int b) { return maximum ? std::max(a, b) : std::min(a, b); };
    int coarse = none;
    for (int k = 0; k * 10 * ray.step < length; ++k)
        if (nearest(k * 10 * ray.step, value))
            coarse = extreme(coarse, value);
    int fine = none, dense = none;
    double fineT = -1;
    for (int k = 1; k * ray.step <= length; ++k) {
        const int sample = trilinear(k * ray.step);
        if (nearest(k * ray.step, value) && extreme(sample, fine) != fine) {
            fine = sample;
            fineT = k * ray.step;
        }
    }
    for (int k = 1; k * ray.step / 32 <= length; ++k)
        if (nearest(k * ray.step / 32, value))
            dense = extreme(dense, trilinear(k * ray.step / 32));
    int change = 0;
    for (int k = -8; fineT >= 0 && k <= 8; ++k)
        change = std::max(change, std::abs(trilinear(fineT + k * ray.step / 8) - fine));
    auto result = [&](int v) { return v == 32767 ? nothing : v; };
    const int found = result(extreme(coarse, dense));
    const int lessChange = result(extreme(coarse, fineT >= 0 ? fine + (maximum ? -change : change) : none));
    return {result(extreme(coarse, fine)), std::min(found, lessChange), std::max(found, lessChange)};
}

} // namespace reference
