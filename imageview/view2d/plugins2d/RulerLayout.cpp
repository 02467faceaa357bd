/*
 * Places the ruler's ticks from a window rectangle and the image length its height shows.
 */
#include "RulerLayout.h"

#include <algorithm>
#include <cstdlib>

bool MakeRulerLayout(RECT rect, double heightMm, RulerLayout& layout)
{
    const int width = std::abs(rect.right - rect.left);
    const int height = std::abs(rect.bottom - rect.top);
    if (height == 0 || !(heightMm > 0.0))
        return false;
    const double pixelsPerCm = height / heightMm * 10.0;
    // For example, 600 pixels showing 200 mm give 30 pixels per cm. Ten centimetres need 300
    // pixels, which is at most 400, so 11 ticks run from middle − 150 to middle + 150.
    const int marks = int(pixelsPerCm * 10.0) <= (2 * height) / 3 ? 10 : 5;
    const int middle = (rect.top + rect.bottom) / 2;

    layout.pixelsPerCm = float(pixelsPerCm);
    layout.penWidth = std::max(width / 1024, 1);
    layout.tickOuterX = rect.right - width / 50;
    layout.tickInnerX = rect.right - width / 80;
    layout.tickYs.clear();
    for (int i = 0; i <= marks; ++i)
        layout.tickYs.push_back(int((i - marks * 0.5) * pixelsPerCm + middle));
    return true;
}
