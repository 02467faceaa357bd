#pragma once

// The adjugate of a 3 x 3 matrix (the transposed cofactors, so that M adj(M) = det(M) I),
// in double precision.
template <typename T> void GXAdjugate3(const T (&m)[3][3], double (&adjugate)[3][3])
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int r0 = (c + 1) % 3, r1 = (c + 2) % 3;
            const int c0 = (r + 1) % 3, c1 = (r + 2) % 3;
            adjugate[r][c] = double(m[r0][c0]) * m[r1][c1] - double(m[r0][c1]) * m[r1][c0];
        }
    }
}
