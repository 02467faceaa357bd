#pragma once

// Frame-wise pixels and geometry of one DICOM dataset. Frames are decoded on first use
// and kept, a frame that fails to decode as failed; returned pixel pointers stay valid
// while the image data lives. A frame below
// 0 counts as frame 0. The owner deletes the concrete class (no virtual destructor).
class IImageData
{
  public:
    // The frames the Pixel Data holds, at most Number of Frames (1 when absent) and 65535,
    // to be read as unsigned 16-bit; frames beyond it are invalid.
    virtual short GetFrameCount() = 0;
    virtual short GetRows() = 0;
    virtual short GetColumns() = 0;
    // 0 MONOCHROME1 (and any unknown text), 1 MONOCHROME2, 2 RGB.
    virtual int GetPhotometric() = 0;
    virtual int IsRGB() = 0;
    // Decoded stored values of a grey frame in 16 bits, clamped to the signed 16-bit range;
    // null for an invalid frame, a colour frame or failed decoding.
    virtual short* GetPixelData(int frame) = 0;
    // 0x00RRGGBB pixels of an RGB frame; null otherwise.
    virtual unsigned long* GetPixelDataRGB(int frame) = 0;
    // The frame's 16-bit stored values into a buffer of at least rows x columns values.
    virtual bool CopyPixelData(short* buffer, unsigned int count, int frame) = 0;
    // The frame's geometry and window (functional groups included); false, outputs left
    // alone, for an invalid frame, and for geometry that is missing or not sensible (as
    // IGXDcmObject's geometry getters).
    virtual bool GetWindow(double& centre, double& width, int frame) = 0;
    virtual bool GetPixelSpacing(double* spacing, int frame) = 0;
    virtual bool GetImageOrientation(double* orientation, int frame) = 0;
    virtual bool GetImagePosition(double* position, int frame) = 0;

  protected:
    ~IImageData() = default;
};
