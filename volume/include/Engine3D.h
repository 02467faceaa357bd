#pragma once

// The 3D engine the 3D and MPR view control renders through: volume rendering
// through an orthographic camera, endoscopy through a perspective camera,
// maximum, average and minimum intensity projections over the whole depth or
// a slab, cutting, a crop box, tissue palettes with shading, attached volumes
// of the same size (4D phases) and pictures blended into the rendering. Volume
// rendering and endoscopy run on the GPU when one is present and switched on,
// and on the processor otherwise or when the GPU fails.
//
// The engine keeps pointers into the caller's slices and blend pictures until
// it is cleared. One caller thread at a time. Rotations take radians, view
// angles degrees, distances mm.

#include "V3Records.h"

struct Engine3DPrivate;

class SOLIDRA_API Engine3D final
{
  public:
    Engine3D();
    ~Engine3D();
    Engine3D(const Engine3D&) = delete;
    Engine3D& operator=(const Engine3D&) = delete;

    // Clears, then takes the volume (false for one that cannot be rendered),
    // makes its mark (every voxel tissue 0), applies the default bone palette
    // and places both cameras.
    virtual bool InitData(const V3VolumeData& volume);
    virtual bool GetVolumeData(V3VolumeData& volume);
    // Drops the volume, its mark, tissue table, attached volumes and pictures;
    // the current palette and the cameras stay.
    virtual void Clear();

    virtual bool SupportGPU();
    // False, and the switch stays off, when switching on without a GPU.
    virtual bool SetGPUEnabled(bool on);
    virtual bool IsGPUEnabled();

    // 0 volume rendering (orthographic camera), 1 endoscopy (perspective camera).
    virtual void SetRenderType(V3Render type);
    virtual V3Render GetRenderType();
    // The endoscope's eye.
    virtual bool GetOrigin(double position[3]);
    virtual bool SetOrigin(const double position[3]);
    virtual void StepOrigin(float distance);

    // The engine's own mark: change its bytes, then call UpdateMarkData.
    virtual V3VolumeMark* GetMarkData();
    virtual void UpdateMarkData();
    virtual bool GetBoundingBox(float min[3], float max[3]);
    // The crop box, per axis the smaller and larger of a and b.
    virtual bool SetVisibleBox(const float a[3], const float b[3]);
    virtual bool GetVisibleBox(float min[3], float max[3]);

    // Tissue 0 from a palette of at least 2 points (fewer: ignored, true).
    virtual bool SetPalette(const V3Palette& palette);
    // A copy of the current palette whose points the record owns; points the
    // record owned before are freed first.
    virtual bool GetPalette(V3Palette& palette);
    // Shifts the palette and every visible tissue by delta CT values.
    virtual bool AdjustColor(int delta);
    virtual bool SetShading(float ambient, float diffuse, float specular, int tissue);
    virtual bool SetOpacity(float opacity, int tissue);
    virtual bool SetVisible(bool visible, int tissue);

    // The current camera.
    virtual void RotateScreen(float radians);
    virtual void RotateH(float radians);
    virtual void RotateV(float radians);
    virtual void RotateToSagittal();
    virtual void RotateToCoronal();
    virtual void RotateToAxial();
    virtual void RotateToZ();
    virtual void RotateToX();
    virtual void RotateToY();
    virtual void RotateToBack();
    // Moves the endoscope's eye along its view.
    virtual void Step(float distance);
    // The orthographic view size: its base size times factor (factor > 0).
    virtual void Zoom(float factor);
    // The endoscope's view angle, limited to [5, 175] degrees.
    virtual void SetViewAngle(float degrees);

    // Cuts away every voxel whose byte in mark is not 0.
    virtual bool CutAppend(const V3VolumeMark& mark);
    // Not supported: false.
    virtual bool CutSubtract(const V3VolumeMark& mark);
    virtual void CutClear();
    // Sets `value` in out for every voxel not yet cut, of a visible tissue,
    // whose projection falls inside the screen mask; 0 elsewhere.
    virtual bool CutFill(const V3ImageMark& screenMask, V3VolumeMark& out, uint8_t value);

    // Raster geometry of the orthographic camera for rows x cols.
    virtual bool GetImageParams(int rows, int cols, KyImageParam& param);
    // By render type: endoscopy with the stored view angle, else volume rendering.
    virtual bool Imaging(int rows, int cols, uint32_t* pixels, bool reserved, KyImageRGB* out,
                         int volumeIndex);
    // Volume rendering of the main volume or of attached volume volumeIndex;
    // pixels without content are 0.
    virtual bool ImagingVR(int rows, int cols, uint32_t* pixels, bool reserved, KyImageRGB* out,
                           int volumeIndex);
    virtual bool ImagingVE(int rows, int cols, uint32_t* pixels, float viewAngle, bool reserved,
                           KyImageRGB* out);

    // Projections, -1024 where nothing counts. A slab of thickness mm centred
    // on a plane (into an image the engine allocates), on a planned slice,
    // or the whole depth through the orthographic camera (caller's buffer).
    virtual bool ImagingMIP(const KyImageParam& plane, float thickness, V3ImageData* out);
    virtual bool ImagingMIP(V3SliceParam slice, float thickness, V3ImageData* out);
    virtual bool ImagingMIP(int rows, int cols, int16_t* pixels, bool reserved, V3ImageVAL* out);
    virtual bool ImagingAIP(const KyImageParam& plane, float thickness, V3ImageData* out);
    virtual bool ImagingAIP(V3SliceParam slice, float thickness, V3ImageData* out);
    virtual bool ImagingAIP(int rows, int cols, int16_t* pixels, bool reserved, V3ImageVAL* out);
    virtual bool ImagingMinIP(const KyImageParam& plane, float thickness, V3ImageData* out);
    virtual bool ImagingMinIP(V3SliceParam slice, float thickness, V3ImageData* out);
    virtual bool ImagingMinIP(int rows, int cols, int16_t* pixels, bool reserved, V3ImageVAL* out);

    virtual bool GetParamsOfVR(int rows, int cols, KyImageParam& param);
    // A volume of the main volume's dimensions; returns its volumeIndex, 0
    // when refused.
    virtual int AttachVolumeData(const V3VolumeData& volume);
    virtual void ClearAttachVolume();
    // Replaces the pictures with copies of up to 4 records; a null list or a
    // count of 0 drops them.
    virtual void SetBlendImage(V3BlendImage* list, int count);

  private:
    Engine3DPrivate* d_;
};
