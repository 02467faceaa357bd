#pragma once

#include "GXGraphicData.h"

#include <GXDcmUtil.h>

// The geometry of a planned slice stack (GXSlicesParam) on the plane of the image it is
// drawn on. Image points are (column, row); patient points are in mm. Each operation
// answers false, leaving the block as it was, when the plane cannot map points (no
// orientation or spacing) or the result would be undefined.

// Lays the stack out from its first point and the drag end (the first point again for a
// stack of one slice): start at the first point, stacking direction along the drag (or the
// image's column direction when the drag is shorter than one spacing), snapped to a
// patient axis when within 0.002, one slice per full spacing plus the first. Thickness,
// spacing and fov are raised to the image's floors.
bool LayOutSliceStack(const GXDcmImageProject& plane, GXPointF first, GXPointF second, GXSlicesParam& stack);

// Handle 0 dragged to image point now: the stack reaches to it (count and direction).
bool DragStackEnd(const GXDcmImageProject& plane, GXPointF now, GXSlicesParam& stack);

// A side handle dragged to image point now: the side becomes twice the pointer's distance
// from the stack's centre line, never less than the image's floor.
bool DragStackSide(const GXDcmImageProject& plane, GXPointF now, GXSlicesParam& stack);

// The rotate grip pressed at image point down and dragged to now, from the stack as it was
// at the press (saved): the slices turn about start in the image plane.
bool RotateStack(const GXDcmImageProject& plane, const GXSlicesParam& saved, GXPointF down, GXPointF now,
                 GXSlicesParam& stack);

// Snaps a unit direction within tolerance of a patient axis onto that axis.
void SnapToAxis(double direction[3], double tolerance);

// The smallest side of a slice on a plane: twice its spacing between rows, at least 1 mm.
int MinimumSliceFov(const GXDcmImageProject& plane);
