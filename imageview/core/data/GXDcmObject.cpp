/*
 * Represents one frame of a DICOM file, with values read from a dataset into a private Record. The
 * dataset comes either from the record's own file, filled by ParseDcmFile, or from a file held
 * elsewhere and given by SetDcmFile, as the series does. ParseDcmDataset then copies UIDs, sizes,
 * geometry and rescale values into the record, and the simple getters answer from those copies.
 * Attribute queries go to the dataset through its levels: the current frame's functional groups
 * first, then the top dataset. Pixel work is lazy: RGB pixels are unpacked on first request, and a
 * CImageData over the dataset is made on first need and dropped whenever the dataset changes.
 */
#include <GXDcmObject.h>

#include "CImageData.h"
#include "DcmTags.h"
#include "FrameGeometry.h"

#include <GXDcmFile.h>
#include <GXDcmFrameLevels.h>
#include <GXDcmUtil.h>

#include <GXData2D.h>

#include <algorithm>
#include <cstring>
#include <memory>

// Owned through m_record and freed by the object's destructor.
struct GXDcmObject::Record
{
    std::string sopInstanceUID;
    std::string seriesInstanceUID;
    std::string studyInstanceUID;
    int instanceNumber = 0;
    GXData2D<short> pixels;
    GXData2D<unsigned long> pixelsRGB;
    FrameGeometry geometry;
    std::string patientPosition;
    // Kept at 16 bits. SetRows and SetColumns cast larger ints down, so 70000 becomes 4464.
    unsigned short columns = 0;
    unsigned short rows = 0;
    unsigned long frameIndex = 0;
    int numberOfFrames = 0;
    double rescaleIntercept = 0.0;
    double rescaleSlope = 1.0;
    IGXDcmSeries* series = nullptr;
    GXDcmFile ownFile;
    // Starts at ownFile and is redirected by SetDcmFile. ownFile still lives with the record after
    // that.
    GXDcmFile* currentFile = &ownFile;
    std::unique_ptr<CImageData> imageData; // declared after the file it borrows from

    GXDcmDataset& Dataset() { return *currentFile->GetDataset(); }
    const GXDcmDataset& Dataset() const { return *currentFile->GetDataset(); }
};

namespace {

// Does nothing on null data, a non-positive size or a failed Create. Otherwise it copies
// target.count elements, so data must hold at least that many.
template <typename T> void CopyPixels(GXData2D<T>& target, const T* data, int rows, int columns)
{
    if (!data || rows <= 0 || columns <= 0 || !target.Create(rows, columns))
        return;
    std::memcpy(target.data, data, target.count * sizeof(T));
}

} // namespace

GXDcmObject::GXDcmObject() : m_record(new Record) {}

GXDcmObject::~GXDcmObject()
{
    delete m_record;
}

void GXDcmObject::SetDcmSeries(IGXDcmSeries* series)
{
    m_record->series = series;
}

// Points the object at a file it does not own and re-reads its values. The frame is taken only
// when the dataset gives a frame count and frame is below it; otherwise frameIndex keeps its
// previous value. Example: with 10 frames, 9 is taken but 10 is not. The old CImageData goes first
// since it was built over the previous dataset.
void GXDcmObject::SetDcmFile(GXDcmFile* file, unsigned long frame)
{
    if (!file)
        return;
    m_record->currentFile = file;
    m_record->imageData.reset();
    int frames = 0;
    if (ReadNumberOfFrames(m_record->Dataset(), frames) && frames > 0 && frame < (unsigned long)frames)
        m_record->frameIndex = frame;
    ParseDcmDataset(&m_record->Dataset());
}

// Loads path into whichever file the object currently reads: its own, unless SetDcmFile redirected
// it. The record is reset even on a null path, and the call is true only when all three UIDs were
// found.
bool GXDcmObject::ParseDcmFile(const char* path, bool loadAllData)
{
    ResetMemberValues();
    if (!path)
        return false;
    // The dataset is read anew: pixels decoded from the old contents must go.
    m_record->imageData.reset();
    if (!m_record->currentFile->LoadFile(path, loadAllData))
        return false;
    return ParseDcmDataset(&m_record->Dataset());
}

