#pragma once

#include <cmath>

// Divides a direction by its Euclidean length, in place (a zero direction is the caller's concern).
inline void NormalizeInPlace(double* direction)
{
    const double length =
        std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    direction[0] /= length;
    direction[1] /= length;
    direction[2] /= length;
}
