#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <process.h>

using Bytes = std::vector<uint8_t>;

// A small DICOM image file written in code, for cases that no test file covers.
class DicomFixture
{
public:
    DicomFixture(uint16_t rows, uint16_t columns, const char* photometric, uint16_t bitsAllocated, uint16_t bitsStored,
                 uint16_t pixelRepresentation, int frames = 0, uint16_t samplesPerPixel = 1)
    {
        DcmDataset& d = Dataset();
        d.putAndInsertString(DCM_SOPClassUID, UID_SecondaryCaptureImageStorage);
        d.putAndInsertString(DCM_SOPInstanceUID, "1.2.3.4.5");
        d.putAndInsertString(DCM_StudyInstanceUID, "1.2.3.4");
        d.putAndInsertString(DCM_SeriesInstanceUID, "1.2.3.4.1");
        d.putAndInsertUint16(DCM_Rows, rows);
        d.putAndInsertUint16(DCM_Columns, columns);
        d.putAndInsertUint16(DCM_SamplesPerPixel, samplesPerPixel);
        d.putAndInsertString(DCM_PhotometricInterpretation, photometric);
        d.putAndInsertUint16(DCM_BitsAllocated, bitsAllocated);
        d.putAndInsertUint16(DCM_BitsStored, bitsStored);
        d.putAndInsertUint16(DCM_HighBit, uint16_t(bitsStored - 1));
        d.putAndInsertUint16(DCM_PixelRepresentation, pixelRepresentation);
        if (samplesPerPixel == 3)
            d.putAndInsertUint16(DCM_PlanarConfiguration, 0);
        if (frames > 0)
            d.putAndInsertString(DCM_NumberOfFrames, std::to_string(frames).c_str());
    }

    DcmDataset& Dataset() { return *m_file.getDataset(); }
    DcmFileFormat& File() { return m_file; }

    void SetNativePixels(const Bytes& bytes)
    {
        Dataset().putAndInsertUint8Array(DCM_PixelData, bytes.data(), static_cast<unsigned long>(bytes.size()));
        m_syntax = EXS_LittleEndianExplicit;
    }

    // Encapsulated pixel data of the given syntax; the offset table lists where each frame's
    // first fragment starts (empty for no table).
    void SetFragments(E_TransferSyntax syntax, const std::vector<Bytes>& fragments, const std::vector<Uint32>& offsets)
    {
        PutFragments(Dataset(), syntax, fragments, offsets);
        m_syntax = syntax;
    }

    // The same in any dataset.
    static void PutFragments(DcmDataset& dataset, E_TransferSyntax syntax, const std::vector<Bytes>& fragments,
                             const std::vector<Uint32>& offsets)
    {
        DcmPixelSequence* sequence = new DcmPixelSequence(DCM_PixelSequenceTag);
        DcmPixelItem* table = new DcmPixelItem(DCM_PixelItemTag);
        Bytes tableBytes; // little endian
        for (const Uint32 offset : offsets)
            for (int shift = 0; shift < 32; shift += 8)
                tableBytes.push_back(Uint8(offset >> shift));
        if (!tableBytes.empty()) {
            EXPECT_TRUE(table->putUint8Array(tableBytes.data(), Uint32(tableBytes.size())).good());
        }
        sequence->insert(table);
        for (const Bytes& fragment : fragments) {
            Bytes even = fragment;
            if (even.size() % 2)
                even.push_back(0);
            DcmPixelItem* item = new DcmPixelItem(DCM_PixelItemTag);
            item->putUint8Array(even.data(), static_cast<unsigned long>(even.size()));
            sequence->insert(item);
        }
        DcmPixelData* pixels = new DcmPixelData(DCM_PixelData);
        pixels->putOriginalRepresentation(syntax, nullptr, sequence);
        dataset.insert(pixels, OFTrue);
    }

    // Writes the file into the temporary folder and gives its path.
    std::string Save() { return SaveFile(m_file, m_syntax); }

