// Frame reads of a long JPEG multi-frame: 3,000 frames of 128 x 128 (JPEG lossless, about 16 KB
// a frame, so that each fragment stays in the file until read), in 1 and 2 fragments a frame,
// with and without a Basic Offset Table. Each file is opened with GXDcmFile::LoadFile and its
// frames decoded with GXDcmUtil::GetImageInputData: frame 0, then frames 1,000, 2,000 and 2,999
// once each, then (with --page) every frame in order.
//
//   medixa_frame_seek_bench [--page] [folder for the files]

#include "GXDcmFile.h"
#include "GXDcmUtil.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>
#include <dcmtk/dcmdata/dctk.h>
#include <dcmtk/dcmjpeg/djencode.h>
#include <dcmtk/dcmjpeg/djrplol.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<Uint8>;

// Every file holds this many frames. main reads frame 2,999 and PageThrough averages the last 100,
// so both assume frameCount is at least 3,000.
const int frameCount = 3000;
// Rows and columns of each frame. With 8-bit samples a raw frame is 128 × 128 = 16,384 bytes.
const Uint16 side = 128;

// Turns a steady_clock duration into fractional milliseconds for the table.
double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Puts the pixel attributes shared by the encoded frame and the written files: one unsigned 8-bit
// sample per pixel. The files are decoded under these same attributes, so they must match what
// EncodedFrame encoded.
void PutImageModule(DcmDataset& dataset)
{
    dataset.putAndInsertString(DCM_SOPClassUID, UID_SecondaryCaptureImageStorage);
    dataset.putAndInsertString(DCM_SOPInstanceUID, "1.2.826.0.1.3680043.9.7433.99.1");
    dataset.putAndInsertUint16(DCM_Rows, side);
    dataset.putAndInsertUint16(DCM_Columns, side);
    dataset.putAndInsertUint16(DCM_SamplesPerPixel, 1);
    dataset.putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
    dataset.putAndInsertUint16(DCM_BitsAllocated, 8);
    dataset.putAndInsertUint16(DCM_BitsStored, 8);
    dataset.putAndInsertUint16(DCM_HighBit, 7);
    dataset.putAndInsertUint16(DCM_PixelRepresentation, 0);
}

// One frame of noise, JPEG lossless: the codestream every frame of the files holds.
Bytes EncodedFrame()
{
    // The JPEG encoders must be registered before chooseRepresentation can find a lossless codec.
    DJEncoderRegistration::registerCodecs();
    DcmDataset dataset;
    PutImageModule(dataset);
    Bytes samples(size_t(side) * side);
    // A fixed seed makes every run encode the same noise and so the same codestream. The top byte
    // is kept because the low bits of this power-of-two-modulus generator repeat with short
    // periods.
    uint32_t state = 12345;
    for (Uint8& sample : samples) {
        state = state * 1103515245u + 12345u;
        sample = Uint8(state >> 24);
    }
    dataset.putAndInsertUint8Array(DCM_PixelData, samples.data(), Uint32(samples.size()));
    DJ_RPLossless parameter;
    DcmElement* element = nullptr;
    DcmPixelSequence* sequence = nullptr;
    DcmPixelItem* item = nullptr;
    Uint8* data = nullptr;
    // Any failed step returns an empty codestream, which main reports. Item 1 is the first
    // fragment after the offset table item, and only that fragment is copied.
    if (dataset.chooseRepresentation(EXS_JPEGProcess14SV1, &parameter).bad() ||
        dataset.findAndGetElement(DCM_PixelData, element).bad() ||
        OFstatic_cast(DcmPixelData*, element)
            ->getEncapsulatedRepresentation(EXS_JPEGProcess14SV1, &parameter, sequence)
            .bad() ||
        sequence->getItem(item, 1).bad() || item->getUint8Array(data).bad())
        return {};
    // The fragment's bytes belong to the local dataset, so they are copied out before it is
    // destroyed.
    return Bytes(data, data + item->getLength());
}

