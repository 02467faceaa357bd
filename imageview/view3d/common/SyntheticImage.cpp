/*
 * Fills a synthetic image from a render. It sets the object's patient orientation, position and
 * pixel spacing from a raster geometry. It swaps a pixel record's buffer for an owned copy. It
 * writes a voxel scale as the file's rescale intercept and slope.
 */
#include "SyntheticImage.h"

#include "GXDcmObject.h"
#include "core/data/DcmTags.h"
#include "view3d/mpr/DecimalStrings.h"

#include <DcmImageInputData.h>
#include <GXDcmFile.h>

#include <cstdint>
#include <cstring>

void SetImageGeometry(GXDcmObject* object, const KyImageParam& param)
{
    // Row direction first, then column direction, as six values.
    double orientation[6] = {param.rowDir[0], param.rowDir[1], param.rowDir[2],
                             param.colDir[0], param.colDir[1], param.colDir[2]};
    double position[3] = {param.position[0], param.position[1], param.position[2]};
    double spacing[2] = {param.spacing[0], param.spacing[1]};
    object->SetImageOrientationPatient(orientation);
    object->SetImagePositionPatient(position);
    object->SetPixelSpacing(spacing);
}

void ReplacePixelRecord(DcmImageInputData* record, int kind, const void* pixels, size_t bytesPerPixel, int rows,
                        int cols)
{
    if (!record)
        return;
    // For example, 512 x 512 pixels of 2 bytes give 524288 bytes.
    const size_t byteCount = size_t(rows) * size_t(cols) * bytesPerPixel;
    unsigned char* buffer = new unsigned char[byteCount];
    std::memcpy(buffer, pixels, byteCount);
    record->Release();
    record->kind = kind;
    // Rows and columns are stored in 16 bits, so values above 65535 wrap.
    record->rows = uint16_t(rows);
    record->columns = uint16_t(cols);
    record->byteCount = uint32_t(byteCount);
    record->buffer = buffer;
    // The record now owns the new buffer, which is allocated with new[].
    record->ownsBuffer = 1;
}

bool WriteVoxelScale(GXDcmFile* file, const VoxelScale& scale)
{
    if (!file)
        return false;
    GXDcmDataset& dataset = *file->GetDataset();
    // The slope is not written when the intercept fails, and the result is then false.
    return dataset.SetString(DcmTag::RescaleIntercept, DecimalStrings(&scale.offset, 1).c_str()) &&
           dataset.SetString(DcmTag::RescaleSlope, DecimalStrings(&scale.scale, 1).c_str());
}
