#pragma once
// Hand projections of patient points into a raster of known geometry, for checking the
// plug-ins that draw the volume's planes.
#include <V3Records.h>

#include <cmath>

struct Vec3
{
    double x, y, z;
};

inline Vec3 Sub(Vec3 a, Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 Add(Vec3 a, Vec3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 Scale(Vec3 a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}
inline double DotOf(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 CrossOf(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 V(const double* v)
{
    return {v[0], v[1], v[2]};
}

// Raster point (column, row) of a patient point.
inline void RasterPoint(const KyImageParam& g, Vec3 p, double out[2])
{
    const Vec3 d = Sub(p, V(g.position));
    out[0] = DotOf(d, V(g.rowDir)) / g.spacing[1];
    out[1] = DotOf(d, V(g.colDir)) / g.spacing[0];
}

// The unit direction into the screen.
inline Vec3 ViewDirectionOf(const KyImageParam& g)
{
    const Vec3 n = CrossOf(V(g.rowDir), V(g.colDir));
    return Scale(n, 1.0 / std::sqrt(DotOf(n, n)));
}
