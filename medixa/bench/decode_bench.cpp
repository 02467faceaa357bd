// Decode time per frame through GXDcmFile::LoadFile and GXDcmUtil::GetImageInputData:
// every image of pydicom's test files, and a generated 512 x 512 CT series of 300 slices
// stored natively and as JPEG lossless (process 14, first-order prediction). Beside each
// test file's open time: reading its bytes alone (fopen, fread), and DCMTK's parse of
// those bytes from memory, which together tell the file system's part of the open.
//
//   medixa_decode_bench [folder for the generated series]

#include "GXDcmFile.h"
#include "GXDcmUtil.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmdata/dctk.h>
#include <dcmtk/dcmjpeg/djencode.h>
#include <dcmtk/dcmjpeg/djrplol.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Turns a clock duration into milliseconds as a double, so sub-millisecond fractions are kept.
double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Time of one file: opening it, and decoding its frames.
struct FileTime
{
    double load = 0;     // ms
    double decode = 0;   // ms per frame
    int frames = 0;
};

// False when the file holds no decodable image.
bool DecodeFile(const std::string& path, FileTime& time)
{
    // The clock starts before the file object is made, so the open time includes its construction
    // as well as LoadFile.
    const Clock::time_point start = Clock::now();
    GXDcmFile file;
    // With loadAllData false, pixel data is read from the file on first use, so that reading falls
    // in the decode time rather than the open time.
    if (!file.LoadFile(path.c_str(), false))
        return false;
    const Clock::time_point loaded = Clock::now();
    // Stays 1 when Number of Frames (0028,0008) is absent, because the getter writes its output
    // only on success.
    int count = 1;
    file.GetDataset()->GetInt32(0x00280008, count);
    DcmImageInputData data;
    for (int f = 0; f < count; ++f) {
        // One frame that fails to decode drops the whole file. The record is reused, and Release
        // frees each frame's owned buffer before the next one.
        if (!GXDcmUtil::GetImageInputData(file.GetDataset(), &data, unsigned(f)))
            return false;
        data.Release();
    }
    time.load = Milliseconds(loaded - start);
    // The decode time is an average per frame. For example, 3 frames decoded in 30 ms give 10 ms.
    time.decode = Milliseconds(Clock::now() - loaded) / count;
    time.frames = count;
    return true;
}

// The file's bytes read with fopen and fread, and its parse by DCMTK from those bytes in
// memory, in milliseconds; false when it cannot be read or parsed.
bool ReadAndParse(const std::string& path, double& read, double& parse)
{
    const Clock::time_point start = Clock::now();
    std::vector<char> bytes;
    // An unreadable file leaves bytes empty. The parse is still attempted and timed, and the
    // function then returns false.
    if (FILE* stream = std::fopen(path.c_str(), "rb")) {
        char block[65536];
        size_t count;
        while ((count = std::fread(block, 1, sizeof block, stream)) > 0)
            bytes.insert(bytes.end(), block, block + count);
        std::fclose(stream);
    }
    const Clock::time_point readEnd = Clock::now();
    DcmInputBufferStream memory;
    memory.setBuffer(bytes.data(), offile_off_t(bytes.size()));
    // Marks the end of the stream, so DCMTK treats the buffer as all the data there is rather than
    // waiting for more.
    memory.setEos();
    DcmFileFormat file;
    // transferInit and transferEnd bracket the read, resetting the parse state that
    // DcmFileFormat::read advances.
    file.transferInit();
    const OFCondition status = file.read(memory);
    file.transferEnd();
    read = Milliseconds(readEnd - start);
    parse = Milliseconds(Clock::now() - readEnd);
    return !bytes.empty() && status.good();
}

void BenchmarkTestFiles()
{
    std::printf("pydicom test files: milliseconds to read the file's bytes, to parse them from memory, to open\n"
                "the file and to decode one frame, best of 5\n");
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ORVA_TEST_DATA) + "/test_files")) {
        if (entry.path().extension() == ".dcm")
            paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
        FileTime best, time;
        double bestRead = 0, bestParse = 0, read, parse;
        bool decoded = false, parsed = true;
        // Up to 5 runs, stopping at the first run whose decode fails. The first successful run
        // sets every best value, and later runs keep the minimum.
        for (int run = 0; run < 5 && DecodeFile(path.string(), time); ++run) {
            // The call comes before the && so that it runs and is timed on every run. Once any
            // parse fails, parsed stays false.
            parsed = ReadAndParse(path.string(), read, parse) && parsed;
            bestRead = decoded ? std::min(bestRead, read) : read;
            bestParse = decoded ? std::min(bestParse, parse) : parse;
            best.load = decoded ? std::min(best.load, time.load) : time.load;
            best.decode = decoded ? std::min(best.decode, time.decode) : time.decode;
            best.frames = time.frames;
            decoded = true;
        }
        if (!decoded)
            continue;
        // Shown when a parse failed in any run; padded to the width that %7.2f gives, so the
        // columns line up.
        char parseText[16] = "      -";
        if (parsed)
            std::snprintf(parseText, sizeof parseText, "%7.2f", bestParse);
        std::printf("  %-36s %3d frame(s)  read %7.2f  parse %s  open %7.2f  decode %7.2f\n",
                    path.filename().string().c_str(), best.frames, bestRead, parseText, best.load, best.decode);
    }
}

