#pragma once
// The planned slices of one slice-planning graphic as square slice planes.
#include <GXGraphicData.h>
#include <V3Records.h>

#include <vector>

// Appends params.count squares of side fov: slice i's top-left corner lies fov / 2
// (integer division) before start along axis and along planeNormal, and i x spacing
// along stackDirection; rows run along axis, columns along planeNormal.
void AppendSlicePlanes(const GXSlicesParam& params, std::vector<V3SliceParam>& path);
