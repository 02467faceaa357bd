#pragma once

#include "GXGraphicArea.h"

// "RECTANGLE": a box of the image.
class GXGraphicRectangle : public GXGraphicArea
{
public:
    GXGraphicRectangle() : GXGraphicArea("RECTANGLE", RegionShape::Rectangle) {}

    void DrawShape(HDC dc) override { DrawOutline(dc, m_box, false); }
};
