#pragma once

// The processor renderer of the volume engine: volume rendering with blend
// pictures, endoscopy, and maximum, average and minimum intensity projections
// over the whole depth or a slab. It keeps its own copies of the volume
// records with their empty-space octrees; the voxels, the mark planes, the
// tissue table's entries and the blend pictures stay the caller's and must
// not change during a call. One caller thread at a time.

#include "V3Records.h"

struct VolumePalette;
struct Render3DPrivate;

class SOLIDRA_API Render3D final
{
  public:
    Render3D();
    ~Render3D();
    Render3D(const Render3D&) = delete;
    Render3D& operator=(const Render3D&) = delete;

    // Clears, then takes the volume (false when it cannot be rendered), its
    // mark and the tissue table.
    virtual bool InitData(const V3VolumeData& volume, const V3VolumeMark& mark, const VolumePalette& table);
    virtual void Clear();
    virtual void SetVolumeMark(const V3VolumeMark& mark);
    // Patient-space box of the main volume; false without one.
    virtual bool GetBoundingBox(float min[3], float max[3]);
    // Crop box of the main volume and of every attached volume, per axis the
    // smaller and larger of a and b.
    virtual bool SetVisibleBox(const float a[3], const float b[3]);
    virtual bool GetVisibleBox(float min[3], float max[3]);
    // volumeIndex 1 to the attached count renders that attached volume, any
    // other value the main volume. Pixels outside the visible content's screen
    // region are not written.
    virtual bool ImagingVR(KyImageRGB* image, int volumeIndex);

    // Projections of the main volume; pixels where nothing counts are -1024.
    // Slab through the image's own geometry, `thickness` mm deep, every voxel counting.
    virtual bool ImagingMIP(V3ImageVAL* image, float thickness);
    // Slab from a camera on its near face; only voxels the mark draws count.
    virtual bool ImagingMIP(V3Camera camera, float viewSize, float thickness, V3ImageVAL* image);
    // Whole depth from a camera; only voxels the mark draws count.
    virtual bool ImagingMIP(V3Camera camera, float viewSize, V3ImageVAL* image);
    // Whole depth through the image's own geometry; only voxels the mark draws count.
    virtual bool ImagingMIP(V3ImageVAL* image);
    virtual bool ImagingAIP(V3ImageVAL* image, float thickness);
    virtual bool ImagingAIP(V3Camera camera, float viewSize, float thickness, V3ImageVAL* image);
    virtual bool ImagingAIP(V3Camera camera, float viewSize, V3ImageVAL* image);
    virtual bool ImagingAIP(V3ImageVAL* image);
    virtual bool ImagingMinIP(V3ImageVAL* image, float thickness);
    virtual bool ImagingMinIP(V3Camera camera, float viewSize, float thickness, V3ImageVAL* image);
    virtual bool ImagingMinIP(V3Camera camera, float viewSize, V3ImageVAL* image);
    virtual bool ImagingMinIP(V3ImageVAL* image);

    // Endoscopy of the main volume from the eye; replaces the image's geometry.
    virtual bool ImagingVE(V3ViewPoint eye, float viewAngle, KyImageRGB* image);
    virtual bool SetPalette(const VolumePalette& table);
    // A volume of the main volume's dimensions, drawn with the main volume's
    // mark and crop box; returns its volumeIndex (the new attached count), 0
    // when refused.
    virtual int AttachVolumeData(const V3VolumeData& volume);
    virtual void ClearAttachVolume();
    // Keeps copies of up to 4 records; a null list or a count of 0 empties it.
    virtual void SetBlendImage(V3BlendImage* list, int count);

  private:
    Render3DPrivate* d_;
};