// The file of frameCount copies of the codestream, each in parts fragments, with an offset
// table or an empty one.
bool WriteFile(const std::string& path, const Bytes& codestream, int parts, bool table)
{
    DcmFileFormat file;
    DcmDataset& dataset = *file.getDataset();
    PutImageModule(dataset);
    // NumberOfFrames is an IS value, hence written as text.
    dataset.putAndInsertString(DCM_NumberOfFrames, std::to_string(frameCount).c_str());
    std::vector<Bytes> pieces;
    // The piece size is rounded down to an even count (& ~1 clears the low bit). For a 16,401-byte
    // codestream in 2 parts, step is 8,200. The last piece takes the remaining 8,201 bytes and is
    // padded to 8,202. With 1 part the single piece is the whole codestream.
    const size_t step = codestream.size() / size_t(parts) & ~size_t(1);
    for (int i = 0; i < parts; ++i) {
        Bytes piece(codestream.begin() + i * step,
                    i + 1 < parts ? codestream.begin() + (i + 1) * step : codestream.end());
        // Fragment values must have even length, so an odd piece gets a zero byte.
        if (piece.size() % 2)
            piece.push_back(0);
        pieces.push_back(piece);
    }
    // Each fragment item takes an 8-byte tag and length plus its value, so frameBytes is the
    // distance from one frame's first item to the next's. For one 16,402-byte piece it is 16,410.
    Uint32 frameBytes = 0;
    for (const Bytes& piece : pieces)
        frameBytes += Uint32(8 + piece.size());
    auto* sequence = new DcmPixelSequence(DCM_PixelSequenceTag);
    auto* offsets = new DcmPixelItem(DCM_PixelItemTag);
    // Frame f's offset is f × frameBytes from the first fragment item, written as 4 little-endian
    // bytes. Without a table the item stays empty.
    if (table) {
        Bytes entries;
        for (Uint32 f = 0; f < Uint32(frameCount); ++f)
            for (int shift = 0; shift < 32; shift += 8)
                entries.push_back(Uint8(f * frameBytes >> shift));
        offsets->putUint8Array(entries.data(), Uint32(entries.size()));
    }
    // The offset table item must come first in the sequence, even when it is empty.
    sequence->insert(offsets);
    for (int f = 0; f < frameCount; ++f) {
        for (const Bytes& piece : pieces) {
            // Each frame repeats the same pieces. The sequence owns every inserted item.
            auto* item = new DcmPixelItem(DCM_PixelItemTag);
            item->putUint8Array(piece.data(), Uint32(piece.size()));
            sequence->insert(item);
        }
    }
    auto* pixels = new DcmPixelData(DCM_PixelData);
    // The pixel data takes over the sequence as its JPEG lossless representation.
    pixels->putOriginalRepresentation(EXS_JPEGProcess14SV1, nullptr, sequence);
    dataset.insert(pixels, OFTrue);
    // Saving in the same transfer syntax writes the fragments as they are, without re-encoding.
    return file.saveFile(path.c_str(), EXS_JPEGProcess14SV1).good();
}

// ms to decode the frame, or -1 when it does not decode.
double ReadFrame(GXDcmFile& file, int frame)
{
    // Only GetImageInputData is timed; the Release after it is not.
    const Clock::time_point start = Clock::now();
    DcmImageInputData data;
    const bool decoded = GXDcmUtil::GetImageInputData(file.GetDataset(), &data, unsigned(frame));
    const double time = Milliseconds(Clock::now() - start);
    data.Release();
    return decoded ? time : -1;
}

// ms of each frame read in order from the first; empty when one does not decode.
std::vector<double> PageThrough(GXDcmFile& file)
{
    std::vector<double> times;
    // Frames are read in order on one opened file. The first frame that does not decode returns an
    // empty list, so a partial run is never averaged.
    for (int frame = 0; frame < frameCount; ++frame) {
        times.push_back(ReadFrame(file, frame));
        if (times.back() < 0)
            return {};
    }
    return times;
}

// Averages times[first, end). Called with first == end it would divide by zero.
double Mean(const std::vector<double>& times, size_t first, size_t end)
{
    double total = 0;
    for (size_t i = first; i < end; ++i)
        total += times[i];
    return total / double(end - first);
}

} // namespace

int main(int argc, char** argv)
{
    bool page = false;
    // By default the files go to a folder under the temp directory. Any argument other than --page
    // replaces the folder, and the last such argument wins.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "medixa-frame-seek";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--page") == 0)
            page = true;
        else
            folder = argv[i];
    }
    // This overload throws when the folder cannot be made.
    std::filesystem::create_directories(folder);
    // Encoded once, so all four files hold the same codestream.
    const Bytes codestream = EncodedFrame();
    if (codestream.empty()) {
        std::printf("the frame did not encode\n");
        return 1;
    }
    std::printf("%d frames of %u x %u, %zu bytes of JPEG lossless each; ms\n", frameCount, side, side,
                codestream.size());
    std::printf(
        "| fragments a frame | offset table | open | frame 0 | frame 1,000 | frame 2,000 | frame 2,999 |%s\n",
        page ? " first 100 in order (each) | last 100 in order (each) |" : "");
    // Four files, one per combination of 1 or 2 fragments and table or none, for example
    // frames-2-table.dcm.
    for (const int parts : {1, 2}) {
        for (const bool table : {false, true}) {
            const std::string path =
                (folder / ("frames-" + std::to_string(parts) + (table ? "-table" : "") + ".dcm")).string();
            if (!WriteFile(path, codestream, parts, table)) {
                std::printf("cannot write %s\n", path.c_str());
                return 1;
            }
            GXDcmFile file;
            // The open time covers LoadFile alone, not the writing before it.
            const Clock::time_point start = Clock::now();
            if (!file.LoadFile(path.c_str(), false)) {
                std::printf("cannot open %s\n", path.c_str());
                return 1;
            }
            const double open = Milliseconds(Clock::now() - start);
            std::printf("| %d | %s | %.1f |", parts, table ? "yes" : "no", open);
            // A frame that does not decode prints -1.0 in its column.
            for (const int frame : {0, 1000, 2000, 2999})
                std::printf(" %.1f |", ReadFrame(file, frame));
            if (page) {
                const std::vector<double> times = PageThrough(file);
                if (times.empty())
                    std::printf(" a frame did not decode |");
                else
                    std::printf(" %.2f | %.2f |", Mean(times, 0, 100),
                                Mean(times, times.size() - 100, times.size()));
            }
            std::printf("\n");
            // Flushing shows each row before the next file is written.
            std::fflush(stdout);
        }
    }
    return 0;
}
