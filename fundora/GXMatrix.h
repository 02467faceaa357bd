#pragma once

// Row-major float matrices that multiply points as row vectors (p x M). In the 3 x 3 form
// the third row holds the translation and the third column stays (0, 0, 1).
// Both start as the identity.
struct GXMatrix2R2C
{
    float m[2][2] = {{1.0f, 0.0f}, {0.0f, 1.0f}};
};

struct GXMatrix3R3C
{
    float m[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
};