void GXDcmObject::SetPixelData(short* data, int rows, int columns)
{
    CopyPixels(m_record->pixels, data, rows, columns);
    // Rows and columns change only when a buffer was made.
    if (m_record->pixels.data) {
        SetRows(rows);
        SetColumns(columns);
    }
}

void GXDcmObject::SetPixelDataRGB(unsigned long* data, int rows, int columns)
{
    CopyPixels(m_record->pixelsRGB, data, rows, columns);
    if (m_record->pixelsRGB.data) {
        SetRows(rows);
        SetColumns(columns);
    }
}

// The array must hold six values. The position and spacing setters below take three and two.
void GXDcmObject::SetImageOrientationPatient(double* orientation)
{
    if (!orientation)
        return;
    std::copy_n(orientation, 6, m_record->geometry.orientation);
    // The values are stored even when the check fails. The flag alone decides whether the pointer
    // getters give them.
    m_record->geometry.hasOrientation = IsPlaneOrientation(orientation);
}

void GXDcmObject::SetImagePositionPatient(double* position)
{
    if (!position)
        return;
    std::copy_n(position, 3, m_record->geometry.position);
    m_record->geometry.hasPosition = IsPatientPosition(position);
}

void GXDcmObject::SetPixelSpacing(double* spacing)
{
    if (!spacing)
        return;
    std::copy_n(spacing, 2, m_record->geometry.spacing);
    m_record->geometry.hasSpacing = IsPixelSpacing(spacing);
}

void GXDcmObject::SetRows(int rows)
{
    m_record->rows = (unsigned short)rows;
}

void GXDcmObject::SetColumns(int columns)
{
    m_record->columns = (unsigned short)columns;
}

// frameIndex, numberOfFrames, series, the file pointer and the image data are not touched here.
void GXDcmObject::ResetMemberValues()
{
    Record& r = *m_record;
    r.sopInstanceUID.clear();
    r.seriesInstanceUID.clear();
    r.studyInstanceUID.clear();
    r.instanceNumber = 0;
    r.pixels.Release();
    r.pixelsRGB.Release();
    r.geometry = FrameGeometry();
    r.patientPosition.clear();
    r.rows = 0;
    r.columns = 0;
    r.rescaleIntercept = 0.0;
    r.rescaleSlope = 1.0;
}

// Each read's result is ignored, so a missing tag leaves its field as it was, and only the three
// UIDs decide the result. frameIndex must be set before the call, since geometry and rescale are
// read for that frame.
bool GXDcmObject::ParseDcmDataset(GXDcmDataset* dataset)
{
    if (!dataset)
        return false;
    Record& r = *m_record;
    dataset->GetString(DcmTag::SOPInstanceUID, r.sopInstanceUID);
    dataset->GetString(DcmTag::SeriesInstanceUID, r.seriesInstanceUID);
    dataset->GetString(DcmTag::StudyInstanceUID, r.studyInstanceUID);
    dataset->GetInt32(DcmTag::InstanceNumber, r.instanceNumber);
    dataset->GetUint16(DcmTag::Rows, r.rows);
    dataset->GetUint16(DcmTag::Columns, r.columns);
    dataset->GetString(DcmTag::PatientPosition, r.patientPosition);
    ReadFrameGeometry(*dataset, r.frameIndex, r.geometry);
    GXDcmFrameLevels::ReadRescale(*dataset, r.frameIndex, r.rescaleIntercept, r.rescaleSlope);
    r.numberOfFrames = 0;
    ReadNumberOfFrames(*dataset, r.numberOfFrames);
    return !r.sopInstanceUID.empty() && !r.seriesInstanceUID.empty() && !r.studyInstanceUID.empty();
}

