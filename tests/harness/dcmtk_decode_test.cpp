/*
 * Checks the DCMTK features the viewer relies on. A small CT file's attributes must read back, and
 * the JPEG lossless, JPEG-LS and RLE decoders must reproduce byte for byte the pixels of a twin
 * file. Codecs registers the decoders for one test's lifetime. DecodedPixels turns each file into
 * native little-endian pixels laid out pixel by pixel, so two files can be compared directly.
 */
#include <gtest/gtest.h>

#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcrledrg.h>
#include <dcmtk/dcmjpeg/djdecode.h>
#include <dcmtk/dcmjpls/djdecode.h>

#include <string>
#include <vector>

namespace {

const std::string kTestFiles = std::string(ORVA_TEST_DATA) + "/test_files/";

// Registration must come before chooseRepresentation can decompress; the destructor undoes it when
// the test ends.
struct Codecs {
    Codecs()
    {
        DJDecoderRegistration::registerCodecs();
        DJLSDecoderRegistration::registerCodecs();
        DcmRLEDecoderRegistration::registerCodecs();
    }
    ~Codecs()
    {
        DJDecoderRegistration::cleanup();
        DJLSDecoderRegistration::cleanup();
        DcmRLEDecoderRegistration::cleanup();
    }
};

// Loads a file and returns its pixel data decoded to native little endian.
std::vector<Uint8> DecodedPixels(const std::string& name)
{
    // Any failure gives an empty vector, so callers only test for emptiness.
    DcmFileFormat file;
    if (file.loadFile((kTestFiles + name).c_str()).bad())
        return {};
    DcmDataset* data = file.getDataset();
    // Converting to explicit little endian decompresses the pixel data in place through the
    // registered decoders.
    if (data->chooseRepresentation(EXS_LittleEndianExplicit, nullptr).bad())
        return {};
    const Uint8* bytes = nullptr;
    if (data->findAndGetUint8Array(DCM_PixelData, bytes).bad() || bytes == nullptr)
        return {};
    DcmElement* element = nullptr;
    data->findAndGetElement(DCM_PixelData, element);
    // getLength counts bytes, and the pixel data was already found above, so the element is
    // present.
    std::vector<Uint8> pixels(bytes, bytes + element->getLength());

    // Colour by plane (as the RLE decoder gives it) to colour by pixel.
    Uint16 samples = 1, planar = 0;
    data->findAndGetUint16(DCM_SamplesPerPixel, samples);
    data->findAndGetUint16(DCM_PlanarConfiguration, planar);
    // For two RGB pixels stored as R0 R1 G0 G1 B0 B1, plane is 2, and interleaved[1*3+1] takes
    // pixels[1*2+1], which is G1. The result is R0 G0 B0 R1 G1 B1.
    if (samples == 3 && planar == 1) {
        const size_t plane = pixels.size() / 3;
        std::vector<Uint8> interleaved(pixels.size());
        for (size_t i = 0; i < plane; ++i)
            for (size_t s = 0; s < 3; ++s)
                interleaved[i * 3 + s] = pixels[s * plane + i];
        pixels.swap(interleaved);
    }
    return pixels;
}

} // namespace

TEST(Dcmtk, ReadsAttributesOfCtSmall)
{
    DcmFileFormat file;
    ASSERT_TRUE(file.loadFile((kTestFiles + "CT_small.dcm").c_str()).good());
    Uint16 rows = 0, columns = 0;
    EXPECT_TRUE(file.getDataset()->findAndGetUint16(DCM_Rows, rows).good());
    EXPECT_TRUE(file.getDataset()->findAndGetUint16(DCM_Columns, columns).good());
    EXPECT_EQ(rows, 128);
    EXPECT_EQ(columns, 128);
    OFString modality;
    file.getDataset()->findAndGetOFString(DCM_Modality, modality);
    EXPECT_EQ(modality, "CT");
}

// Lossless codecs must give back exactly the pixels of the uncompressed twin.
TEST(Dcmtk, LosslessCodecsMatchUncompressedPixels)
{
    Codecs codecs;
    struct Case {
        const char* compressed;
        const char* reference;
    };
    const Case cases[] = {
        {"SC_rgb_jpeg_gdcm.dcm", "SC_rgb_rle.dcm"},       // JPEG lossless vs RLE
        {"MR_small_jpeg_ls_lossless.dcm", "MR_small.dcm"}, // JPEG-LS lossless
        {"MR_small_RLE.dcm", "MR_small.dcm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compressed);
        const std::vector<Uint8> decoded = DecodedPixels(c.compressed);
        const std::vector<Uint8> reference = DecodedPixels(c.reference);
        // Only the reference is checked for emptiness; a failed decode gives an empty vector and
        // then fails the size comparison.
        ASSERT_FALSE(reference.empty());
        ASSERT_EQ(decoded.size(), reference.size());
        EXPECT_TRUE(decoded == reference);
    }
}
