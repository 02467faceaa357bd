#pragma once

// Volume rendering of one ray, front to back: empty octree cells are jumped
// over, full ones marched in steps; each sample is classified by its mark and
// tissue, shaded with a two-sided headlight and composited with premultiplied
// colour until the ray is nearly opaque. Blend layers are composited at their
// depth.

#include <math.h>
#include <stdint.h>

#include "BlendLayers.h"
#include "HostDevice.h"
#include "Octree.h"
#include "OctreeWalk.h"
#include "RayClip.h"
#include "V3Records.h"
#include "VolumePalette.h"
#include "VolumeParam.h"
#include "VoxelCell.h"

// A ray stops once its transmittance falls below this.
constexpr float RayOpaqueLimit = 0.001f;

// What a ray reads; all shared and unchanged while rays are cast.
struct RayScene
{
    const V3VolumeData* volume;
    const V3VolumeMark* mark;
    const VolumeParam* geometry;
    const VolumePalette* palette; // the main volume's table
    const Octree* octree;
};

// Colour gathered so far (0 to 255 scale, premultiplied) and transmittance.
struct RayColor
{
    float red, green, blue;
    float transmittance;
};

SOLIDRA_HD inline void AddLayer(RayColor& color, const BlendParam& layer)
{
    const float w = layer.alpha * color.transmittance;
    color.red += layer.red * w;
    color.green += layer.green * w;
    color.blue += layer.blue * w;
    color.transmittance *= 1 - layer.alpha;
}

// Composites the pending layers that lie before depth t.
SOLIDRA_HD inline void AddLayersBefore(RayColor& color, const BlendParam* const* layers, int layerCount,
                                       int& next, float t)
{
    while (next < layerCount && layers[next]->depth < t && color.transmittance >= RayOpaqueLimit)
        AddLayer(color, *layers[next++]);
}

SOLIDRA_HD inline uint32_t PackPixel(const RayColor& color)
{
    const float r = color.red < 255 ? color.red : 255;
    const float g = color.green < 255 ? color.green : 255;
    const float b = color.blue < 255 ? color.blue : 255;
    const float a = color.transmittance < RayOpaqueLimit ? 255 : 255 * (1 - color.transmittance);
    return static_cast<uint32_t>(b) << 24 | static_cast<uint32_t>(g) << 16 | static_cast<uint32_t>(r) << 8 |
           static_cast<uint32_t>(a);
}

// d^96 by squaring.
SOLIDRA_HD inline float SpecularPower(float d)
{
    const float d2 = d * d, d4 = d2 * d2, d8 = d4 * d4, d16 = d8 * d8, d32 = d16 * d16;
    return d32 * d32 * d32;
}

// Headlight intensity of a sample from its gradient in voxel units.
SOLIDRA_HD inline float ShadeSample(const VolumeParam& g, const RenderParam& rp, const TissueEntry& tissue,
                                    const float gradient[3])
{
    const float gz = gradient[2] * g.inverseRatio[2];
    const float along[3] = {gradient[0] * g.inverseRatio[0] + gz * g.rDotS,
                            gradient[1] * g.inverseRatio[1] + gz * g.cDotS, gz * g.nDotS};
    const float* r = g.orientation;
    const float* c = g.orientation + 3;
    float normal[3];
    for (int i = 0; i < 3; ++i)
        normal[i] = along[0] * r[i] + along[1] * c[i] + along[2] * g.normal[i];
    NormaliseSoft3(normal);
    const float d = fabsf(Dot3(normal, rp.direction));
    float intensity = tissue.ambient + tissue.diffuse * d;
    if (tissue.specular != 0)
        intensity += tissue.specular * SpecularPower(d);
    return intensity;
}

// Classifies, shades and composites the sample at pos.
SOLIDRA_HD inline void AddSample(const RayScene& scene, const RenderParam& rp, const float pos[3],
                                 VoxelCell& cell, RayColor& color)
{
    const V3VolumeData& volume = *scene.volume;
    float frac[3];
    if (!EnterVoxelCell(volume, pos, cell, frac))
        return;
    const V3VolumeMark& mark = *scene.mark;
    const uint8_t markByte =
        mark.planes[RoundTrunc(pos[2])][RoundTrunc(pos[1]) * mark.dimX + RoundTrunc(pos[0])];
    const TissueEntry* tissue = VisibleTissue(*scene.palette, markByte);
    if (tissue == nullptr)
        return;
    const int index = TissueTableIndex(*tissue, RoundTrunc(Trilinear(cell.value, frac)));
    if (index < 0)
        return;
    LoadVoxelGradients(volume, cell);
    const float gradient[3] = {Trilinear(cell.gradient[0], frac), Trilinear(cell.gradient[1], frac),
                               Trilinear(cell.gradient[2], frac)};
    const float a = tissue->alpha[index];
    const float w = ShadeSample(*scene.geometry, rp, *tissue, gradient) * a * color.transmittance;
    const uint8_t* rgb = tissue->rgb + 3 * index;
    color.red += rgb[0] * w;
    color.green += rgb[1] * w;
    color.blue += rgb[2] * w;
    color.transmittance *= 1 - a;
}

// Ray parameters count from the ray's entry, where they are small enough for
// float steps to stay exact; blend depths count from p.
SOLIDRA_HD inline uint32_t CompositeRay(const RayScene& scene, const RenderParam& rp, const float p[3],
                                        const BlendParam* const* layers, int layerCount)
{
    const VolumeParam& g = *scene.geometry;
    RayColor color = {0, 0, 0, 1};
    float o[3], entry[3], exit[3], tNear, tFar;
    PatientToVoxel(g, p, o);
    if (!ClipRayToBoxes(g, p, o, rp.direction, rp.dirVoxel, rp.clipMin, rp.clipMax, entry, tNear, exit,
                        tFar)) {
        if (layerCount > 0)
            AddLayer(color, *layers[0]);
        return layerCount > 0 ? PackPixel(color) : 0;
    }
    const float length = tFar - tNear;
    int next = 0;
    VoxelCell cell;
    ResetVoxelCell(cell);
    RayCursor ray = StartRay(0, entry);
    while (ray.t < length && color.transmittance >= RayOpaqueLimit) {
        const float before = ray.t;
        float cellExit[3], cellExitT;
        if (NextOctreeNode(*scene.octree, entry, rp.dirVoxel, ray.pos, cellExit, cellExitT)) {
            // Steps up to the first at or past the cell's exit.
            do {
                AdvanceRay(rp, ray);
                AddLayersBefore(color, layers, layerCount, next, tNear + ray.t);
                if (color.transmittance < RayOpaqueLimit || ray.t > length)
                    break;
                AddSample(scene, rp, ray.pos, cell, color);
            } while (ray.t < cellExitT && color.transmittance >= RayOpaqueLimit);
        } else {
            SkipEmptyCell(rp, cellExit, cellExitT, ray);
            AddLayersBefore(color, layers, layerCount, next, tNear + ray.t);
        }
        if (!(ray.t > before))
            break; // a step too small to move the ray
    }
    // A picture behind the volume, or the one the ray stopped at.
    if (next < layerCount && layers[next]->depth > tNear + ray.t)
        AddLayer(color, *layers[next]);
    return PackPixel(color);
}
