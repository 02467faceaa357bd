#include "OrientationLabels.h"

#include <GXMatrixProc.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The letters towards which a direction points (end) and from which it comes (start).
struct DirectionLetters
{
    std::string start;
    std::string end;
};

DirectionLetters LettersOf(const double* direction)
{
    // Positive x points to the patient's left, y to the back, z to the head.
    static const char letters[3][2] = {{'R', 'L'}, {'A', 'P'}, {'F', 'H'}};
    struct Letter
    {
        double weight;
        char start;
        char end;
    };
    std::vector<Letter> found;
    for (int axis = 0; axis < 3; ++axis) {
        const double component = direction[axis];
        if (std::fabs(component) <= 0.1)
            continue;
        const bool positive = component > 0;
        found.push_back({std::fabs(component), letters[axis][positive ? 0 : 1], letters[axis][positive ? 1 : 0]});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Letter& a, const Letter& b) { return a.weight > b.weight; });
    DirectionLetters result;
    for (const Letter& letter : found) {
        result.start += letter.start;
        result.end += letter.end;
    }
    return result;
}

} // namespace

OrientationLabels MakeOrientationLabels(const double orientation[6], const GXMatrix2R2C& matrix)
{
    OrientationLabels labels;
    if (!orientation)
        return labels;
    const DirectionLetters row = LettersOf(orientation);
    const DirectionLetters column = LettersOf(orientation + 3);
    // Where the image's left side and its top go on screen.
    const GXPointF left = GXMatrixProc::Mul(matrix, GXPointF{-1.0f, 0.0f});
    const GXPointF top = GXMatrixProc::Mul(matrix, GXPointF{0.0f, -1.0f});

    if (left.x > 0)
        labels.left += row.end;
    else if (left.x < 0)
        labels.left += row.start;
    if (top.x > 0)
        labels.left += column.end;
    else if (top.x < 0)
        labels.left += column.start;

    if (left.x == 0 && left.y > 0)
        labels.bottom += row.start;
    else if (left.x == 0 && left.y < 0)
        labels.bottom += row.end;
    if (top.x == 0 && top.y > 0)
        labels.bottom += column.start;
    else if (top.x == 0 && top.y < 0)
        labels.bottom += column.end;
    return labels;
}
