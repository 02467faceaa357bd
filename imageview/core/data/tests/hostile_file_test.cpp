/*
 * Builds, for each parameter, a folder holding a copy of a valid CT and one hostile file, loads
 * the folder asynchronously and checks that the CT's SOP Instance UID appears in the finished
 * event. The cases come from two writers that enlarge sample files and from the nested-file cases
 * that use explicit VR with undefined lengths. Each case's write function creates the hostile
 * file, and givesAnObject says whether that file adds a second loaded object. PrintTo and the name
 * generator make each case appear under its own name.
 */
#include "EventLog.h"
#include "LoaderFixture.h"
#include "NestedFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>

namespace {

struct HostileCase
{
    const char* name;
    std::function<bool(const std::string& path)> write;
    // True when the hostile file is expected to load as an object of its own, making the loaded
    // count 2 instead of 1.
    bool givesAnObject;
};

// CT_small with a Patient Name of 10 MB (Implicit VR: an explicit PN length has 16 bits).
bool WriteLongPatientName(const std::string& path)
{
    DcmFileFormat file;
    if (file.loadFile(TestFile("CT_small.dcm").c_str()).bad())
        return false;
    file.getDataset()->putAndInsertString(DCM_PatientName, ("Long^" + std::string(10000000, 'N')).c_str());
    // A UID of its own keeps the hostile object from being the same SOP instance as the CT copied
    // beside it.
    file.getDataset()->putAndInsertString(DCM_SOPInstanceUID, "1.2.826.0.1.3680043.9.7433.77.1");
    return file.saveFile(path.c_str(), EXS_LittleEndianImplicit).good();
}

// MR_small with 2.5 MB of zero bytes between its Pixel Data and its trailing padding element.
bool WriteZerosAfterPixelData(const std::string& path)
{
    std::ifstream in(TestFile("MR_small.dcm"), std::ios::binary);
    // The whole sample file is read into memory so bytes can be inserted in the middle.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char paddingTag[] = {'\xFC', '\xFF', '\xFC', '\xFF', 'O', 'B'};
    // The insertion point is the first place the six bytes appear; a file without them fails the
    // case instead of writing an unchanged copy.
    const auto end = std::search(bytes.begin(), bytes.end(), std::begin(paddingTag), std::end(paddingTag));
    if (end == bytes.end())
        return false;
    // The zeros go in front of the padding element, so they end up between it and the Pixel Data
    // before it.
    bytes.insert(end, 2500000, 0);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // The stream state after the write, so a file that could not be opened or written reports
    // failure.
    return bool(out);
}

std::vector<HostileCase> HostileCases()
{
    std::vector<HostileCase> cases = {{"LongPatientName", WriteLongPatientName, true},
                                      {"ZerosAfterPixelData", WriteZerosAfterPixelData, true}};
    for (const NestedFile& nested : NestedFileCases()) {
        // Only these nested files join, and each is expected to yield no object; the lambda
        // captures the case by value because it outlives the loop.
        if (nested.explicitVR && nested.undefinedLengths)
            cases.push_back(
                {nested.name, [nested](const std::string& path) { return nested.Save(path); }, false});
    }
    return cases;
}

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string SopInstanceUIDOf(const std::string& path)
{
    DcmFileFormat file;
    OFString uid;
    if (file.loadFile(path.c_str()).good())
        file.getDataset()->findAndGetOFString(DCM_SOPInstanceUID, uid);
    // Empty when the file fails to load or has no UID, which the test rejects before searching for
    // it.
    return uid.c_str();
}

class HostileFileBesideAValidOne : public ::testing::TestWithParam<HostileCase>
{
};

// The loader thread gets through the hostile file and still loads the valid CT of the same
// folder; a load that overflows its stack or hangs never raises the finished event.
TEST_P(HostileFileBesideAValidOne, TheValidOneStillLoads)
{
    const HostileCase& hostile = GetParam();
    TestFolder folder;
    const std::string ct = folder.File("ct.dcm");
    // The folder is new for each case, so the copy never meets an existing file.
    std::filesystem::copy_file(TestFile("CT_small.dcm"), ct);
    ASSERT_TRUE(hostile.write(folder.File("hostile.dcm")));

    EventLog log;
    Center center(CreateDcmDataCenter());
    center->RegisterCallback(&log);
    const unsigned int id = center->LoadFolderAsync(folder.Path().c_str());
    ASSERT_TRUE(log.WaitFinished(id));
    const std::vector<std::string> loaded = log.Finished(id).sopInstanceUIDs;
    const std::string ctUID = SopInstanceUIDOf(TestFile("CT_small.dcm"));
    ASSERT_FALSE(ctUID.empty());
    EXPECT_NE(loaded.end(), std::find(loaded.begin(), loaded.end(), ctUID));
    // The hostile file either adds its own object or nothing, and the CT is always counted.
    EXPECT_EQ(hostile.givesAnObject ? 2u : 1u, loaded.size());
}

// Each case is named after its name field; gtest accepts only letters, digits and underscores in
// such names.
INSTANTIATE_TEST_SUITE_P(Kinds, HostileFileBesideAValidOne, ::testing::ValuesIn(HostileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
