#pragma once
// Screen geometry of the MPR cross-hair: rays clipped to the pane and the hit bands
// along its line segments.
#include <GXPoint.h>

#include <windows.h>

#include <vector>

// The points where the ray origin + t * direction (t >= 0) meets the edges of the
// rectangle (x, y, width, height), in ascending t, each point once; empty when the
// ray misses it. Points within 0.0001 of an edge count as on it.
std::vector<GXPointF> ClipRayToRect(GXPointF origin, GXPointF direction, float x, float y, float width,
                                    float height);

// The closed polygon of five integer points 5 pixels on each side of the segment from a
// to b; false for a segment of no length.
bool SegmentBand(GXPointF a, GXPointF b, POINT band[5]);
