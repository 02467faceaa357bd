#pragma once

#include "ImagoraApi.h"

#include <GXString.h>

#include <string>

class GXDcmFile;
class IGXDcmSeries;
class IImageData;
struct DcmImageInputData;

// One frame of one DICOM file: its identifiers, geometry, window, rescale, attribute
// values and pixel data. Tags are group << 16 | element; value indexes start at 0.
// Texts are borrowed and stay valid while the object lives.
class IMAGORA_API IGXDcmObject
{
  public:
    IGXDcmObject() {}
    IGXDcmObject(const IGXDcmObject&) {}
    IGXDcmObject& operator=(const IGXDcmObject&) { return *this; }
    virtual ~IGXDcmObject() {}

    virtual IGXDcmSeries* GetSeries() = 0;
    virtual const char* GetFilePath() = 0;
    virtual const char* GetSopInstanceUID() = 0;
    virtual const char* GetSeriesInstanceUID() = 0;
    virtual const char* GetStudyInstanceUID() = 0;
    virtual int GetInstanceNumber() = 0;
    // 0x00RRGGBB pixels of an 8-bit RGB image, made on first use; null for other images.
    virtual const unsigned long* GetPixelDataRGB() = 0;
    virtual unsigned short GetColumns() const = 0;
    virtual unsigned short GetRows() const = 0;
    virtual double GetWindowCenter() const = 0;
    virtual double GetWindowWidth() const = 0;
    virtual double GetRescaleIntercept() const = 0;
    virtual double GetRescaleSlope() const = 0;
    virtual const char* GetPatientPosition() = 0;

    // The frame forms read the frame's geometry (functional groups included) from the
    // image data; false without image data or for an invalid frame. The forms without
    // a frame give the values stored when the file was parsed. A value that is missing,
    // not finite, an orientation that is not two unit vectors at right angles, or a spacing
    // not from 0.0001 to 1000 mm counts as no value: false or null.
    virtual bool GetImageOrientationPatient(double* orientation, int frame) = 0;
    virtual const double* GetImageOrientationPatient() = 0;
    virtual bool GetImagePositionPatient(double* position, int frame) = 0;
    virtual const double* GetImagePositionPatient() = 0;
    virtual bool GetPixelSpacing(double* spacing, int frame) = 0;
    virtual const double* GetPixelSpacing() = 0;

    // Attribute values of the current dataset. A multi-frame dataset is asked first in the
    // object's item of the per-frame functional groups, then in the shared functional
    // groups, then at the top level. Outputs are written only on success.
    virtual bool GetAttributeValue(unsigned long tag, std::string& value, unsigned long index) = 0;
    virtual bool GetAttributeValue(unsigned long tag, std::wstring& value, unsigned long index) = 0;
    virtual bool GetAttributeValue(unsigned long tag, GXString& value, unsigned long index) = 0;
    virtual bool GetAttributeValue(unsigned long tag, double& value, unsigned long index) = 0;
    virtual bool GetAttributeValue(unsigned long tag, int& value, unsigned long index) = 0;
    virtual bool GetAttributeValue(unsigned long tag, std::string& value) = 0;
    virtual bool GetAttributeValue(unsigned long tag, std::wstring& value) = 0;
    // The pointer is the DICOM library's stored text.
    virtual bool GetAttributeValue(unsigned long tag, const char*& value) = 0;

    // Top-level elements of the current dataset.
    virtual bool GetAttributeVR(unsigned long tag, const char*& vr) = 0;
    virtual bool AttributeExists(unsigned long tag) const = 0;
    virtual bool AttributeExistsWithValue(unsigned long tag) const = 0;

    virtual GXDcmFile* GetDcmFile() = 0;
    virtual unsigned long GetFrameIndex() = 0;
    // The DICOM library's pixel record of a frame of the current dataset; the flag is unused.
    virtual bool GetImagePixelData(DcmImageInputData* data, unsigned long frame, bool flag) = 0;
    // The frames of a multi-frame object: Number of Frames, bounded by the frames its Pixel
    // Data holds (IImageData::GetFrameCount); false when Number of Frames is absent.
    virtual bool GetFrameNumber(int& count) = 0;
    // The frame-wise pixels and geometry, made on first use; null without Pixel Data.
    virtual IImageData* GetImageData() = 0;
};
