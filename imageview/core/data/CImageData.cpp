#include "CImageData.h"

#include "DcmTags.h"

#include <GXDcmDataset.h>
#include <GXDcmUtil.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

int PhotometricCode(const GXDcmDataset& dataset)
{
    std::string text;
    if (!dataset.GetString(DcmTag::PhotometricInterpretation, text))
        return 0;
    if (text == "MONOCHROME2")
        return 1;
    if (text == "RGB")
        return 2;
    return 0;
}

// The library's pixel record of a frame; false (and an empty record) when it cannot be decoded.
bool DecodeFrame(GXDcmDataset* dataset, int frame, DcmImageInputData& record)
{
    return GXDcmUtil::GetImageInputData(dataset, &record, (unsigned long)std::max(frame, 0));
}

// Frame indexes of the data model are 16-bit.
const unsigned long maximumFrames = 65535;

} // namespace

CImageData::CImageData(GXDcmDataset* dataset) : m_dataset(dataset)
{
    if (!m_dataset)
        return;
    m_frameCount = (unsigned short)std::min(GXDcmUtil::GetFrameCount(m_dataset), maximumFrames);
    m_dataset->GetUint16(DcmTag::Rows, m_rows);
    m_dataset->GetUint16(DcmTag::Columns, m_columns);
    m_photometric = PhotometricCode(*m_dataset);
    unsigned short samples = 1;
    m_dataset->GetUint16(DcmTag::SamplesPerPixel, samples);
    m_rgb = samples == 3;
}

short CImageData::GetFrameCount()
{
    return short(m_frameCount);
}
short CImageData::GetRows()
{
    return short(m_rows);
}
short CImageData::GetColumns()
{
    return short(m_columns);
}
int CImageData::GetPhotometric()
{
    return m_photometric;
}
int CImageData::IsRGB()
{
    return m_rgb;
}

CImageData::FrameRecord* CImageData::FindFrame(int frame)
{
    if (!m_dataset)
        return nullptr;
    frame = std::max(frame, 0);
    auto found = m_frames.find(frame);
    if (found != m_frames.end())
        return &found->second;
    if (frame != 0 && frame >= m_frameCount)
        return nullptr;
    FrameRecord& record = m_frames[frame];
    ReadFrameGeometry(*m_dataset, (unsigned long)frame, record.geometry);
    return &record;
}

void CImageData::Decode(int frame, FrameRecord& record)
{
    if (record.decoded)
        return;
    record.decoded = true;
    DcmImageInputData decoded;
    if (!DecodeFrame(m_dataset, frame, decoded))
        return;
    if (decoded.kind != DcmImageRGB) {
        if (!record.pixels.Create(decoded.rows, decoded.columns) ||
            !GXDcmUtil::GetImagePixelData(&decoded, record.pixels.data, (unsigned int)record.pixels.count))
            record.pixels.Release();
    } else if (decoded.byteCount >= size_t(decoded.rows) * decoded.columns * 3 &&
               record.pixelsRGB.Create(decoded.rows, decoded.columns)) {
        const unsigned char* rgb = decoded.buffer;
        for (size_t i = 0; i < record.pixelsRGB.count; ++i, rgb += 3)
            record.pixelsRGB.data[i] = (unsigned long)rgb[0] << 16 | (unsigned long)rgb[1] << 8 | rgb[2];
    }
    decoded.Release();
}

short* CImageData::GetPixelData(int frame)
{
    FrameRecord* record = FindFrame(frame);
    if (!record)
        return nullptr;
    Decode(frame, *record);
    return record->pixels.data;
}

unsigned long* CImageData::GetPixelDataRGB(int frame)
{
    FrameRecord* record = FindFrame(frame);
    if (!record)
        return nullptr;
    Decode(frame, *record);
    return record->pixelsRGB.data;
}

bool CImageData::CopyPixelData(short* buffer, unsigned int count, int frame)
{
    if (!buffer || count < (unsigned int)m_rows * m_columns)
        return false;
    FrameRecord* record = FindFrame(frame);
    if (!record)
        return false;
    if (record->pixels.data) {
        if (record->pixels.count > count)
            return false;
        std::memcpy(buffer, record->pixels.data, record->pixels.count * sizeof(short));
        return true;
    }
    if (record->decoded)
        return false; // no grey pixels in this frame
    // Decoded straight into the caller's buffer: the record keeps only a failure.
    DcmImageInputData decoded;
    const bool read = DecodeFrame(m_dataset, frame, decoded);
    record->decoded = !read;
    const bool copied =
        read && decoded.kind != DcmImageRGB && GXDcmUtil::GetImagePixelData(&decoded, buffer, count);
    decoded.Release();
    return copied;
}

bool CImageData::GetWindow(double& centre, double& width, int frame)
{
    const FrameRecord* record = FindFrame(frame);
    if (!record)
        return false;
    centre = record->geometry.windowCentre;
    width = record->geometry.windowWidth;
    return true;
}

bool CImageData::GetPixelSpacing(double* spacing, int frame)
{
    const FrameRecord* record = FindFrame(frame);
    if (!record || !spacing || !record->geometry.hasSpacing)
        return false;
    std::copy_n(record->geometry.spacing, 2, spacing);
    return true;
}

bool CImageData::GetImageOrientation(double* orientation, int frame)
{
    const FrameRecord* record = FindFrame(frame);
    if (!record || !orientation || !record->geometry.hasOrientation)
        return false;
    std::copy_n(record->geometry.orientation, 6, orientation);
    return true;
}

bool CImageData::GetImagePosition(double* position, int frame)
{
    const FrameRecord* record = FindFrame(frame);
    if (!record || !position || !record->geometry.hasPosition)
        return false;
    std::copy_n(record->geometry.position, 3, position);
    return true;
}