    static std::string SaveFile(DcmFileFormat& file, E_TransferSyntax syntax = EXS_LittleEndianExplicit)
    {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "medixa-tests";
        std::filesystem::create_directories(folder);
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const std::string name = NamePart(test + ".") + "-" + std::to_string(_getpid()) + "-" +
                                 std::to_string(s_count++) + ".dcm";
        const std::string path = (folder / name).string();
        const OFCondition status = file.saveFile(path.c_str(), syntax);
        EXPECT_TRUE(status.good()) << status.text();
        return path;
    }

private:
    DcmFileFormat m_file;
    E_TransferSyntax m_syntax = EXS_LittleEndianExplicit;
    static inline int s_count = 0;
};

// A test file saved again with some of its 16-bit values changed (a value of 0 leaves that one as it is).
inline std::string WithValues(const char* file, std::initializer_list<std::pair<DcmTagKey, uint16_t>> values)
{
    DcmFileFormat format;
    EXPECT_TRUE(format.loadFile(TestFile(file).c_str()).good()) << file;
    DcmDataset* dataset = format.getDataset();
    for (const auto& [tag, value] : values) {
        if (value) {
            EXPECT_TRUE(dataset->putAndInsertUint16(tag, value).good());
        }
    }
    return DicomFixture::SaveFile(format, dataset->getOriginalXfer());
}

// Saves a file whose native Pixel Data (OB) is cut to its first length bytes, also an odd
// count, which DCMTK's writer would pad to an even length (its reader still adds that pad
// byte). Pixel Data ends the file.
inline std::string SaveWithPixelDataCut(DcmFileFormat& file, size_t length)
{
    DcmElement* element = nullptr;
    EXPECT_TRUE(file.getDataset()->findAndGetElement(DCM_PixelData, element).good());
    EXPECT_LE(length, element->getLength());
    Bytes kept(length + length % 2);
    if (length > 0) {
        EXPECT_TRUE(element->getPartialValue(kept.data(), 0, Uint32(length), nullptr, EBO_LittleEndian).good());
    }
    file.getDataset()->putAndInsertUint8Array(DCM_PixelData, kept.data(), static_cast<unsigned long>(kept.size()));
    const std::string path = DicomFixture::SaveFile(file);

    // In Explicit VR Little Endian the 32-bit length field directly precedes the value.
    std::string content;
    {
        std::ifstream in(path, std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t value = content.size() - kept.size();
    EXPECT_EQ(content.compare(value - 12, 6, std::string("\xE0\x7F\x10\x00OB", 6)), 0) << path;
    for (int i = 0; i < 4; ++i)
        content[value - 4 + i] = char(uint32_t(length) >> (8 * i));
    content.resize(value + length);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    return path;
}

// The fragments of an encapsulated pixel sequence, offset table left out.
inline std::vector<Bytes> SequenceFragments(DcmPixelSequence& sequence)
{
    std::vector<Bytes> fragments;
    for (unsigned long i = 1; i < sequence.card(); ++i) {
        DcmPixelItem* item = nullptr;
        Uint8* data = nullptr;
        sequence.getItem(item, i);
        item->getUint8Array(data);
        fragments.emplace_back(data, data + item->getLength());
    }
    return fragments;
}

// The fragments of a test file's encapsulated Pixel Data, offset table left out.
inline std::vector<Bytes> ReadFragments(const std::string& path)
{
    DcmFileFormat file;
    DcmElement* element = nullptr;
    if (file.loadFile(path.c_str()).bad() ||
        file.getDataset()->findAndGetElement(DCM_PixelData, element).bad())
        return {};
    DcmPixelData* pixels = OFstatic_cast(DcmPixelData*, element);
    E_TransferSyntax syntax;
    const DcmRepresentationParameter* parameter = nullptr;
    DcmPixelSequence* sequence = nullptr;
    pixels->getOriginalRepresentationKey(syntax, parameter);
    if (pixels->getEncapsulatedRepresentation(syntax, parameter, sequence).bad())
        return {};
    return SequenceFragments(*sequence);
}
