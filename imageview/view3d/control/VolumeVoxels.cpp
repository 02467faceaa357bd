#include "view3d/control/VolumeVoxels.h"

#include <IGXDcmObject.h>

#include <DcmImageInputData.h>
#include <GXDcmUtil.h>

#include <cmath>
#include <limits>
#include <new>

namespace {

// The decoded grey pixels of one slice with its own rescale.
class SliceFrame
{
  public:
    SliceFrame() = default;
    SliceFrame(const SliceFrame&) = delete;
    SliceFrame& operator=(const SliceFrame&) = delete;
    ~SliceFrame() { record.Release(); }

    // False when the slice has no grey frame of columns x rows pixels with a finite rescale.
    bool Read(const SliceRef& slice, int columns, int rows)
    {
        record.Release();
        return slice.object && slice.frame >= 0 &&
               slice.object->GetImagePixelData(&record, (unsigned long)slice.frame, false) &&
               DcmIsGreyKind(record.kind) && record.columns == columns && record.rows == rows &&
               std::isfinite(record.rescaleSlope) && std::isfinite(record.rescaleIntercept);
    }
    // Modality values on scale into a buffer of columns x rows values.
    bool Write(const VoxelScale& scale, int16_t* target) const
    {
        const double factor = record.rescaleSlope / scale.scale;
        const double addend = (record.rescaleIntercept - scale.offset) / scale.scale;
        return GXDcmUtil::GetMappedPixelData(&record, factor, addend, reinterpret_cast<short*>(target),
                                             unsigned(record.rows) * record.columns);
    }

    DcmImageInputData record;
};

// The smallest and largest modality value of the slices read so far.
struct ModalityRange
{
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    bool whole = true; // every value is a whole number

    bool Add(const SliceFrame& frame)
    {
        double sliceLow, sliceHigh;
        if (!GXDcmUtil::GetMinMaxPixelValues(&frame.record, sliceLow, sliceHigh))
            return false;
        low = std::fmin(low, sliceLow);
        high = std::fmax(high, sliceHigh);
        whole = whole && GXDcmUtil::HasWholePixelValues(&frame.record);
        return true;
    }
    bool FitsVoxels() const { return whole && low >= INT16_MIN && high <= INT16_MAX; }
};

// Voxels below this are the engine's: it marks projection pixels that no voxel reached
// with -1024 and leaves values below -1248 out of averages.
const int lowestDataVoxel = -1023;

// Scale 1 and offset 0 for whole values within the 16-bit range. Any other range lies from
// lowestDataVoxel up: whole values of a short enough range shifted, others spread.
VoxelScale ScaleFor(const ModalityRange& range)
{
    if (range.low > range.high || range.FitsVoxels())
        return VoxelScale{};
    const double voxelRange = double(INT16_MAX) - lowestDataVoxel;
    if (range.whole && range.high - range.low <= voxelRange)
        return VoxelScale{1.0, range.low - lowestDataVoxel};
    const double scale = range.high > range.low ? (range.high - range.low) / voxelRange : 1.0;
    return VoxelScale{scale, range.low - lowestDataVoxel * scale};
}

} // namespace

bool FillVolumeVoxels(const std::vector<SliceRef>& slices, int columns, int rows, VolumeVoxels& voxels,
                      VolumeRefusal* refusal)
{
    VolumeRefusal unused;
    VolumeRefusal& why = refusal ? *refusal : unused;
    why = VolumeRefusal::ImagesTooSmall;
    if (columns <= 0 || rows <= 0)
        return false;
    const size_t sliceSize = size_t(columns) * size_t(rows);
    VolumeVoxels filled;
    why = VolumeRefusal::TooLarge;
    try {
        filled.values.assign(sliceSize * slices.size(), 0);
        filled.slices.resize(slices.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (size_t i = 0; i < slices.size(); ++i)
        filled.slices[i] = filled.values.data() + sliceSize * i;

    // One decode per slice when the values fit the voxels as they are, as on CT; otherwise
    // a second pass once the range of all slices is known.
    ModalityRange range;
    for (size_t i = 0; i < slices.size(); ++i) {
        SliceFrame frame;
        if (!frame.Read(slices[i], columns, rows) || !range.Add(frame))
            continue;
        ++filled.decodedSlices;
        if (range.FitsVoxels())
            frame.Write(VoxelScale{}, filled.slices[i]);
    }
    filled.scale = ScaleFor(range);
    why = VolumeRefusal::ValuesOutOfRange;
    if (!std::isfinite(filled.scale.scale) || !std::isfinite(filled.scale.offset) || filled.scale.scale <= 0)
        return false;
    why = VolumeRefusal::None;
    if (!filled.scale.IsIdentity())
        WriteSlicesOnScale(slices, columns, rows, filled.scale, filled.slices.data());
    voxels = std::move(filled);
    return true;
}

int WriteSlicesOnScale(const std::vector<SliceRef>& slices, int columns, int rows, const VoxelScale& scale,
                       int16_t* const* targets)
{
    int written = 0;
    for (size_t i = 0; i < slices.size(); ++i) {
        SliceFrame frame;
        if (targets[i] && frame.Read(slices[i], columns, rows) && frame.Write(scale, targets[i]))
            ++written;
    }
    return written;
}
