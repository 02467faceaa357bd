/*
 * Exports the axial, sagittal or coronal plane as a new stack of DICOM slices. ExportSeries asks
 * the MPR engine, under its lock, for the slice count at a spacing and the first slice's geometry.
 * It then moves that geometry along the plane's normal and renders each slice with the plane's
 * render mode and slab thickness. MakeSliceFile wraps each raster in a new file with the plane's
 * header, one series UID for the stack, a fresh instance UID, a 1-based number, the geometry and
 * signed 16-bit grey pixels. The caller owns the files in out; any failure deletes those made and
 * leaves out empty.
 */
#include "MPRBuilder.h"

#include "DecimalStrings.h"
#include "EngineImage.h"

#include "core/data/DcmTags.h"
#include "core/graphics/Vector3.h"

#include <GXDcmFile.h>
#include <GXDcmGetSet.h>
#include <GXDcmUtil.h>

#include <string>

namespace {

// Where the slice lies: its position, orientation and pixel spacing.
bool WriteGeometry(GXDcmDataset& dataset, const KyImageParam& param)
{
    // Image Orientation (Patient) holds the row direction and then the column direction.
    const double orientation[6] = {param.rowDir[0], param.rowDir[1], param.rowDir[2],
                                   param.colDir[0], param.colDir[1], param.colDir[2]};
    // The && chain stops at the first attribute that cannot be set, and false makes MakeSliceFile
    // drop the file.
    return dataset.SetString(DcmTag::ImagePositionPatient, DecimalStrings(param.position, 3).c_str()) &&
           dataset.SetString(DcmTag::ImageOrientationPatient, DecimalStrings(orientation, 6).c_str()) &&
           dataset.SetString(DcmTag::PixelSpacing, DecimalStrings(param.spacing, 2).c_str());
}

// One exported slice: the plane's header, the series' and its own UIDs, its number,
// geometry and pixels. Null when it cannot be written.
GXDcmFile* MakeSliceFile(const GXDcmDataset& header, const GXString& seriesUID, int number,
                         const V3ImageData& image)
{
    if (!IsStorableImage(image))
        return nullptr;
    GXDcmFile* file = new GXDcmFile;
    GXDcmDataset& dataset = *file->GetDataset();
    GXDcmImagePixel pixel;
    pixel.samplesPerPixel = 1;
    pixel.photometric = GXDcmMonochrome2;
    pixel.rows = uint16_t(image.rows);
    pixel.columns = uint16_t(image.cols);
    pixel.bitsAllocated = 16;
    pixel.bitsStored = 16;
    pixel.highBit = 15;
    // Signed, matching the int16 pixels the engine renders; Pixel Representation reads back as 1.
    pixel.pixelRepresentation = GXDcmSigned;
    pixel.pixels = image.pixels;
    // The header is copied first, so the UIDs, number and geometry set after it replace any values
    // it carries.
    const bool written =
        dataset.Copy(header) && dataset.SetString(DcmTag::SeriesInstanceUID, seriesUID.c_str()) &&
        dataset.SetString(DcmTag::SOPInstanceUID, GXDcmUtil::GenerateUID(GXUIDInstance).c_str()) &&
        dataset.SetInt32(DcmTag::InstanceNumber, number, 0) && WriteGeometry(dataset, image.param) &&
        GXDcmGetSet::Set(&dataset, pixel, 0);
    if (!written) {
        delete file;
        return nullptr;
    }
    return file;
}

} // namespace

bool MPRBuilder::ExportSeries(int type, std::vector<GXDcmFile*>& out, float spacing)
{
    // Out is only emptied, not freed, so any failure below leaves it empty.
    out.clear();
    if (type != V3MPRAxial && type != V3MPRSagittal && type != V3MPRCoronal)
        return false;
    const int slot = SlotOfType(type);
    GXImageObjectEx* plane = m_planes[slot];
    if (!plane)
        return false;
    KyImageParam first;
    int count;
    {
        std::lock_guard<std::mutex> lock(m_engineLock);
        count = m_engine.GetImageCount(V3MPRType(type), spacing, &first);
    }
    if (count <= 0)
        return false;
    // The unit normal: for an axial plane, row (1, 0, 0) and column (0, 1, 0) give (0, 0, 1), and
    // the epsilon keeps a zero cross product from dividing by zero.
    double step[3];
    Cross(Vector3::From(first.rowDir), Vector3::From(first.colDir)).To(step);
    NormalizeWithEpsilon(step);
    // One series UID shared by every slice of this export.
    const GXString seriesUID = GXDcmUtil::GenerateUID(GXUIDSeries);
    const GXDcmDataset& header = *m_files[slot]->GetDataset();
    EngineImage rendered;
    for (int i = 0; i < count; ++i) {
        KyImageParam geometry = first;
        const float distance = float(i) * spacing;
        for (int axis = 0; axis < 3; ++axis)
            geometry.position[axis] += distance * step[axis];
        GXDcmFile* file = nullptr;
        // A slab mode with no slab engine makes RenderGeometry fail, so the whole export fails.
        if (RenderGeometry(geometry, plane->renderMode, plane->slabThickness, rendered.image))
            file = MakeSliceFile(header, seriesUID, i + 1, rendered.image);
        if (!file) {
            // A slice that cannot be rendered or written fails the whole series.
            for (GXDcmFile* made : out)
                delete made;
            out.clear();
            return false;
        }
        out.push_back(file);
    }
    return true;
}
