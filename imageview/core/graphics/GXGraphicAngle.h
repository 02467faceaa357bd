#pragma once

#include "GXGraphic.h"

// "ANGLE": two arms from a vertex (points: end of the first arm, vertex, end of the second
// arm), the angle between them in degrees.
class GXGraphicAngle : public GXGraphic
{
public:
    GXGraphicAngle();

    bool CheckPoints(const GXArray<GXPointF>& points) override;
    void Calculate() override;
    bool UpdateText() override;
    bool UpdateShape() override;
    // Body: all three points; handle 0: the first end, 1: the second end, 2: the vertex.
    bool DragTo(int hitKind, int hitIndex, GXPointF down, GXPointF last, GXPointF now, GXGraphicData& out) override;
    void DrawShape(HDC dc) override;

private:
    GXPoint m_corners[3];  // window positions of the three points
};