IGXDcmSeries* GXDcmObject::GetSeries()
{
    return m_record->series;
}
const char* GXDcmObject::GetFilePath()
{
    return m_record->currentFile->GetFilePath();
}
const char* GXDcmObject::GetSopInstanceUID()
{
    return m_record->sopInstanceUID.c_str();
}
const char* GXDcmObject::GetSeriesInstanceUID()
{
    return m_record->seriesInstanceUID.c_str();
}
const char* GXDcmObject::GetStudyInstanceUID()
{
    return m_record->studyInstanceUID.c_str();
}
int GXDcmObject::GetInstanceNumber()
{
    return m_record->instanceNumber;
}
unsigned short GXDcmObject::GetColumns() const
{
    return m_record->columns;
}
unsigned short GXDcmObject::GetRows() const
{
    return m_record->rows;
}
double GXDcmObject::GetWindowCenter() const
{
    return m_record->geometry.windowCentre;
}
double GXDcmObject::GetWindowWidth() const
{
    return m_record->geometry.windowWidth;
}
double GXDcmObject::GetRescaleIntercept() const
{
    return m_record->rescaleIntercept;
}
double GXDcmObject::GetRescaleSlope() const
{
    return m_record->rescaleSlope;
}
const char* GXDcmObject::GetPatientPosition()
{
    return m_record->patientPosition.c_str();
}
// The geometry getters give null for a value that is missing or not sensible.
const double* GXDcmObject::GetImageOrientationPatient()
{
    return m_record->geometry.hasOrientation ? m_record->geometry.orientation : nullptr;
}
const double* GXDcmObject::GetImagePositionPatient()
{
    return m_record->geometry.hasPosition ? m_record->geometry.position : nullptr;
}
const double* GXDcmObject::GetPixelSpacing()
{
    return m_record->geometry.hasSpacing ? m_record->geometry.spacing : nullptr;
}
GXDcmFile* GXDcmObject::GetDcmFile()
{
    return m_record->currentFile;
}
unsigned long GXDcmObject::GetFrameIndex()
{
    return m_record->frameIndex;
}

// Unpacks three 8-bit samples per pixel of the current frame into one value each: the first sample
// in bits 16 to 23, the second in 8 to 15, the third in 0 to 7. A filled buffer is returned at
// once on later calls. Null when a required tag is missing, the layout differs, or the bytes
// cannot be read.
const unsigned long* GXDcmObject::GetPixelDataRGB()
{
    Record& r = *m_record;
    if (r.pixelsRGB.count != 0)
        return r.pixelsRGB.data;
    GXDcmDataset& dataset = r.Dataset();
    unsigned short samples, rows, columns, bitsAllocated, representation, bitsStored;
    if (!dataset.GetUint16(DcmTag::SamplesPerPixel, samples) || !dataset.GetUint16(DcmTag::Rows, rows) ||
        !dataset.GetUint16(DcmTag::Columns, columns) ||
        !dataset.GetUint16(DcmTag::BitsAllocated, bitsAllocated) ||
        !dataset.GetUint16(DcmTag::PixelRepresentation, representation) ||
        !dataset.GetUint16(DcmTag::BitsStored, bitsStored) || samples != 3 || bitsAllocated != 8)
        return nullptr;
    // Native pixel data only (encapsulated data gives no raw bytes), and never past its end.
    const unsigned char* bytes = nullptr;
    unsigned long length = 0;
    const size_t frameSize = size_t(samples) * rows * columns;
    if (dataset.GetUint8Array(DcmTag::PixelData, bytes, length) && frameSize > 0) {
        // A frame is samples*rows*columns bytes. Example: 512x512 RGB gives 786432 bytes, so frame
        // 2 starts at 1572864 and needs a length of at least 2359296. Data no longer than one
        // frame is read from offset 0 whatever the frame index.
        const size_t start = length > frameSize ? r.frameIndex * frameSize : 0;
        if (start + frameSize <= length && r.pixelsRGB.Create(rows, columns)) {
            const unsigned char* rgb = bytes + start;
            for (size_t i = 0; i < r.pixelsRGB.count; ++i, rgb += 3)
                r.pixelsRGB.data[i] = (unsigned long)rgb[0] << 16 | (unsigned long)rgb[1] << 8 | rgb[2];
        }
    }
    dataset.Compact(DcmTag::PixelData);
    return r.pixelsRGB.data;
}

// Frame-level values win over the top dataset's, which is searched last. numberOfFrames is
// refreshed on the way.
std::vector<GXDcmDataset*> GXDcmObject::AttributeLevels()
{
    Record& r = *m_record;
    GXDcmDataset& dataset = r.Dataset();
    ReadNumberOfFrames(dataset, r.numberOfFrames);
    std::vector<GXDcmDataset*> levels = GXDcmFrameLevels::FunctionalGroups(dataset, r.frameIndex);
    levels.push_back(&dataset);
    return levels;
}

