#pragma once

// The processor's pixel passes over one volume. Each checks its raster, brings
// a stale octree up to date, sets up the rays and runs one parallel pass of up
// to maxThreads threads, printing its timing line.

#include "BlendLayers.h"
#include "ParallelPass.h"
#include "PixelRays.h"
#include "ProjectionRay.h"
#include "RenderVolume.h"
#include "V3Records.h"

// Volume rendering through the image's geometry: rays cover the screen region
// of the visible content, widened to the blend pictures of the image's size;
// other pixels are left as they are. False for an unusable raster.
bool RenderVolumeImage(RenderVolume& target, const VolumePalette& table, const V3BlendParam& blend,
                       KyImageRGB& image, int maxThreads = MaxPassThreads);

// Endoscopy from an eye: replaces the image's geometry with a perspective
// image plane of vertical view angle viewAngle (limited to 5 to 175 degrees)
// and writes every pixel. The crop box does not apply.
bool RenderEndoscopyImage(RenderVolume& target, const VolumePalette& table, const V3ViewPoint& eye,
                          float viewAngle, KyImageRGB& image, int maxThreads = MaxPassThreads);

// Intensity projection through the image's geometry over ray lengths of at
// most `far` mm: every pixel is written, ProjectionNothing where nothing
// counts. markedOnly: only voxels drawn by the mark and the table count.
bool RenderProjectionImage(RenderVolume& target, const VolumePalette& table, ProjectionKind kind,
                           bool markedOnly, float far, V3ImageVAL& image, int maxThreads = MaxPassThreads);