// A CT-like slice: air, a body ellipse of soft tissue with a bone ring, some noise.
std::vector<Sint16> Slice(int index, std::mt19937& random)
{
    // Noise with a standard deviation of 12 stored units.
    std::normal_distribution<double> noise(0.0, 12.0);
    std::vector<Sint16> pixels(512 * 512);
    // The body radius swings between 110 and 190 across the slices: slice 0 gives 150, and slice
    // 94 gives about 190.
    const double radius = 150 + 40 * std::sin(index / 60.0);
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            // Dividing dx by 1.25 stretches the ellipse sideways. A radius of 150 reaches 187.5
            // columns but only 150 rows from the centre.
            const double dx = (x - 256) / 1.25, dy = y - 256;
            const double r = std::sqrt(dx * dx + dy * dy);
            double hu = -1000;
            if (r < radius)
                hu = 40 + 20 * std::sin(x / 9.0) * std::cos(y / 11.0);
            // This test comes after the body test, so the ring from radius-14 to radius-4
            // overwrites the soft tissue there.
            if (r > radius - 14 && r < radius - 4)
                hu = 900;
            // Adding 1024 matches the Rescale Intercept of -1024. Air at -1000 is stored near 24,
            // and bone at 900 near 1924.
            pixels[size_t(y) * 512 + x] = Sint16(std::lround(hu + 1024 + noise(random)));
        }
    }
    return pixels;
}

bool WriteSeries(const std::filesystem::path& folder, int slices)
{
    std::filesystem::create_directories(folder / "native");
    std::filesystem::create_directories(folder / "jpegll");
    DJEncoderRegistration::registerCodecs();
    // The fixed seed makes every run write the same series.
    std::mt19937 random(7);
    // Predictor 1 with point transform 0, giving lossless first-order prediction.
    const DJ_RPLossless lossless(1, 0);
    for (int i = 0; i < slices; ++i) {
        const std::vector<Sint16> pixels = Slice(i, random);
        DcmFileFormat file;
        DcmDataset& d = *file.getDataset();
        char uid[100];
        d.putAndInsertString(DCM_SOPClassUID, UID_CTImageStorage);
        // dcmGenerateUniqueIdentifier fills uid and returns it, so a fresh instance UID is
        // inserted for each slice.
        d.putAndInsertString(DCM_SOPInstanceUID, dcmGenerateUniqueIdentifier(uid, SITE_INSTANCE_UID_ROOT));
        d.putAndInsertString(DCM_Modality, "CT");
        d.putAndInsertUint16(DCM_Rows, 512);
        d.putAndInsertUint16(DCM_Columns, 512);
        d.putAndInsertUint16(DCM_SamplesPerPixel, 1);
        d.putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
        d.putAndInsertUint16(DCM_BitsAllocated, 16);
        d.putAndInsertUint16(DCM_BitsStored, 12);
        d.putAndInsertUint16(DCM_HighBit, 11);
        d.putAndInsertUint16(DCM_PixelRepresentation, 0);
        d.putAndInsertString(DCM_RescaleIntercept, "-1024");
        d.putAndInsertString(DCM_RescaleSlope, "1");
        // The signed vector is passed as unsigned 16-bit words, matching Pixel Representation 0.
        d.putAndInsertUint16Array(DCM_PixelData, reinterpret_cast<const Uint16*>(pixels.data()), 512 * 512);
        const std::string name = std::to_string(i) + ".dcm";
        // The order matters: the native file is saved first, then the same dataset is converted to
        // JPEG lossless and saved again. The first failure stops the chain.
        if (file.saveFile((folder / "native" / name).string().c_str(), EXS_LittleEndianExplicit).bad() ||
            d.chooseRepresentation(EXS_JPEGProcess14SV1, &lossless).bad() ||
            file.saveFile((folder / "jpegll" / name).string().c_str(), EXS_JPEGProcess14SV1).bad())
            return false;
    }
    DJEncoderRegistration::cleanup();
    return true;
}

void BenchmarkSeries(const std::filesystem::path& folder, const char* name, int slices)
{
    // -1 marks that no run has finished yet.
    double bestLoad = -1, bestDecode = -1;
    for (int run = 0; run < 3; ++run) {
        double load = 0, decode = 0;
        for (int i = 0; i < slices; ++i) {
            FileTime time;
            // A single failing slice ends this series' benchmark with no timing printed.
            if (!DecodeFile((folder / name / (std::to_string(i) + ".dcm")).string(), time)) {
                std::printf("  %s: slice %d failed\n", name, i);
                return;
            }
            load += time.load;
            decode += time.decode;
        }
        // The best is taken over whole-series totals, not per slice, and is divided by the slice
        // count only when printed.
        bestLoad = bestLoad < 0 ? load : std::min(bestLoad, load);
        bestDecode = bestDecode < 0 ? decode : std::min(bestDecode, decode);
    }
    std::printf("  %-8s per slice: open %6.2f ms, decode %6.2f ms; series: %7.1f ms (best of 3)\n", name,
                bestLoad / slices, bestDecode / slices, bestLoad + bestDecode);
}

} // namespace

int main(int argc, char** argv)
{
    // Registers the decoders once, before any file is loaded.
    GXDcmUtil::RegisterCodecs();
    BenchmarkTestFiles();

    const int slices = 300;
    // The series folder comes from the first argument, else a folder under the system temp
    // directory.
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path() / "medixa-bench";
    std::printf("generated CT series, %d slices of 512 x 512, 12 bits stored, in %s\n", slices, folder.string().c_str());
    if (!WriteSeries(folder, slices)) {
        std::printf("  could not write the series\n");
        return 1;
    }
    BenchmarkSeries(folder, "native", slices);
    BenchmarkSeries(folder, "jpegll", slices);
    // The generated series is deleted only after both benchmarks ran.
    std::filesystem::remove_all(folder);
    return 0;
}
