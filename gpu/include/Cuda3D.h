#pragma once

// The GPU volume renderer: a device copy of a volume with its mark, tissue
// table, empty-space octree, attached volumes and blend pictures, rendered by
// volume rendering and endoscopy. Every call is synchronous. Calls that fail
// return false (0 for AttachVolumeData); the caller then renders on the
// processor.

#include "KernovaApi.h"
#include "V3Records.h"

struct VolumePalette;
struct Cuda3DPrivate;

class KERNOVA_API Cuda3D final
{
  public:
    Cuda3D();
    ~Cuda3D();
    Cuda3D(const Cuda3D&) = delete;
    Cuda3D& operator=(const Cuda3D&) = delete;

    // A usable CUDA device exists.
    virtual bool SupportCuda();
    // Clears, then uploads the volume, its mark and the table and builds the octree.
    virtual bool InitData(const V3VolumeData& volume, const V3VolumeMark& mark, const VolumePalette& table);
    virtual bool SetPalette(const VolumePalette& table);
    virtual bool SetVolumeMark(const V3VolumeMark& mark);
    // The crop box of the main volume and of every attached volume.
    virtual bool SetVisibleBox(const float a[3], const float b[3]);
    virtual bool GetVisibleBox(float min[3], float max[3]);
    virtual void Clear();
    // volumeIndex 1 to the attached count renders that attached volume, any
    // other value the main volume.
    virtual bool ImagingVR(KyImageRGB* image, int volumeIndex);
    virtual bool ImagingVE(V3ViewPoint eye, float viewAngle, KyImageRGB* image);
    // A volume drawn with the main volume's mark and crop box; returns its
    // index on the device (the new attached count), 0 when refused.
    virtual int AttachVolumeData(const V3VolumeData& volume);
    virtual void ClearAttachVolume();
    // Uploads up to 4 pictures; a null list or a count of 0 drops them.
    virtual bool SetBlendImage(V3BlendImage* list, int count);

  private:
    Cuda3DPrivate* d_;
};
