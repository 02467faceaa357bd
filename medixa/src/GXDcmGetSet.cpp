/*
 * Writes a caller's pixel buffer into a dataset, together with the image pixel attributes that
 * describe it, for monochrome or RGB images of 8, 16 or 32 bits allocated.
 */
#include "GXDcmGetSet.h"

#include "DatasetAccess.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcelem.h>

#include <limits>

namespace {

const char* PhotometricText(uint32_t code)
{
    switch (code) {
    case GXDcmMonochrome1:
        return "MONOCHROME1";
    case GXDcmMonochrome2:
        return "MONOCHROME2";
    case GXDcmRGB:
        return "RGB";
    default:
        return nullptr;
    }
}

} // namespace

bool GXDcmGetSet::Set(GXDcmDataset* dataset, const GXDcmImagePixel& pixel, unsigned int frames)
{
    const char* photometric = PhotometricText(pixel.photometric);
    const bool colour = pixel.photometric == GXDcmRGB;
    const uint16_t bits = pixel.bitsAllocated;
    // Only native, low-aligned layouts are accepted: High Bit must equal Bits Stored - 1, RGB
    // needs three unsigned samples and monochrome needs one. If any check fails, nothing is
    // written.
    const bool consistent = dataset && photometric && pixel.pixels && pixel.rows > 0 && pixel.columns > 0 &&
                            pixel.samplesPerPixel == (colour ? 3 : 1) && (bits == 8 || bits == 16 || bits == 32) &&
                            pixel.bitsStored >= 1 && pixel.bitsStored <= bits && pixel.highBit == pixel.bitsStored - 1 &&
                            (pixel.pixelRepresentation == GXDcmUnsigned || pixel.pixelRepresentation == GXDcmSigned) &&
                            !(colour && pixel.pixelRepresentation == GXDcmSigned);
    // Example: a 512 x 512 monochrome 16-bit image of one frame gives 512*512*1*2 = 524288 bytes.
    // A frames value of 0 or 1 counts as one frame.
    const uint64_t bytes = uint64_t(pixel.rows) * pixel.columns * pixel.samplesPerPixel * (bits / 8) *
                           (frames > 1 ? frames : 1);
    // A 32-bit length of all ones is DICOM's undefined length, so the largest size allowed is one
    // below it.
    if (!consistent || bytes > std::numeric_limits<Uint32>::max() - 1)
        return false;

    DcmItem& item = GXDcmAccess::Item(*dataset);
    GXDcmAccess::Changed(*dataset);
    item.putAndInsertUint16(DCM_SamplesPerPixel, pixel.samplesPerPixel);
    item.putAndInsertString(DCM_PhotometricInterpretation, photometric);
    item.putAndInsertUint16(DCM_Rows, pixel.rows);
    item.putAndInsertUint16(DCM_Columns, pixel.columns);
    item.putAndInsertUint16(DCM_BitsAllocated, bits);
    item.putAndInsertUint16(DCM_BitsStored, pixel.bitsStored);
    item.putAndInsertUint16(DCM_HighBit, pixel.highBit);
    item.putAndInsertUint16(DCM_PixelRepresentation, pixel.pixelRepresentation == GXDcmSigned ? 1 : 0);
    // Colour is always written interleaved; for grey images any Planar Configuration left from
    // earlier is removed.
    if (colour)
        item.putAndInsertUint16(DCM_PlanarConfiguration, 0);
    else
        delete item.remove(DCM_PlanarConfiguration);
    if (frames > 1)
        item.putAndInsertString(DCM_NumberOfFrames, std::to_string(frames).c_str());
    else
        delete item.remove(DCM_NumberOfFrames);

    const Uint8* data = static_cast<const Uint8*>(pixel.pixels);
    if (bits == 8)
        return item.putAndInsertUint8Array(DCM_PixelData, data, Uint32(bytes)).good();
    // 16- and 32-bit data go in as 16-bit words, bytes/2 of them, so the 524288-byte example
    // becomes 262144 words. The attributes written above stay in place even if this call fails.
    return item.putAndInsertUint16Array(DCM_PixelData, reinterpret_cast<const Uint16*>(data), Uint32(bytes / 2)).good();
}
