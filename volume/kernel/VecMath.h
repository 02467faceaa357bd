#pragma once

// Small three-component vector helpers over plain arrays, for float and double.

#include <math.h>

#include "HostDevice.h"

template <class T>
SOLIDRA_HD inline T Dot3(const T* a, const T* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

template <class T>
SOLIDRA_HD inline void Cross3(const T* a, const T* b, T* out)
{
    const T x = a[1] * b[2] - a[2] * b[1];
    const T y = a[2] * b[0] - a[0] * b[2];
    const T z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

template <class T>
SOLIDRA_HD inline T Length3(const T* a)
{
    return sqrt(Dot3(a, a));
}

// Divides by length + 0.000001, so a zero vector stays zero.
template <class T>
SOLIDRA_HD inline void NormaliseSoft3(T* a)
{
    const T length = Length3(a) + T(0.000001);
    a[0] /= length;
    a[1] /= length;
    a[2] /= length;
}

template <class T>
SOLIDRA_HD inline void Copy3(const T* from, T* to)
{
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}
