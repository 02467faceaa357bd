#pragma once

#include "GXGraphic.h"

#include <vector>

// "SLICES": a stack of parallel planned slices on an MPR image, kept as patient-space
// geometry in the record's parameter block (GXSlicesParam) and shown as one line per slice.
// Points: the first slice, and the drag end that gave the stack its extent and direction.
// Every change of points or record is told to the object callbacks.
class GXGraphicSlices : public GXGraphic
{
public:
    GXGraphicSlices(double thickness, double spacing);

    bool SetPoints(const GXArray<GXPointF>& points) override;
    bool SetData(const GXGraphicData& data) override;
    // Also takes the side of the image's other stacks, or three quarters of the image's
    // smaller extent, and lays the stack out again.
    void SetImageObject(IGXImageObject* image) override;
    bool CheckPoints(const GXArray<GXPointF>& points) override;
    void Calculate() override;
    bool UpdateText() override;
    bool UpdateShape() override;
    // Body: the stack slides; handle 0: extends and turns it; handles 1 and 2: its side;
    // the extra region: turns it about its start, from the stack as it was at the press.
    bool DragTo(int hitKind, int hitIndex, GXPointF down, GXPointF last, GXPointF now, GXGraphicData& out) override;
    void OnDragBegin(int hitKind, int hitIndex, GXPointF down) override;
    void DrawShape(HDC dc) override;

    // The manager's slice settings: written into the block (the stack is not laid out
    // again), then recalculated and told to the object callbacks.
    void SetStackSpacing(double spacing);
    void SetStackThickness(double thickness);
    void SetStackFov(int fov);

private:
    struct Line
    {
        GXPoint a;
        GXPoint b;
    };

    // Lays the stack out from the points on the image, when the image can be measured.
    void UpdateGeometry();
    // The side taken from the image: that of its first other stack, else three quarters
    // of its smaller extent in mm; false when the image tells neither.
    bool FovFromImage(int& fov);
    // After new points or a new record: recalculated, repainted and told to the callbacks.
    void Changed();
    // After a new setting: recalculated and told to the callbacks.
    void Recalculated();

    std::vector<Line> m_lines;  // one window segment per slice
    GXGraphicData m_saved;      // the record at the press that started a drag
};
