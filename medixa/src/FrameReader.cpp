#include "FrameReader.h"

#include "FrameIndex.h"
#include "J2kDecoder.h"

#include <dcmtk/dcmdata/dccodec.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include <algorithm>
#include <limits>

namespace {

// Frames larger than this are refused (the decoded record counts its bytes in 32 bits).
const uint64_t maximumFrameBytes = std::numeric_limits<uint32_t>::max() / 4;

bool IsSubsampledNative(const std::string& photometric)
{
    return photometric == "YBR_FULL_422";
}

// JPEG of any process, and JPEG-LS: codestreams with a JPEG frame header.
bool IsJpeg(E_TransferSyntax syntax)
{
    return DcmXfer(syntax).getJPEGProcess8Bit() != 0 || syntax == EXS_JPEGLSLossless ||
           syntax == EXS_JPEGLSLossy;
}

bool IsJ2k(E_TransferSyntax syntax)
{
    return syntax == EXS_JPEG2000LosslessOnly || syntax == EXS_JPEG2000 ||
           syntax == EXS_JPEG2000MulticomponentLosslessOnly || syntax == EXS_JPEG2000Multicomponent;
}

void SwapBytes(std::vector<uint8_t>& bytes, size_t width)
{
    for (size_t i = 0; i + width <= bytes.size(); i += width)
        std::reverse(bytes.begin() + i, bytes.begin() + i + width);
}

bool FromBigEndianFile(DcmItem& dataset)
{
    DcmItem* root = dataset.getRootItem();
    if (!root || root->ident() != EVR_dataset)
        return false;
    return DcmXfer(OFstatic_cast(DcmDataset*, root)->getOriginalXfer()).isBigEndian();
}

// The bytes of one decoded frame: whole bytes per sample.
uint64_t DecodedFrameBytes(const PixelModule& module)
{
    return uint64_t(module.PixelCount()) * module.samplesPerPixel * (module.bitsAllocated / 8);
}

RawFrame SamplesAsStored(const PixelModule& module)
{
    RawFrame raw;
    raw.photometric = module.photometric;
    raw.bitsStored = module.bitsStored;
    raw.isSigned = module.pixelRepresentation == 1;
    raw.planar = module.planarConfiguration == 1;
    return raw;
}

// The bits of one native frame; 0 for a layout this library does not read.
uint64_t NativeFrameBits(const PixelModule& module)
{
    uint64_t frameBits;
    if (IsSubsampledNative(module.photometric)) {
        // Two luminance samples and one pair of chrominance samples for every two pixels.
        if (module.bitsAllocated != 8 || module.columns % 2 != 0)
            return 0;
        frameBits = uint64_t(module.PixelCount()) * 2 * 8;
    } else {
        frameBits = uint64_t(module.PixelCount()) * module.samplesPerPixel * module.bitsAllocated;
    }
    return frameBits / 8 > maximumFrameBytes ? 0 : frameBits;
}

// Whole native frames in the Pixel Data's length.
uint64_t NativeFramesHeld(DcmPixelData& pixels, const PixelModule& module)
{
    const uint64_t frameBits = NativeFrameBits(module);
    return frameBits == 0 ? 0 : uint64_t(pixels.getLength()) * 8 / frameBits;
}

bool ReadNativeFrame(DcmItem& dataset, DcmPixelData& pixels, const PixelModule& module, uint32_t frame,
                     RawFrame& raw)
{
    const uint64_t frameBits = NativeFrameBits(module);
    if (frameBits == 0 || frame >= NativeFramesHeld(pixels, module))
        return false; // (also keeps the products below from overflowing)
    const uint64_t startBit = frameBits * frame;
    const uint64_t startByte = startBit / 8;
    const uint64_t endByte = (startBit + frameBits + 7) / 8;

    raw = SamplesAsStored(module);
    raw.lowBit = uint16_t(module.highBit + 1 - module.bitsStored); // decoded frames have theirs at bit 0
    raw.bitOffset = size_t(startBit % 8);
    raw.bytes.resize(size_t(endByte - startByte));
    if (raw.bytes.empty() || pixels
                                 .getPartialValue(raw.bytes.data(), Uint32(startByte),
                                                  Uint32(raw.bytes.size()), nullptr, EBO_LittleEndian)
                                 .bad())
        return false;

    // DCMTK undoes a big-endian file's byte order in units of the VR (two bytes for OW);
    // samples wider than that need their units put in order too.
    const size_t unit = pixels.getVR() == EVR_OB ? 1 : 2;
    const size_t sampleWidth = module.bitsAllocated / 8;
    if (sampleWidth > unit && FromBigEndianFile(dataset)) {
        SwapBytes(raw.bytes, unit);
        SwapBytes(raw.bytes, sampleWidth);
    }
    return true;
}

// Decodes a frame through DCMTK into raw: decode (buffer, size, colour model) fills a buffer of
// the frame's size and names the colour model of what it wrote.
template <typename Decode> bool DecodeFrameInto(const PixelModule& module, RawFrame& raw, Decode decode)
{
    const uint64_t size = DecodedFrameBytes(module);
    if (module.bitsAllocated < 8 || size > maximumFrameBytes)
        return false;
    raw = SamplesAsStored(module);
    raw.bytes.resize(size_t(size + (size & 1)));
    OFString colourModel;
    if (decode(raw.bytes.data(), Uint32(raw.bytes.size()), colourModel).bad())
        return false;
    raw.bytes.resize(size_t(size));
    if (!colourModel.empty())
        raw.photometric = colourModel.c_str();
    return true;
}

// startFragment: the pixel item where the frame starts, 0 to let the decoder find it.
bool ReadCodecFrame(DcmItem& dataset, DcmPixelData& pixels, const PixelModule& module, uint32_t frame,
                    Uint32 startFragment, RawFrame& raw)
{
    return DecodeFrameInto(module, raw, [&](void* buffer, Uint32 size, OFString& colourModel) {
        return pixels.getUncompressedFrame(&dataset, frame, startFragment, buffer, size, colourModel);
    });
}

// The pixel sequence of the encapsulated pixel data; null when there is none.
DcmPixelSequence* EncapsulatedSequence(DcmPixelData& pixels, E_TransferSyntax syntax)
{
    const DcmRepresentationParameter* parameter = nullptr;
    DcmPixelSequence* sequence = nullptr;
    if (pixels.getEncapsulatedRepresentation(syntax, parameter, sequence).bad())
        return nullptr;
    return sequence;
}

// The pixel items that hold frame, by the frame index of the dataset.
bool LocateFrame(DcmPixelData& pixels, E_TransferSyntax syntax, FrameMarkers markers,
                 const PixelModule& module, uint32_t frame, FrameIndex& index, FrameItems& found)
{
    DcmPixelSequence* sequence = EncapsulatedSequence(pixels, syntax);
    return sequence && frame < module.frames && index.Find(*sequence, markers, module.frames, frame, found) &&
           !found.items.empty();
}

// The pixel item where an RLE frame starts, with its bytes: the codec's fragments carry no
// codestream start to find frames by.
struct FirstFragment
{
    size_t index = 0;
    const Uint8* data = nullptr;
    size_t length = 0;
};

bool FirstFragmentOf(DcmPixelData& pixels, const PixelModule& module, uint32_t frame, FrameIndex& index,
                     FirstFragment& first)
{
    FrameItems found;
    Uint8* data = nullptr;
    if (!LocateFrame(pixels, EXS_RLELossless, FrameMarkers::None, module, frame, index, found) ||
        found.items.front()->getUint8Array(data).bad() || !data)
        return false;
    first = {found.first, data, found.items.front()->getLength()};
    return true;
}

// The frame size in a JPEG or JPEG-LS codestream's frame header (the first SOF marker);
// false when the codestream has no such header before its first scan.
bool JpegFrameSize(const Uint8* data, size_t size, uint16_t& rows, uint16_t& columns)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    size_t at = 2;
    while (at + 4 <= size && data[at] == 0xFF) {
        const Uint8 marker = data[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        const bool frameHeader =
            (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) ||
            marker == 0xF7; // JPEG-LS
        if (frameHeader) {
            if (at + 9 > size)
                return false;
            rows = uint16_t(data[at + 5] << 8 | data[at + 6]);
            columns = uint16_t(data[at + 7] << 8 | data[at + 8]);
            return true;
        }
        if (marker == 0xDA) // a scan before any frame header
            return false;
        at += 2 + (size_t(data[at + 2]) << 8 | data[at + 3]);
    }
    return false;
}

// Whether the frame's codestream gives the dataset's rows and columns in its frame header, so
// that a dataset claiming a far larger frame than its codestream holds is refused before decoding.
bool JpegFrameAgrees(const Uint8* data, size_t size, const PixelModule& module)
{
    uint16_t rows = 0;
    uint16_t columns = 0;
    return data && JpegFrameSize(data, size, rows, columns) && (rows == module.rows || rows == 0) &&
           columns == module.columns;
}

// The codestream of a frame in several fragments, joined; each fragment is let go from memory
// once copied. False when a fragment cannot be read.
bool JoinFragments(const std::vector<DcmPixelItem*>& fragments, std::vector<Uint8>& codestream)
{
    for (DcmPixelItem* fragment : fragments) {
        Uint8* data = nullptr;
        if (fragment->getUint8Array(data).bad())
            return false;
        if (data)
            codestream.insert(codestream.end(), data, data + fragment->getLength());
        fragment->compact();
    }
    return true;
}

// The pixel item that holds an RLE frame, when its header agrees with the dataset and with
// the item: one segment for each byte of each sample, each inside the item and long enough
// to decode to rows x columns bytes (a run of two bytes gives at most 128); 0 otherwise.
// The decoder trusts the header's offsets, so this check comes before it.
Uint32 RleFrameFragment(DcmPixelData& pixels, const PixelModule& module, uint32_t frame, FrameIndex& index)
{
    const size_t headerBytes = 64;
    const uint64_t mostDecodedPerByte = 64;
    FirstFragment first;
    if (module.bitsAllocated % 8 != 0 || !FirstFragmentOf(pixels, module, frame, index, first) ||
        first.length < headerBytes)
        return 0;
    const uint32_t segments = LittleEndian32(first.data);
    if (segments == 0 || segments > 15 ||
        segments != uint32_t(module.samplesPerPixel) * (module.bitsAllocated / 8))
        return 0;
    for (uint32_t i = 0; i < segments; ++i) {
        const uint64_t begin = LittleEndian32(first.data + 4 * (i + 1));
        const uint64_t end = i + 1 < segments ? LittleEndian32(first.data + 4 * (i + 2)) : first.length;
        if (begin < headerBytes || end < begin || end > first.length ||
            (end - begin) * mostDecodedPerByte < module.PixelCount())
            return 0;
    }
    return Uint32(first.index);
}

// A JPEG or JPEG-LS frame that agrees with the dataset. Its items go to the decoder joined into
// one item of a sequence of its own: DCMTK's decoders fetch a frame's items one after the other
// by index, each time walking the sequence from its start (which made a frame of 100,000 items
// take up to a minute), and, given the frame's first item, take the items after it that do not
// start with a start of image as the frame's too (a fragment of the start marker alone).
bool ReadJpegFrame(DcmItem& dataset, DcmPixelData& pixels, E_TransferSyntax syntax, const PixelModule& module,
                   uint32_t frame, FrameIndex& index, RawFrame& raw)
{
    FrameItems found;
    if (!LocateFrame(pixels, syntax, FrameMarkers::Jpeg, module, frame, index, found))
        return false;
    std::vector<Uint8> codestream;
    if (!JoinFragments(found.items, codestream) ||
        !JpegFrameAgrees(codestream.data(), codestream.size(), module))
        return false;
    DcmPixelSequence joined(DCM_PixelSequenceTag);
    joined.insert(new DcmPixelItem(DCM_PixelItemTag)); // an empty offset table
    auto* whole = new DcmPixelItem(DCM_PixelItemTag);
    joined.insert(whole);
    Uint32 frameSize = 0; // the buffer DCMTK's own frame read asks for
    E_TransferSyntax original = EXS_Unknown;
    const DcmRepresentationParameter* parameter = nullptr;
    pixels.getOriginalRepresentationKey(original, parameter);
    if (whole->putUint8Array(codestream.data(), Uint32(codestream.size())).bad() ||
        pixels.getUncompressedFrameSize(&dataset, frameSize).bad())
        return false;
    return DecodeFrameInto(module, raw, [&](void* buffer, Uint32 size, OFString& colourModel) {
        Uint32 start = 1;
        if (size < frameSize)
            return OFCondition(EC_IllegalCall);
        return DcmCodecList::decodeFrame(DcmXfer(syntax), parameter, &joined, &dataset, 0, start, buffer,
                                         size, colourModel);
    });
}

bool ReadJ2kFrame(DcmPixelData& pixels, E_TransferSyntax syntax, const PixelModule& module, uint32_t frame,
                  FrameIndex& index, RawFrame& raw)
{
    if (DecodedFrameBytes(module) > maximumFrameBytes)
        return false;
    FrameItems found;
    std::vector<uint8_t> codestream;
    if (!LocateFrame(pixels, syntax, FrameMarkers::Jpeg2000, module, frame, index, found) ||
        !JoinFragments(found.items, codestream))
        return false;

    const J2kFrameShape shape{module.columns, module.rows, module.samplesPerPixel, module.bitsAllocated};
    J2kImage image;
    if (!DecodeJ2k(codestream.data(), codestream.size(), shape, image) || image.width != module.columns ||
        image.height != module.rows || image.components != module.samplesPerPixel ||
        image.precision > module.bitsAllocated)
        return false;

    raw = SamplesAsStored(module);
    raw.bitsStored = uint16_t(image.precision);
    raw.isSigned = image.isSigned || module.pixelRepresentation == 1;
    raw.planar = false;
    if (module.photometric == "YBR_ICT" || module.photometric == "YBR_RCT")
        raw.photometric = "RGB"; // the decoder applied the inverse component transform
    const size_t width = module.bitsAllocated / 8;
    raw.bytes.resize(image.samples.size() * width);
    for (size_t i = 0; i < image.samples.size(); ++i) {
        const uint32_t value = uint32_t(image.samples[i]);
        for (size_t b = 0; b < width; ++b)
            raw.bytes[i * width + b] = uint8_t(value >> (8 * b));
    }
    return true;
}

// The Pixel Data element of the dataset; null when it is missing or not pixel data.
DcmPixelData* PixelDataOf(DcmItem& dataset)
{
    DcmElement* element = nullptr;
    if (dataset.findAndGetElement(DCM_PixelData, element, OFFalse).bad() || !element ||
        element->ident() != EVR_PixelData)
        return nullptr;
    return OFstatic_cast(DcmPixelData*, element);
}

// The transfer syntax that encapsulates the pixels as read; EXS_Unknown for native pixels.
E_TransferSyntax EncapsulatingSyntax(DcmPixelData& pixels)
{
    E_TransferSyntax syntax = EXS_Unknown;
    const DcmRepresentationParameter* parameter = nullptr;
    pixels.getOriginalRepresentationKey(syntax, parameter);
    return syntax != EXS_Unknown && DcmXfer(syntax).isEncapsulated() ? syntax : EXS_Unknown;
}

// Encapsulated frames: at most one for each fragment (no fragment holds two frames). An offset
// table does not count them: Number of Frames does, and a frame the fragments cannot place is
// refused on its own.
uint64_t EncapsulatedFramesHeld(DcmPixelData& pixels, E_TransferSyntax syntax)
{
    const DcmPixelSequence* sequence = EncapsulatedSequence(pixels, syntax);
    return sequence && sequence->card() > 1 ? sequence->card() - 1 : 0;
}

} // namespace

