#pragma once

#include "IGXGraphic.h"

// A listener of a graphic manager; the image is the manager's image object. The deleted
// event comes while the graphic still exists.
class IGXGraphicCallback
{
public:
    virtual void OnGraphicObjectAddedEvent(IGXImageObject* image, IGXGraphic* graphic) = 0;
    virtual void OnGraphicObjectDeletedEvent(IGXImageObject* image, IGXGraphic* graphic) = 0;
    virtual void OnGraphicObjectChangedEvent(IGXImageObject* image, IGXGraphic* graphic) = 0;

protected:
    ~IGXGraphicCallback() = default;
};

// The measurement and slice-planning graphics of one image: made from a keyword and
// points, kept in drawing order (first drawn first), selected, and reported to listeners.
// Index operations ignore indexes out of range.
class IGXGraphicMgr
{
public:
    // A new graphic of the shape "RECTANGLE", "ELLIPSE", "LENGTH", "ANGLE" or "SLICES"
    // (exact keyword) drawn on top; null for another keyword or points that do not suit it.
    virtual IGXGraphic* AddGraphic(const char* type, const GXArray<GXPointF>& points, bool select) = 0;
    virtual IGXGraphic* GetGraphicAt(int index) = 0;
    // The first graphic with that title.
    virtual IGXGraphic* GetGraphicByTitle(char* title) = 0;
    // -1 when the graphic is not here.
    virtual int GetGraphicIndex(IGXGraphic* graphic) = 0;
    virtual void DeleteAt(int index) = 0;
    // Deletes the first selected graphic; false when none is selected.
    virtual bool DeleteSelected() = 0;
    virtual void ClearAll() = 0;
    // A selected length from a to b.
    virtual IGXGraphic* AddRangeLine(GXPointF a, GXPointF b) = 0;
    // A selected rectangle from corner to corner + (width, height).
    virtual IGXGraphic* AddRectangle(GXPointF corner, int width, int height) = 0;
    // A selected ellipse in the box of the circle.
    virtual IGXGraphic* AddCircle(GXPointF centre, int radius) = 0;
    virtual int GetCount() = 0;
    // The first selected graphic; null when none.
    virtual IGXGraphic* GetSelected() = 0;
    // Selects the graphic at index alone; a negative index deselects all.
    virtual void SetSelectedAt(int index) = 0;
    // Selects every graphic with that title and deselects the others.
    virtual void SetSelectedByTitle(char* title) = 0;
    // Deselects the first selected graphic.
    virtual void CancelSelected() = 0;
    virtual IGXGraphic* AddSlices(GXPointF point, bool select) = 0;
    virtual IGXGraphic* AddSlices(GXPointF a, GXPointF b) = 0;
    // Null and listeners already registered are ignored.
    virtual void RegisterCallback(IGXGraphicCallback* callback) = 0;
    virtual void UnRegisterCallback(IGXGraphicCallback* callback) = 0;
    // Thickness and spacing (mm) of new slice stacks; values of 0.1 or less are ignored.
    virtual void SetDefaultSlicesParam(double thickness, double spacing) = 0;
    virtual void DeleteAllSlices() = 0;
    // The spacing (at least 0.1 mm) of every slice stack and of new ones.
    virtual void SetSlicesSpacing(float spacing) = 0;
    virtual float GetSliceSpacing() = 0;
    // The side (above 0 mm) of every slice stack.
    virtual void SetSlicesFOV(int fov) = 0;
    // The thickness (at least 0.1 mm) of every slice stack and of new ones.
    virtual void SetSlicesThickness(float thickness) = 0;
    virtual float GetSliceThickness() = 0;
    virtual void SetSlicesVisible(bool visible) = 0;

protected:
    ~IGXGraphicMgr() = default;
};
