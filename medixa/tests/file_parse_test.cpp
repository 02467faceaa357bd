/*
 * Checks the limits of GXDcmFile's loader and GXDcmUtil::GetAttributeSet: 128 levels of nesting,
 * 16,384 elements in one dataset or item, 65,536 items in one sequence, 1,000,000 elements and
 * items in a file, and 256 MB of inflated dataset, each loading at the limit and refused one step
 * beyond it. Other tests check that whatever follows Pixel Data ends the dataset while the image
 * stays: trailing padding, zero bytes, runs of FF or a cut element. One test loads every pydicom
 * test file and expects success exactly where DCMTK alone succeeds. The files are built byte by
 * byte through RawDicom, NestedFile and DCMTK, written to a temporary folder and removed
 * afterward.
 */
#include "DecodedImage.h"
#include "NestedFiles.h"
#include "TestFiles.h"

#include "GXDcmFile.h"
#include "GXDcmUtil.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <process.h>
#include <windows.h>

namespace {

// The process id in the name keeps test processes running at the same time from writing to one
// file.
std::string TemporaryPath(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "medixa-tests";
    std::filesystem::create_directories(folder);
    return (folder / (name + "-" + std::to_string(_getpid()) + ".dcm")).string();
}

// Shared between LoadWithStack and its thread; the thread writes it, and the caller reads it once
// the wait is over.
struct LoadJob
{
    std::string path;
    bool returned = false; // false when the thread ended inside the load
    bool loaded = false;
};

// The entry point for _beginthreadex, which requires the __stdcall convention and an unsigned
// return value.
unsigned __stdcall LoadOnThread(void* context)
{
    LoadJob& job = *static_cast<LoadJob*>(context);
    GXDcmFile file;
    job.loaded = file.LoadFile(job.path.c_str(), false);
    job.returned = true;
    return 0;
}

// Loads the file on a thread of its own with the given stack size, given up after a minute.
LoadJob LoadWithStack(const std::string& path, unsigned stackBytes)
{
    LoadJob job{path};
    HANDLE thread = reinterpret_cast<HANDLE>(
        _beginthreadex(nullptr, stackBytes, LoadOnThread, &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    EXPECT_NE(nullptr, thread);
    if (thread) {
        // Waits at most 60,000 ms; a thread still running after that fails the expectation.
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 60000));
        CloseHandle(thread);
    }
    return job;
}

class NestedFiles : public ::testing::TestWithParam<NestedFile>
{
};

// Each kind from NestedFileCases must fail to load, leave the dataset without the nested tag, and
// make GetAttributeSet fail as well.
TEST_P(NestedFiles, AreRefusedWithoutOverflowingTheStack)
{
    const NestedFile& nested = GetParam();
    const std::string path = TemporaryPath(nested.name);
    ASSERT_TRUE(nested.Save(path));
    GXDcmFile file;
    EXPECT_FALSE(file.LoadFile(path.c_str(), false));
    EXPECT_FALSE(file.GetDataset()->TagExists(nested.tag));
    AttributeSet set;
    EXPECT_FALSE(GXDcmUtil::GetAttributeSet(path.c_str(), set));
    std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NestedFiles, ::testing::ValuesIn(NestedFileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Nesting, UpToTheLimitLoadsOneLevelMoreIsRefused)
{
    for (const bool explicitVR : {true, false}) {
        for (const bool undefinedLengths : {true, false}) {
            // Depth 128 must load for both VR encodings and both kinds of length, and depth 129,
            // saved over the same path, must not.
            NestedFile atLimit{"AtLimit", 0x00081140, explicitVR, undefinedLengths, 128};
            NestedFile beyond = atLimit;
            beyond.depth = 129;
            const std::string path = TemporaryPath("AtLimit");
            ASSERT_TRUE(atLimit.Save(path));
            GXDcmFile file;
            EXPECT_TRUE(file.LoadFile(path.c_str(), false)) << explicitVR << undefinedLengths;
            GXDcmDataset* item = file.GetDataset();
            int levels = 0;
            // item is both the parent and the out-parameter, so each call moves one level down;
            // the loop stops at the innermost item, which holds no sequence.
            while (item->GetSequenceItem(0x00081140, item, 0))
                ++levels;
            EXPECT_EQ(128, levels);
            ASSERT_TRUE(beyond.Save(path));
            // The same GXDcmFile that loaded the previous file is reused, so a refusal must also
            // come after a successful load.
            EXPECT_FALSE(file.LoadFile(path.c_str(), false)) << explicitVR << undefinedLengths;
            std::filesystem::remove(path);
        }
    }
}

TEST(Nesting, AReportNestedToTheLimitIsRead)
{
    // The report walks (DCMTK's and the library's) recurse as deep as the content tree.
    const NestedFile report{"ReportAtLimit", 0x0040A730, true, true, 128, NestedFile::Report};
    const std::string path = TemporaryPath(report.name);
    ASSERT_TRUE(report.Save(path));
    GXDcmFile file;
    ASSERT_TRUE(file.LoadFile(path.c_str(), false));
    std::string text;
    // The result is not checked; the call only has to return without overflowing the stack.
    GXDcmUtil::GetSRContentUTF8(file.GetDataset(), text); // a result, whichever
    AttributeSet set;
    EXPECT_TRUE(GXDcmUtil::GetAttributeSet(path.c_str(), set));
    // The listing has more than two entries per level, so it went all the way down.
    EXPECT_GT(set.items.size(), 2u * 128);
    std::filesystem::remove(path);
}

TEST(Nesting, RefusedOnASmallStackToo)
{
    // 5000 levels on a thread with 256 KB of stack: the depth limit must refuse the file before
    // the recursion uses up the stack, and returned shows the thread came back from LoadFile.
    const NestedFile nested{"SmallStack", 0x00081140, true, true, 5000};
    const std::string path = TemporaryPath(nested.name);
    ASSERT_TRUE(nested.Save(path));
    const LoadJob job = LoadWithStack(path, 256 * 1024);
    EXPECT_TRUE(job.returned);
    EXPECT_FALSE(job.loaded);
    // The error_code overload does not throw when the file cannot be removed.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

TEST(Nesting, EveryTestFileLoadsAsWithDcmtkAlone)
{
    int files = 0;
    // Every regular file under the test files folder, subfolders included; DCMTK's own loadFile
    // sets the expected result for each.
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(ORVA_TEST_DATA) + "/test_files")) {
        if (!entry.is_regular_file())
            continue;
        const std::string path = entry.path().string();
        DcmFileFormat plain;
        const bool expected = plain.loadFile(path.c_str()).good();
        GXDcmFile file;
        EXPECT_EQ(expected, file.LoadFile(path.c_str(), false)) << path;
        ++files;
    }
    // More than 50 files must have been seen, so an empty or wrong data folder cannot pass
    // unnoticed.
    EXPECT_GT(files, 50);
}

// A small object whose dataset, or the one item of a private sequence in it, holds count
// elements: private one-character texts make up the number.
bool SaveManyElements(const std::string& path, unsigned long count, bool inAnItem)
{
    const RawDicom raw(true);
    const std::string sopClass = "1.2.840.10008.5.1.4.1.1.7", instance = "1.2.826.0.1.3680043.9.7433.67.1";
    RawDicom::Bytes dataset =
        RawDicom::Concat(raw.Text(0x00080016, "UI", sopClass), raw.Text(0x00080018, "UI", instance));
    // In the dataset the two UIDs count toward count, so there are count − 2 fillers; in an item
    // only the fillers count, since the private sequence around them sits in the dataset.
    const unsigned long fillers = inAnItem ? count : count - 2;
    RawDicom::Bytes filler;
    for (unsigned long i = 0; i < fillers; ++i) {
        // Each private group holds 0xF000 fillers at elements 0x1000 to 0xFFFF; the next filler
        // moves on by two groups. For example, i = 61,440 gives group 0x000B, element 0x1000.
        const uint32_t group = 0x0009 + 2 * uint32_t(i / 0xF000);
        RawDicom::Append(filler, raw.Text(group << 16 | (0x1000 + i % 0xF000), "LO", "x"));
    }
    if (inAnItem) {
        // The fillers become one item of defined length inside the private sequence (0019,1000),
        // also of defined length.
        const RawDicom::Bytes item = RawDicom::Concat(RawDicom::ItemHeader(uint32_t(filler.size())), filler);
        filler = RawDicom::Concat(raw.Header(0x00191000, "SQ", uint32_t(item.size())), item);
    }
    RawDicom::Append(dataset, filler);
    return raw.Save(path, sopClass, instance, dataset);
}

TEST(ItemSize, UpToTheLimitLoadsOneElementMoreIsRefused)
{
    for (const bool inAnItem : {false, true}) {
        SCOPED_TRACE(inAnItem ? "in a sequence item" : "in the dataset");
        const std::string path = TemporaryPath("ManyElements");
        GXDcmFile file;
        ASSERT_TRUE(SaveManyElements(path, 16384, inAnItem));
        ASSERT_TRUE(file.LoadFile(path.c_str(), false));
        GXDcmDataset* item = file.GetDataset();
        if (inAnItem)
            ASSERT_TRUE(item->GetSequenceItem(0x00191000, item, 0));
        // The last filler is count − 1 in an item (16,383) and count − 3 in the dataset (16,381).
        // The latter gives tag 0x00094FFD, and the next element number must be absent.
        const unsigned long lastFiller = inAnItem ? 16383 : 16381;
        const uint32_t lastTag =
            (0x0009 + 2 * uint32_t(lastFiller / 0xF000)) << 16 | (0x1000 + lastFiller % 0xF000);
        EXPECT_TRUE(item->TagExists(lastTag));
        EXPECT_FALSE(item->TagExists(lastTag + 1));

        ASSERT_TRUE(SaveManyElements(path, 16385, inAnItem));
        // One element more must be refused, by the same GXDcmFile that has just loaded the file at
        // the limit.
        EXPECT_FALSE(file.LoadFile(path.c_str(), false));
        std::filesystem::remove(path);
    }
}

RawDicom::Bytes FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from parsing as a function
    // declaration.
    return RawDicom::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The tagText of each listed attribute, in listing order.
std::vector<std::string> ListedTags(const std::string& path)
{
    AttributeSet set;
    EXPECT_TRUE(GXDcmUtil::GetAttributeSet(path.c_str(), set)) << path;
    std::vector<std::string> tags;
    for (const AttributeItem& item : set.items)
        tags.push_back(item.tagText);
    return tags;
}

// MR_small ends with Pixel Data and then Data Set Trailing Padding (FFFC,FFFC).
const std::string trailingPadding = "(FFFC,FFFC)";

TEST(TrailingPadding, ZeroBytesAfterPixelDataEndTheDataset)
{
    // 2.5 MB of zero bytes between Pixel Data and the trailing padding element: each 8 of
    // them would otherwise read as an element (0000,0000) of length 0.
    RawDicom::Bytes bytes = FileBytes(TestFile("MR_small.dcm"));
    // The tag (FFFC,FFFC) in little-endian byte order followed by the VR "OB", as the padding
    // element's header starts in explicit VR; the match marks where Pixel Data ends.
    const uint8_t paddingTag[] = {0xFC, 0xFF, 0xFC, 0xFF, 'O', 'B'};
    const auto pixelDataEnd =
        std::search(bytes.begin(), bytes.end(), std::begin(paddingTag), std::end(paddingTag));
    ASSERT_NE(bytes.end(), pixelDataEnd);
    // 2,500,000 zero bytes are inserted before the padding element.
    bytes.insert(pixelDataEnd, 2500000, 0);
    const std::string padded = TemporaryPath("ZeroPadding");
    std::ofstream(padded, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    GXDcmFile file;
    ASSERT_TRUE(file.LoadFile(padded.c_str(), false));
    EXPECT_FALSE(file.GetDataset()->TagExists(0x00000000));
    EXPECT_FALSE(file.GetDataset()->TagExists(0xFFFCFFFC)); // the zero bytes ended the dataset
    std::vector<std::string> expected = ListedTags(TestFile("MR_small.dcm"));
    // The listing of the unchanged file ends with the padding; without it, the rest must match the
    // padded file's listing exactly.
    ASSERT_EQ(trailingPadding, expected.back());
    expected.pop_back();
    EXPECT_EQ(expected, ListedTags(padded));
    DcmImageInputData pixels;
    // The image still decodes; Release frees the buffer that GetImageInputData filled.
    EXPECT_TRUE(GXDcmUtil::GetImageInputData(file.GetDataset(), &pixels, 0));
    pixels.Release();
    std::filesystem::remove(padded);
}

TEST(TrailingPadding, ElementsThatMayFollowPixelDataAreRead)
{
    GXDcmFile file;
    ASSERT_TRUE(file.LoadFile(TestFile("MR_small.dcm").c_str(), false));
    EXPECT_TRUE(file.GetDataset()->TagExists(0x7FE00010));
    EXPECT_TRUE(file.GetDataset()->TagExists(0xFFFCFFFC));
    const std::vector<std::string> listed = ListedTags(TestFile("MR_small.dcm"));
    ASSERT_GE(listed.size(), 2u);
    // Pixel Data is second to last and the padding last, so the elements after Pixel Data are
    // read.
    EXPECT_EQ("(7FE0,0010)", listed[listed.size() - 2]);
    EXPECT_EQ(trailingPadding, listed.back());
}

// The dataset of a pydicom test file in Explicit VR Little Endian, with its SOP class and instance.
struct TestDataset
{
    RawDicom::Bytes bytes;
    std::string sopClass, sopInstance;
};

TestDataset DatasetOf(const std::string& name)
{
    DcmFileFormat file;
    EXPECT_TRUE(file.loadFile(TestFile(name).c_str()).good());
    OFString sopClass, sopInstance;
    file.getDataset()->findAndGetOFString(DCM_SOPClassUID, sopClass);
    file.getDataset()->findAndGetOFString(DCM_SOPInstanceUID, sopInstance);
    const RawDicom::Bytes bytes = FileBytes(TestFile(name));
    // The preamble (128 bytes), "DICM" (4) and the header of (0002,0000) (8) put its little-endian
    // value at bytes 140 to 143. The meta group is that many bytes after byte 144, so the dataset
    // starts at 144 + metaLength. The cast keeps the top byte's shift out of the sign bit of int.
    const uint32_t metaLength = bytes[140] | bytes[141] << 8 | bytes[142] << 16 | uint32_t(bytes[143]) << 24;
    return {RawDicom::Bytes(bytes.begin() + 144 + metaLength, bytes.end()), sopClass.c_str(),
            sopInstance.c_str()};
}

TEST(TrailingPadding, WhatFollowsTheLastElementOutOfOrderEndsTheDataset)
{
    // CT_small ends with Pixel Data and Data Set Trailing Padding. After that come 1 MB of
    // zero bytes, each 8 of which would read as an element (0000,0000) refused as a repeat
    // one after the other, or the header of an element (0008,0000) of 2 GB; plain and inside
    // the deflate stream, where a value cannot stay unread.
    const TestDataset ct = DatasetOf("CT_small.dcm");
    // 1 MiB of zero bytes.
    const RawDicom::Bytes zeros(1 << 20, 0);
    // An element header claiming 0x80000000 bytes of value with nothing after it.
    const RawDicom::Bytes largeHeader = RawDicom(true).Header(0x00080000, "OB", 0x80000000u);
    const std::string padded = TemporaryPath("AfterTheDataset");
    for (const RawDicom::Bytes& after : {zeros, largeHeader}) {
        for (const bool deflated : {false, true}) {
            SCOPED_TRACE(std::string(deflated ? "deflated, " : "plain, ") +
                         (after == zeros ? "zeros" : "header"));
            if (deflated) {
                // The dataset and the bytes after it are compressed as separate pieces of one
                // stream, finished by DeflateEnd, so the extra bytes lie inside the inflated
                // dataset.
                const RawDicom::Bytes stream =
                    RawDicom::Concat(RawDicom::Concat(RawDicom::Deflate(ct.bytes), RawDicom::Deflate(after)),
                                     RawDicom::DeflateEnd());
                ASSERT_TRUE(RawDicom::SaveDeflated(padded, ct.sopClass, ct.sopInstance, stream));
            } else {
                ASSERT_TRUE(RawDicom(true).Save(padded, ct.sopClass, ct.sopInstance,
                                                RawDicom::Concat(ct.bytes, after)));
            }
            GXDcmFile file;
            ASSERT_TRUE(file.LoadFile(padded.c_str(), false));
            EXPECT_TRUE(file.GetDataset()->TagExists(0x7FE00010));
            EXPECT_TRUE(file.GetDataset()->TagExists(0xFFFCFFFC));
            EXPECT_FALSE(file.GetDataset()->TagExists(0x00000000));
            EXPECT_FALSE(file.GetDataset()->TagExists(0x00080000));
        }
    }
    std::filesystem::remove(padded);
}

// The tags listed of the dataset, without the meta information.
std::vector<std::string> DatasetTags(const std::string& path)
{
    std::vector<std::string> tags = ListedTags(path);
    // rfind with start position 0 tests for a prefix: it drops every (0002,xxxx) element of the
    // meta information.
    tags.erase(std::remove_if(tags.begin(), tags.end(), [](const std::string& tag) { return tag.rfind("(0002,", 0) == 0; }),
               tags.end());
    return tags;
}

std::string TagText(uint32_t tag)
{
    // "(XXXX,XXXX)" takes 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "(%04X,%04X)", unsigned(tag >> 16), unsigned(tag & 0xFFFF));
    return text;
}

TEST(TrailingPadding, WhatCannotBeReadAsAnElementEndsTheDatasetAndTheImageStays)
{
    // CT_small without its trailing padding, so that its Pixel Data ends the file, then: an
    // element of length 0 that ends the file, or bytes that are no whole element.
    const TestDataset ct = DatasetOf("CT_small.dcm");
    const uint8_t paddingTag[] = {0xFC, 0xFF, 0xFC, 0xFF, 'O', 'B'};
    const auto padding =
        std::search(ct.bytes.begin(), ct.bytes.end(), std::begin(paddingTag), std::end(paddingTag));
    ASSERT_NE(ct.bytes.end(), padding);
    // The dataset up to the padding element, so Pixel Data is the last element.
    const RawDicom::Bytes unpadded(ct.bytes.begin(), padding);
    std::vector<std::string> listedBefore = DatasetTags(TestFile("CT_small.dcm"));
    ASSERT_EQ(trailingPadding, listedBefore.back());
    listedBefore.pop_back();
    const DecodedImage original(TestFile("CT_small.dcm"));
    ASSERT_TRUE(original.decoded);
    // The decoded pixels of the unchanged file, against which each case's pixels are compared.
    const RawDicom::Bytes originalPixels(original.data.buffer,
                                         original.data.buffer + original.data.byteCount);

    const RawDicom raw(true);
    struct Case
    {
        const char* name;
        RawDicom::Bytes after;
        std::vector<uint32_t> read; // the elements read after Pixel Data
    };
    // An element of length 0 that ends the file is read; runs of FF, padding that claims more
    // bytes than remain, and a header cut after three bytes add no element.
    const Case cases[] = {
        {"trailing padding of length 0", raw.Header(0xFFFCFFFC, "OB", 0), {0xFFFCFFFC}},
        {"digital signatures sequence of length 0", raw.Header(0xFFFAFFFA, "SQ", 0), {0xFFFAFFFA}},
        {"private OB of length 0", raw.Header(0x7FE11010, "OB", 0), {0x7FE11010}},
        {"private LO of length 0", raw.Header(0x7FE10010, "LO", 0), {0x7FE10010}},
        {"an element of length 0, then another",
         RawDicom::Concat(raw.Header(0x7FE10010, "LO", 0), raw.Header(0xFFFCFFFC, "OB", 0)),
         {0x7FE10010, 0xFFFCFFFC}},
        {"16 bytes of FF", RawDicom::Bytes(16, 0xFF), {}},
        {"4 KB of FF", RawDicom::Bytes(4096, 0xFF), {}},
        {"trailing padding longer than the file",
         RawDicom::Concat(raw.Header(0xFFFCFFFC, "OB", 100), RawDicom::Bytes(10, 0)),
         {}},
        {"a private LO, then trailing padding cut in its header",
         RawDicom::Concat(raw.Text(0x7FE10010, "LO", "AB"), RawDicom::Bytes{0xFC, 0xFF, 0xFC}),
         {0x7FE10010}},
    };
    const std::string path = TemporaryPath("AfterPixelData");
    for (const Case& c : cases) {
        for (const bool deflated : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (deflated ? ", deflated" : ""));
            const RawDicom::Bytes dataset = RawDicom::Concat(unpadded, c.after);
            ASSERT_TRUE(deflated ? RawDicom::SaveDeflated(
                                       path, ct.sopClass, ct.sopInstance,
                                       RawDicom::Concat(RawDicom::Deflate(dataset), RawDicom::DeflateEnd()))
                                 : raw.Save(path, ct.sopClass, ct.sopInstance, dataset));
            const DecodedImage image(path);
            EXPECT_TRUE(image.loaded);
            EXPECT_TRUE(image.decoded);
            if (image.decoded) {
                EXPECT_EQ(originalPixels,
                          RawDicom::Bytes(image.data.buffer, image.data.buffer + image.data.byteCount));
            }
            // What must be listed: the original elements without the padding, then the elements of
            // the case.
            std::vector<std::string> listed = listedBefore;
            for (const uint32_t tag : c.read)
                listed.push_back(TagText(tag));
            // The listing is compared only when the file loaded, since GetAttributeSet is expected
            // to succeed only then.
            if (image.loaded) {
                EXPECT_EQ(listed, DatasetTags(path));
            }
        }
    }
    std::filesystem::remove(path);
}

// A sequence of count empty items, of defined or undefined lengths.
RawDicom::Bytes SequenceOfEmptyItems(const RawDicom& raw, uint32_t tag, unsigned long count,
                                     bool undefinedLengths)
{
    // An item of undefined length is followed by an Item Delimitation; one of defined length has
    // length 0 and no value.
    const RawDicom::Bytes item =
        undefinedLengths
            ? RawDicom::Concat(RawDicom::ItemHeader(RawDicom::undefinedLength), RawDicom::ItemEnd())
            : RawDicom::ItemHeader(0);
    RawDicom::Bytes items;
    // Reserving once avoids regrowing the buffer while up to 65,537 items are appended.
    items.reserve(item.size() * count);
    for (unsigned long i = 0; i < count; ++i)
        RawDicom::Append(items, item);
    if (undefinedLengths)
        return RawDicom::Concat(RawDicom::Concat(raw.Header(tag, "SQ", RawDicom::undefinedLength), items),
                                RawDicom::SequenceEnd());
    return RawDicom::Concat(raw.Header(tag, "SQ", uint32_t(items.size())), items);
}

const std::string secondaryCapture = "1.2.840.10008.5.1.4.1.1.7";
const std::string parsedInstance = "1.2.826.0.1.3680043.9.7433.67.2";

// SOP Class and Instance UIDs, then the elements given.
RawDicom::Bytes SmallDataset(const RawDicom& raw, const RawDicom::Bytes& elements)
{
    return RawDicom::Concat(RawDicom::Concat(raw.Text(0x00080016, "UI", secondaryCapture),
                                             raw.Text(0x00080018, "UI", parsedInstance)),
                            elements);
}

struct LongSequence
{
    const char* name;
    bool explicitVR;
    bool undefinedLengths;
    bool inAnItem; // Referenced Instance Sequence in an item of Referenced Series Sequence
};

class LongSequences : public ::testing::TestWithParam<LongSequence>
{
};

TEST_P(LongSequences, UpToTheLimitLoadsOneItemMoreIsRefused)
{
    const LongSequence& c = GetParam();
    const RawDicom raw(c.explicitVR);
    // In an item, Referenced Instance Sequence sits inside an item of Referenced Series Sequence
    // (0008,1115); otherwise Referenced Image Sequence sits in the dataset.
    const uint32_t tag = c.inAnItem ? 0x0008114A : 0x00081140;
    const std::string path = TemporaryPath(c.name);
    for (const unsigned long count : {65536ul, 65537ul}) {
        RawDicom::Bytes sequence = SequenceOfEmptyItems(raw, tag, count, c.undefinedLengths);
        if (c.inAnItem) {
            const RawDicom::Bytes item =
                RawDicom::Concat(RawDicom::ItemHeader(uint32_t(sequence.size())), sequence);
            sequence = RawDicom::Concat(raw.Header(0x00081115, "SQ", uint32_t(item.size())), item);
        }
        ASSERT_TRUE(raw.Save(path, secondaryCapture, parsedInstance, SmallDataset(raw, sequence)));
        GXDcmFile file;
        const bool loaded = file.LoadFile(path.c_str(), false);
        EXPECT_EQ(count == 65536, loaded) << count;
        if (!loaded)
            continue;
        GXDcmDataset* item = file.GetDataset();
        // Descends into the wrapping item only when inAnItem; otherwise the condition is true at
        // once and item stays the dataset.
        ASSERT_TRUE(!c.inAnItem || item->GetSequenceItem(0x00081115, item, 0));
        GXDcmDataset* last = nullptr;
        // 65,536 items have indexes 0 to 65,535, so index 65,536 fails.
        EXPECT_TRUE(item->GetSequenceItem(tag, last, 65535));
        EXPECT_FALSE(item->GetSequenceItem(tag, last, 65536));
    }
    std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LongSequences,
                         ::testing::Values(LongSequence{"ExplicitDefined", true, false, false},
                                           LongSequence{"ExplicitUndefinedInAnItem", true, true, true},
                                           LongSequence{"ImplicitDefinedInAnItem", false, false, true},
                                           LongSequence{"ImplicitUndefined", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileSize, UpToTheElementLimitLoadsOneMoreIsRefused)
{
    // Private sequences of at most 60,000 empty items each (below the limit of one sequence)
    // make up the count of every element and item of the file: 5 elements of the meta
    // information, 2 UIDs, every sequence and item, and Pixel Data with Data Set Trailing
    // Padding after it where there is pixel data (delimiters are no elements, nor are bytes of
    // FF after the padding).
    const struct
    {
        const char* name;
        bool undefinedLengths;
        bool deflated;
        bool pixelData;
    } shapes[] = {
        {"defined lengths", false, false, false},
        {"undefined lengths", true, false, false},
        {"deflated", false, true, false},
        {"pixel data, then padding", false, false, true},
    };
    const RawDicom raw(true);
    const unsigned long limit = 1000000;
    const std::string path = TemporaryPath("ManySequences");
    for (const auto& shape : shapes) {
        for (const unsigned long count : {limit, limit + 1}) {
            SCOPED_TRACE(std::string(shape.name) + ", " + std::to_string(count));
            RawDicom::Bytes elements;
            uint32_t tag = 0x00091000;
            // left starts at count minus the 5 meta elements and 2 UIDs, and minus 2 more for
            // Pixel Data and padding. Each sequence uses 1 + items of it. At the limit without
            // pixel data, left is 999,993: sixteen sequences of 60,000 items take 960,016, and the
            // last holds 39,976 items.
            for (unsigned long left = count - 7 - (shape.pixelData ? 2 : 0); left > 0; ++tag) {
                const unsigned long items = std::min(left - 1, 60000ul);
                RawDicom::Append(elements, SequenceOfEmptyItems(raw, tag, items, shape.undefinedLengths));
                left -= 1 + items;
            }
            if (shape.pixelData) {
                RawDicom::Append(elements, RawDicom::Concat(raw.Header(0x7FE00010, "OB", 4), {1, 2, 3, 4}));
                RawDicom::Append(elements, RawDicom::Concat(raw.Header(0xFFFCFFFC, "OB", 2), {0, 0}));
                // The 16 bytes of FF after the padding are no element and count for nothing.
                RawDicom::Append(elements, RawDicom::Bytes(16, 0xFF));
            }
            const RawDicom::Bytes dataset = SmallDataset(raw, elements);
            ASSERT_TRUE(shape.deflated
                            ? RawDicom::SaveDeflated(path, secondaryCapture, parsedInstance,
                                                     RawDicom::Concat(RawDicom::Deflate(dataset), RawDicom::DeflateEnd()))
                            : raw.Save(path, secondaryCapture, parsedInstance, dataset));
            GXDcmFile file;
            const bool loaded = file.LoadFile(path.c_str(), false);
            EXPECT_EQ(count == limit, loaded);
            if (loaded && shape.pixelData) {
                // At the limit, the padding after Pixel Data is still read.
                EXPECT_TRUE(file.GetDataset()->TagExists(0xFFFCFFFC));
            }
        }
    }
    std::filesystem::remove(path);
}

TEST(FileSize, ADeflatedDatasetInflatesTo256MBAtMost)
{
    // CT_small deflated, with a private OB of zero bytes before Pixel Data that makes the
    // inflated dataset exactly 256 MB, and 2 bytes more.
    const TestDataset ct = DatasetOf("CT_small.dcm");
    // The tag (7FE0,0010) in little-endian byte order; the dataset is split at the first match.
    const uint8_t pixelDataTag[] = {0xE0, 0x7F, 0x10, 0x00};
    const auto pixelData =
        std::search(ct.bytes.begin(), ct.bytes.end(), std::begin(pixelDataTag), std::end(pixelDataTag));
    ASSERT_NE(ct.bytes.end(), pixelData);
    const RawDicom::Bytes before(ct.bytes.begin(), pixelData), after(pixelData, ct.bytes.end());
    const uint64_t limit = 256ull << 20;
    const std::string path = TemporaryPath("Inflated");
    const RawDicom::Bytes megabyteOfZeros = RawDicom::Deflate(RawDicom::Bytes(1 << 20, 0));
    for (const uint64_t size : {limit, limit + 2}) {
        // The private OB's explicit VR header takes 12 bytes (tag 4, VR 2, reserved 2, length 4),
        // so the inflated dataset is ct.bytes.size() + 12 + zeros, exactly size. A step of 2 keeps
        // the OB length even whenever the dataset's length is even.
        const uint32_t zeros = uint32_t(size - ct.bytes.size() - 12);
        RawDicom::Bytes stream =
            RawDicom::Deflate(RawDicom::Concat(before, RawDicom(true).Header(0x7FDF1010, "OB", zeros)));
        // zeros >> 20 whole mebibytes come from one compressed block reused each time, and the
        // remainder, zeros & 0xFFFFF, is compressed on its own.
        for (uint32_t i = 0; i < zeros >> 20; ++i)
            RawDicom::Append(stream, megabyteOfZeros);
        RawDicom::Append(stream, RawDicom::Deflate(RawDicom::Bytes(zeros & 0xFFFFF, 0)));
        RawDicom::Append(stream, RawDicom::Deflate(after));
        RawDicom::Append(stream, RawDicom::DeflateEnd());
        ASSERT_TRUE(RawDicom::SaveDeflated(path, ct.sopClass, ct.sopInstance, stream));
        GXDcmFile file;
        // Exactly 256 MB of inflated dataset loads; 2 bytes more are refused.
        EXPECT_EQ(size == limit, file.LoadFile(path.c_str(), false)) << size;
    }
    std::filesystem::remove(path);
}

} // namespace
