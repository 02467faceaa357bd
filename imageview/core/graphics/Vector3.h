#pragma once

#include <cmath>

// A patient-space vector in mm, for the slice-stack geometry.
struct Vector3
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    static Vector3 From(const double* v) { return {v[0], v[1], v[2]}; }
    void To(double* v) const
    {
        v[0] = x;
        v[1] = y;
        v[2] = z;
    }
    double Length() const { return std::sqrt(x * x + y * y + z * z); }
};

inline Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator*(Vector3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3 Cross(Vector3 a, Vector3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The unit vector of v; false, with v unchanged, for a zero or undefined vector.
inline bool Normalize(Vector3& v)
{
    const double length = v.Length();
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    v = v * (1.0 / length);
    return true;
}
