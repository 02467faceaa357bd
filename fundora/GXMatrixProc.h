#pragma once

#include "GXMatrix.h"
#include "GXPoint.h"

// Operations on the display matrices. Screen coordinates grow rightward and downward, so
// a clockwise turn takes the right direction (1, 0) to the down direction (0, 1).
// The turns and flips act after what the matrix already does (M := M x R): a stretch
// that the matrix holds is applied to the image first and then turned with it.
class GXMatrixProc
{
  public:
    static void Reset(GXMatrix2R2C& matrix);
    static void Reset(GXMatrix3R3C& matrix);

    static void RotateCW(GXMatrix2R2C& matrix);
    static void RotateAntiCW(GXMatrix2R2C& matrix);
    static void FlipX(GXMatrix2R2C& matrix);
    static void FlipY(GXMatrix2R2C& matrix);

    // false, leaving inverse untouched, when the matrix is singular or nearly so.
    static bool Invert(const GXMatrix2R2C& matrix, GXMatrix2R2C& inverse);
    static bool Invert(const GXMatrix3R3C& matrix, GXMatrix3R3C& inverse);

    static GXPointF Mul(const GXMatrix2R2C& matrix, const GXPointF& point);
    static GXPointF Mul(const GXMatrix3R3C& matrix, const GXPointF& point);
    // in and out may be the same two doubles.
    static void Mul(const GXMatrix3R3C& matrix, const double* in, double* out);
};
