#pragma once

#include "GXGraphic.h"

// "LENGTH": a segment between two image points, its length in mm.
class GXGraphicLength : public GXGraphic
{
public:
    GXGraphicLength();

    bool CheckPoints(const GXArray<GXPointF>& points) override;
    void Calculate() override;
    bool UpdateText() override;
    bool UpdateShape() override;
    // Body: both ends; handle 0 or 1: that end.
    bool DragTo(int hitKind, int hitIndex, GXPointF down, GXPointF last, GXPointF now, GXGraphicData& out) override;
    void DrawShape(HDC dc) override;

private:
    GXPoint m_ends[2];  // window positions of the ends
};
