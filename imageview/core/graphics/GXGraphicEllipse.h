#pragma once

#include "GXGraphicArea.h"

// "ELLIPSE": the ellipse inscribed in a box of the image.
class GXGraphicEllipse : public GXGraphicArea
{
public:
    GXGraphicEllipse() : GXGraphicArea("ELLIPSE", RegionShape::Ellipse) {}

    void DrawShape(HDC dc) override { DrawOutline(dc, m_box, true); }
};
