#include "EventLog.h"
#include "LoaderFixture.h"
#include "NestedFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

struct HostileCase
{
    const char* name;
    std::function<bool(const std::string& path)> write;
    bool givesAnObject;
};

std::vector<HostileCase> HostileCases()
{
    std::vector<HostileCase> cases;
    for (const NestedFile& nested : NestedFileCases()) {
        if (nested.explicitVR && nested.undefinedLengths)
            cases.push_back(
                {nested.name, [nested](const std::string& path) { return nested.Save(path); }, false});
    }
    return cases;
}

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
    EXPECT_EQ(hostile.givesAnObject ? 2u : 1u, loaded.size());
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileFileBesideAValidOne, ::testing::ValuesIn(HostileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
