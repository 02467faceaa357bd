#pragma once

#include "FrameGeometry.h"

#include <IImageData.h>

#include <GXData2D.h>

#include <map>

class GXDcmDataset;

// Frame-wise pixels and geometry of one dataset (borrowed from the DICOM object that owns
// this). The frames are those the Pixel Data holds, at most Number of Frames. Frame records
// are built on first use and kept until destruction, so pixel pointers handed out never
// move; each frame is decoded at most once, a failure included.
class CImageData : public IImageData
{
  public:
    explicit CImageData(GXDcmDataset* dataset);
    ~CImageData() = default;
    CImageData(const CImageData&) = delete;
    CImageData& operator=(const CImageData&) = delete;

    short GetFrameCount() override;
    short GetRows() override;
    short GetColumns() override;
    int GetPhotometric() override;
    int IsRGB() override;
    short* GetPixelData(int frame) override;
    unsigned long* GetPixelDataRGB(int frame) override;
    bool CopyPixelData(short* buffer, unsigned int count, int frame) override;
    bool GetWindow(double& centre, double& width, int frame) override;
    bool GetPixelSpacing(double* spacing, int frame) override;
    bool GetImageOrientation(double* orientation, int frame) override;
    bool GetImagePosition(double* position, int frame) override;

  private:
    struct FrameRecord
    {
        FrameGeometry geometry;
        GXData2D<short> pixels;
        GXData2D<unsigned long> pixelsRGB;
        // The frame was decoded into this record: its grey or colour pixels are above, or
        // neither when decoding failed. A failed frame is not decoded again.
        bool decoded = false;
    };

    // The record of a frame (below 0 counts as 0), built on first use; null without a
    // dataset or for a frame the dataset does not have.
    FrameRecord* FindFrame(int frame);
    // Decodes the frame into its record once.
    void Decode(int frame, FrameRecord& record);

    GXDcmDataset* m_dataset;
    unsigned short m_frameCount = 0;
    unsigned short m_columns = 0;
    unsigned short m_rows = 0;
    bool m_rgb = false;
    int m_photometric = 0;
    std::map<int, FrameRecord> m_frames;
};
