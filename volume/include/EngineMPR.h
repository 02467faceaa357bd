#pragma once

// The multiplanar-reconstruction engine: one volume and three linked
// orthogonal planes (axial, coronal, sagittal) through one shared centre. It
// answers geometry questions about the planes and resamples plane images of
// signed 16-bit values on the calling thread. Thick slabs are made by
// Engine3D; the slab operations here always fail.
//
// Images that the engine allocates (V3ImageData, V3MarkData) are zero-filled
// and owned by the record; free them with FreeImage / FreeImageBuffer
// (V3ImageBuffer.h). One thread at a time.

#include "SolidraApi.h"
#include "V3ImageBuffer.h"
#include "V3Records.h"

// A byte mask over a raster whose buffer the engine allocates; the twin of
// V3ImageData.
struct V3MarkData
{
    int32_t count;  // rows * cols of the current buffer, 0 without one
    uint8_t* mask;
    bool owned;     // the holder frees mask
    int32_t rows;
    int32_t cols;
    KyImageParam param;
};

class SOLIDRA_API EngineMPR
{
public:
    EngineMPR();
    ~EngineMPR();
    // A copy would share the private record that each copy frees.
    EngineMPR(const EngineMPR&) = delete;
    EngineMPR& operator=(const EngineMPR&) = delete;

    // Keeps a copy of the record (the slices stay the caller's until Clear or
    // the next InitData), sets the default frames and puts the centre in the
    // middle of the volume's box. False, without a volume afterwards, for a
    // volume the engine cannot render (missing slices, dimensions below 1,
    // spacing not positive and finite).
    virtual bool InitData(const V3VolumeData& volume);
    // Forgets the volume and the mark; centre, frames and box stay.
    virtual void Clear();
    virtual bool SetMarkData(const V3VolumeMark& mark);
    // The centre shared by the planes (patient mm).
    virtual bool GetOrigin(double centre[3]);
    // Sets the centre, which may lie outside the volume.
    virtual bool SetOrigin(const double centre[3]);
    // Normal of the plane of that type; false for another type.
    virtual bool GetDirect(V3MPRType type, double normal[3]);
    // Centre, then the axial, coronal and sagittal frames (row, column, normal).
    virtual bool GetParams(V3MPRParam& params);
    // Stores the 30 numbers unchanged.
    virtual bool SetParams(const V3MPRParam& params);
    // Turns the other two planes about this plane's normal by angle radians
    // (right-handed); false for another type or an angle that is not finite.
    virtual bool Rotate(V3MPRType type, float angle);
    // Default frames; with a volume, the centre back in the middle of its box.
    virtual bool Reset();
    // Mask of the plane through the centre from the volume's mark.
    virtual bool Marking(V3MPRType type, V3MarkData* mark);
    // Resamples an image of exactly the given geometry.
    virtual bool Imaging(const KyImageParam& param, V3ImageData* image);
    // Resamples a square image of a planned slice.
    virtual bool Imaging(V3SliceParam slice, V3ImageData* image);
    // The plane of that type through the centre, with the voxels of a volume of
    // the same dimensions (a 4D phase) and the geometry of the engine's volume.
    virtual bool Imaging(V3MPRType type, const V3VolumeData& volume, V3ImageData* image);
    // The plane of that type through the centre.
    virtual bool Imaging(V3MPRType type, V3ImageData* image);
    // Slabs: the output is set up as for the plain forms, then they fail.
    virtual bool ImagingMIP(V3SliceParam slice, float thickness, V3ImageData* image);
    virtual bool ImagingMIP(V3MPRType type, float thickness, V3ImageData* image);
    virtual bool ImagingMinIP(V3SliceParam slice, float thickness, V3ImageData* image);
    virtual bool ImagingMinIP(V3MPRType type, float thickness, V3ImageData* image);
    virtual bool ImagingAIP(V3SliceParam slice, float thickness, V3ImageData* image);
    virtual bool ImagingAIP(V3MPRType type, float thickness, V3ImageData* image);
    // Geometry of the plane of that type through the centre: the rectangle that
    // covers the volume, with square pixels of the smallest voxel spacing.
    virtual bool GetImageParam(V3MPRType type, KyImageParam& param);
    // Number of parallel slices of that plane, spacing mm apart, that fill the
    // volume, one of them through the centre when the centre lies inside;
    // optionally the geometry of the first (slice i lies i * spacing further
    // along the normal).
    virtual int GetImageCount(V3MPRType type, float spacing, KyImageParam* first);

private:
    struct Private;
    Private* d;
};