namespace {

// Asks each level in order; the first success gives the value.
template <typename Read> bool ReadFirst(const std::vector<GXDcmDataset*>& levels, Read read)
{
    for (GXDcmDataset* level : levels) {
        if (read(*level))
            return true;
    }
    return false;
}

} // namespace

// Each overload asks the levels in turn through ReadFirst and stops at the first that succeeds.
bool GXDcmObject::GetAttributeValue(unsigned long tag, std::string& value, unsigned long index)
{
    return ReadFirst(AttributeLevels(),
                     [&](GXDcmDataset& level) { return level.GetString(tag, value, index); });
}

bool GXDcmObject::GetAttributeValue(unsigned long tag, std::wstring& value, unsigned long index)
{
    return ReadFirst(AttributeLevels(),
                     [&](GXDcmDataset& level) { return level.GetString(tag, value, index); });
}

bool GXDcmObject::GetAttributeValue(unsigned long tag, GXString& value, unsigned long index)
{
    return ReadFirst(AttributeLevels(),
                     [&](GXDcmDataset& level) { return level.GetString(tag, value, index); });
}

bool GXDcmObject::GetAttributeValue(unsigned long tag, double& value, unsigned long index)
{
    return ReadFirst(AttributeLevels(),
                     [&](GXDcmDataset& level) { return level.GetFloat64(tag, value, index); });
}

bool GXDcmObject::GetAttributeValue(unsigned long tag, int& value, unsigned long index)
{
    return ReadFirst(AttributeLevels(),
                     [&](GXDcmDataset& level) { return level.GetInt32(tag, value, index); });
}

// The two-argument forms read value index 0.
bool GXDcmObject::GetAttributeValue(unsigned long tag, std::string& value)
{
    return GetAttributeValue(tag, value, 0);
}

bool GXDcmObject::GetAttributeValue(unsigned long tag, std::wstring& value)
{
    return GetAttributeValue(tag, value, 0);
}

bool GXDcmObject::GetAttributeValue(unsigned long tag, const char*& value)
{
    return ReadFirst(AttributeLevels(), [&](GXDcmDataset& level) { return level.GetString(tag, value, 0); });
}

// VR and existence checks look at the top dataset only, not at functional groups.
bool GXDcmObject::GetAttributeVR(unsigned long tag, const char*& vr)
{
    return m_record->Dataset().GetVR(tag, vr);
}

bool GXDcmObject::AttributeExists(unsigned long tag) const
{
    return m_record->Dataset().TagExists(tag);
}

bool GXDcmObject::AttributeExistsWithValue(unsigned long tag) const
{
    return m_record->Dataset().TagExistsWithValue(tag);
}

// The last flag is ignored, and frame is passed on unchecked.
bool GXDcmObject::GetImagePixelData(DcmImageInputData* data, unsigned long frame, bool)
{
    return data && GXDcmUtil::GetImageInputData(&m_record->Dataset(), data, frame);
}

// Fails only when the dataset gives no frame count. The count reported comes from CImageData, cut
// to 16 bits, and is 0 when there is no pixel data.
bool GXDcmObject::GetFrameNumber(int& count)
{
    int claimed = 0;
    if (!ReadNumberOfFrames(m_record->Dataset(), claimed))
        return false;
    IImageData* data = GetImageData();
    count = data ? (unsigned short)data->GetFrameCount() : 0;
    return true;
}

// Built once per dataset and only when Pixel Data exists. SetDcmFile and ParseDcmFile drop it, so
// it is not kept across a change of dataset.
IImageData* GXDcmObject::GetImageData()
{
    Record& r = *m_record;
    if (!r.imageData && r.Dataset().TagExists(DcmTag::PixelData))
        r.imageData = std::make_unique<CImageData>(&r.Dataset());
    return r.imageData.get();
}

// These ask CImageData for any frame, while the pointer getters give only the values parsed for
// frameIndex.
bool GXDcmObject::GetImageOrientationPatient(double* orientation, int frame)
{
    IImageData* data = GetImageData();
    return data && data->GetImageOrientation(orientation, frame);
}

bool GXDcmObject::GetImagePositionPatient(double* position, int frame)
{
    IImageData* data = GetImageData();
    return data && data->GetImagePosition(position, frame);
}

bool GXDcmObject::GetPixelSpacing(double* spacing, int frame)
{
    IImageData* data = GetImageData();
    return data && data->GetPixelSpacing(spacing, frame);
}
