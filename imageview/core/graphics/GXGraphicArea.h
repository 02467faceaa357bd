#pragma once

#include "GXGraphic.h"
#include "RegionStatistics.h"

// What ellipses and rectangles share: two opposite corners of a bounding box (in any
// order), the statistics of the modality values inside the shape and its area in mm^2.
class GXGraphicArea : public GXGraphic
{
public:
    bool CheckPoints(const GXArray<GXPointF>& points) override;
    void Calculate() override;
    bool UpdateText() override;
    bool UpdateShape() override;
    // Body: both corners; a handle: the corner of the box it sits on.
    bool DragTo(int hitKind, int hitIndex, GXPointF down, GXPointF last, GXPointF now, GXGraphicData& out) override;

protected:
    GXGraphicArea(const char* type, RegionShape shape);

    GXGraphicBox m_box;  // the bounding box in the window

private:
    RegionShape m_shape;
};
