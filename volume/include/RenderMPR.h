#pragma once

// The processor resampler behind the MPR engine: planes of signed 16-bit values
// by trilinear interpolation of a volume, the rectangle that a plane through a
// point needs to cover the volume, and plane masks from the voxel mark. Every
// call runs on the caller's thread; one caller at a time.

#include "SolidraApi.h"
#include "V3Records.h"

class SOLIDRA_API RenderMPR
{
public:
    RenderMPR();
    ~RenderMPR();
    // A copy would share the private record that each copy frees.
    RenderMPR(const RenderMPR&) = delete;
    RenderMPR& operator=(const RenderMPR&) = delete;

    // Forgets the volume and the mark, then keeps a copy of the record and
    // builds its geometry; false for a volume the engine cannot render
    // (missing slices, dimensions below 1, spacing not positive and finite).
    virtual bool InitData(const V3VolumeData& volume);
    // Forgets the volume's and the mark's pointers; the geometry stays.
    virtual void Clear();
    // The box of the 8 inner corners (patient mm); false without a volume.
    virtual bool GetBoundingBox(float min[3], float max[3]);
    // The volume's inner box corners (inset 1.1 voxels); false without a volume.
    virtual bool GetBoundingVertexes(float corners[8][3]);
    // The resampler's own mark record (never null; no planes without a mark).
    virtual V3VolumeMark* GetMarkData();
    // Forgets the mark, then holds the caller's planes when a volume is set
    // and the mark has its dimensions and every plane.
    virtual bool SetMarkData(const V3VolumeMark& mark);
    // Rectangle of the plane through centre (row direction dirs[0..2], column
    // direction dirs[3..5]) that the inner corners project onto: position of
    // its pixel (0, 0), extent along the row and along the column direction.
    virtual bool GetMPRSize(const double dirs[6], const double centre[3], double origin[3], double& width,
                            double& height);
    // Mask of the image's plane from the nearest voxels' mark bytes.
    virtual bool Marking(V3ImageMark* image);
    // Resamples the image's plane from a volume of the resampler's dimensions;
    // pixels outside the interpolable interior are -1024.
    virtual bool Imaging(const V3VolumeData& volume, V3ImageVAL* image);
    // The same from the resampler's own volume.
    virtual bool Imaging(V3ImageVAL* image);
    // Thick slabs are made by Engine3D: these always fail.
    virtual bool ImagingMIP(float thickness, V3ImageVAL* image);
    virtual bool ImagingMinIP(float thickness, V3ImageVAL* image);
    virtual bool ImagingAIP(float thickness, V3ImageVAL* image);

private:
    struct Private;
    Private* d;
};