uint32_t FramesHeld(DcmItem& dataset, const PixelModule& module)
{
    DcmPixelData* pixels = PixelDataOf(dataset);
    if (!pixels)
        return 0;
    const E_TransferSyntax syntax = EncapsulatingSyntax(*pixels);
    const uint64_t held =
        syntax == EXS_Unknown ? NativeFramesHeld(*pixels, module) : EncapsulatedFramesHeld(*pixels, syntax);
    return uint32_t(std::min<uint64_t>(held, module.frames));
}

bool ReadFrame(DcmItem& dataset, const PixelModule& module, uint32_t frame, FrameIndex& index, RawFrame& raw)
{
    DcmPixelData* pixels = frame < module.frames ? PixelDataOf(dataset) : nullptr;
    if (!pixels)
        return false;
    const E_TransferSyntax syntax = EncapsulatingSyntax(*pixels);
    if (syntax == EXS_Unknown)
        return ReadNativeFrame(dataset, *pixels, module, frame, raw);
    if (IsJ2k(syntax))
        return ReadJ2kFrame(*pixels, syntax, module, frame, index, raw);
    if (syntax == EXS_RLELossless) {
        // The decoder is given the checked item, not left to find one of its own.
        const Uint32 fragment = RleFrameFragment(*pixels, module, frame, index);
        return fragment != 0 && ReadCodecFrame(dataset, *pixels, module, frame, fragment, raw);
    }
    if (IsJpeg(syntax))
        return ReadJpegFrame(dataset, *pixels, syntax, module, frame, index, raw);
    return ReadCodecFrame(dataset, *pixels, module, frame, 0, raw);
}
