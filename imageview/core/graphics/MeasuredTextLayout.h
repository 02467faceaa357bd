#pragma once
// Text is drawn in a layout of the size it was measured in: a layout only as wide as the
// measured box can wrap a line that the measuring kept whole, and that line would fall
// outside the box.
#include <windows.h>

#include <gdiplus.h>

// The layout that puts the text measured in measuredIn, whose box came out as measured, into
// that box moved to (x, y).
inline Gdiplus::RectF MeasuredTextLayout(const Gdiplus::RectF& measuredIn, const Gdiplus::RectF& measured,
                                         float x, float y)
{
    return Gdiplus::RectF(measuredIn.X + x - measured.X, measuredIn.Y + y - measured.Y, measuredIn.Width,
                          measuredIn.Height);
}
