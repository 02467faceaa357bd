/*
 * Tests the data center's study, series and object model. Inputs are small generated files and a
 * tree of real DICOMDIR test files. Covered cases are grouping, Instance Number ordering with ties
 * and missing numbers, repeated instances, files lacking identifiers, exact-text lookups, series
 * removal, generation counting and synchronous folder loads. Each test owns its center through
 * Center, so ReleaseDcmDataCenter runs at scope end, and generated files go in a per-test
 * TestFolder. An asynchronous load is awaited through EventLog::WaitFinished before the model is
 * read, and the log is declared before the center.
 */
#include "EventLog.h"
#include "LoaderFixture.h"

#include <IGXDcmObject.h>
#include <IGXDcmSeries.h>
#include <IGXDcmStudy.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

namespace {

// The SOP Instance UIDs of a series, in the series' order.
std::vector<std::string> SopUIDs(IGXDcmSeries* series)
{
    std::vector<std::string> uids;
    for (int i = 0; i < series->GetObjectCount(); ++i)
        uids.push_back(series->GetObjectAt(i)->GetSopInstanceUID());
    return uids;
}

std::vector<int> InstanceNumbers(IGXDcmSeries* series)
{
    std::vector<int> numbers;
    for (int i = 0; i < series->GetObjectCount(); ++i)
        numbers.push_back(series->GetObjectAt(i)->GetInstanceNumber());
    return numbers;
}

std::string RealFolder(const std::string& name)
{
    // An empty name gives the root of the whole test tree.
    return std::string(ORVA_TEST_DATA) + "/test_files/dicomdirtests/" + name;
}

} // namespace

// One patient's folder of pydicom's DICOMDIR tests: three studies (one per sub-folder's
// first file, in the search's name order), their series and Instance Number order.
TEST(DataModel, RealFolderLoadedAsynchronouslyGivesStudySeriesObjectTree)
{
    EventLog log;
    Center center(CreateDcmDataCenter());
    ASSERT_TRUE(center);
    center->RegisterCallback(&log);
    // An accepted request gets a nonzero id; 0 means the load was refused.
    const unsigned int id = center->LoadFolderAsync(RealFolder("98892003").c_str());
    ASSERT_NE(0u, id);
    ASSERT_TRUE(log.WaitFinished(id));

    // This prefix is shared by every UID of this folder; each expected entry appends only its last
    // component.
    const std::string p = "1.3.6.1.4.1.5962.1.1.0.0.0.1196533885.18148.0.";
    struct ExpectedSeries
    {
        std::string uid;
        std::vector<std::string> sops;
    };
    // Each series lists its SOPs in Instance Number order, which differs from UID order, e.g. 137,
    // 139, 138.
    const std::vector<std::pair<std::string, std::vector<ExpectedSeries>>> expected = {
        {p + "427", {{p + "475", {p + "476"}}, {p + "481", {p + "482"}}}},
        {p + "133", {{p + "134", {p + "135"}}, {p + "136", {p + "137", p + "139", p + "138"}}}},
        {p + "1",
         {{p + "15", {p + "16"}},
          {p + "17", {p + "20", p + "19", p + "18"}},
          {p + "118", {p + "121", p + "120", p + "122", p + "119", p + "123", p + "125", p + "124"}}}},
    };
    ASSERT_EQ(int(expected.size()), center->GetStudyCount());
    for (int s = 0; s < int(expected.size()); ++s) {
        IGXDcmStudy* study = center->GetStudyAt(s);
        EXPECT_STREQ(expected[s].first.c_str(), study->GetStudyInstanceUID());
        ASSERT_EQ(int(expected[s].second.size()), study->GetSeriesCount());
        for (int r = 0; r < study->GetSeriesCount(); ++r) {
            IGXDcmSeries* series = study->GetSeriesAt(r);
            EXPECT_STREQ(expected[s].second[r].uid.c_str(), series->GetSeriesInstanceUID());
            EXPECT_EQ(study, series->GetStudy());
            EXPECT_EQ(expected[s].second[r].sops, SopUIDs(series));
            for (int o = 0; o < series->GetObjectCount(); ++o)
                EXPECT_EQ(series, series->GetObjectAt(o)->GetSeries());
        }
    }
    // 17 is 2 + 4 + 11: all objects of the three studies, reported in one finished event.
    EXPECT_EQ(17, log.Finished(id).sopInstanceUIDs.size());
    // Indexes past the end and negative indexes both give null.
    EXPECT_EQ(nullptr, center->GetStudyAt(3));
    EXPECT_EQ(nullptr, center->GetStudyAt(-1));
}

// Every file of the DICOMDIR test tree, checked against DCMTK's own reading of each file:
// the same instances grouped by study and series, each series in Instance Number order.
TEST(DataModel, WholeTreeMatchesDirectReadingOfEachFile)
{
    std::map<std::string, std::map<std::string, std::set<std::string>>> reference;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(RealFolder(""))) {
        DcmFileFormat file;
        OFString study, series, sop;
        // Files DCMTK cannot read, and files without all three UIDs, are left out of the
        // reference.
        if (!entry.is_regular_file() || file.loadFile(entry.path().string().c_str()).bad())
            continue;
        DcmDataset* d = file.getDataset();
        if (d->findAndGetOFString(DCM_StudyInstanceUID, study).good() &&
            d->findAndGetOFString(DCM_SeriesInstanceUID, series).good() &&
            d->findAndGetOFString(DCM_SOPInstanceUID, sop).good())
            reference[study.c_str()][series.c_str()].insert(sop.c_str());
    }
    ASSERT_EQ(7u, reference.size()); // two patients with two studies, two with one, one with three

    Center center(CreateDcmDataCenter());
    // The model matches the reference only if the folder load also reaches files in sub-folders.
    const GXArray<IGXDcmObject*> loaded = center->LoadFolder(RealFolder("").c_str());
    std::map<std::string, std::map<std::string, std::set<std::string>>> model;
    for (int s = 0; s < center->GetStudyCount(); ++s) {
        IGXDcmStudy* study = center->GetStudyAt(s);
        for (int r = 0; r < study->GetSeriesCount(); ++r) {
            IGXDcmSeries* series = study->GetSeriesAt(r);
            const std::vector<std::string> sops = SopUIDs(series);
            // Sets ignore order here; the order is checked separately through the Instance
            // Numbers.
            model[study->GetStudyInstanceUID()][series->GetSeriesInstanceUID()].insert(sops.begin(),
                                                                                       sops.end());
            const std::vector<int> numbers = InstanceNumbers(series);
            EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end())) << series->GetSeriesInstanceUID();
        }
    }
    EXPECT_EQ(reference, model);
    size_t instances = 0;
    for (const auto& study : reference)
        for (const auto& series : study.second)
            instances += series.second.size();
    EXPECT_EQ(81u, instances);
    // The returned array holds one object per distinct instance, 81 in all.
    EXPECT_EQ(int(instances), loaded.GetLength());
}

TEST(DataModel, SeriesKeepsInstanceNumberOrderWithEqualNumbersInReverseLoadingOrder)
{
    struct Case
    {
        const char* name;
        std::vector<int> loadedNumbers; // -1: no Instance Number
        std::vector<int> expectedOrder; // indexes into loadedNumbers
    } cases[] = {
        {"shuffled", {3, 1, 2}, {1, 2, 0}},
        {"equal", {5, 5}, {1, 0}},
        {"missing counts as 0", {1, -1, 0}, {2, 1, 0}},
    };
    // Each case gets a fresh folder and center, so its series starts empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Within a case, equal Instance Numbers go in reverse loading order, and a missing number
        // sorts as 0. For example, {1, -1, 0} loads as 0, 1, 2; the two zeros come first with the
        // later one (index 2) ahead, giving {2, 1, 0}.
        TestFolder folder;
        Center center(CreateDcmDataCenter());
        std::vector<std::string> sops;
        for (size_t i = 0; i < c.loadedNumbers.size(); ++i) {
            GeneratedImage image;
            image.sopInstanceUID += "." + std::to_string(i);
            image.instanceNumber = c.loadedNumbers[i];
            const std::string path = folder.File(std::to_string(i) + ".dcm");
            ASSERT_TRUE(image.Save(path));
            GXArray<IGXDcmObject*> objects;
            // Loading one file at a time makes the loading order the index order.
            ASSERT_TRUE(center->LoadFile(path.c_str(), objects));
            sops.push_back(image.sopInstanceUID);
        }
        std::vector<std::string> expected;
        for (int index : c.expectedOrder)
            expected.push_back(sops[size_t(index)]);
        // Every file shares the default study and series UIDs, so they all land in one series.
        EXPECT_EQ(expected, SopUIDs(center->GetStudyAt(0)->GetSeriesAt(0)));
    }
}

TEST(DataModel, SameInstanceTwiceKeepsTheFirstFileAndReportsItsObjectAgain)
{
    TestFolder folder;
    GeneratedImage image;
    image.FillPixels();
    const std::string first = folder.File("first.dcm"), second = folder.File("second.dcm");
    ASSERT_TRUE(image.Save(first));
    // The SOP Instance UID is unchanged, so the second file describes the same instance.
    image.instanceNumber = 7; // same SOP Instance UID, other contents
    ASSERT_TRUE(image.Save(second));

    Center center(CreateDcmDataCenter());
    GXArray<IGXDcmObject*> a, b, c;
    ASSERT_TRUE(center->LoadFile(first.c_str(), a));
    ASSERT_TRUE(center->LoadFile(first.c_str(), b));
    ASSERT_TRUE(center->LoadFile(second.c_str(), c));
    ASSERT_EQ(1, a.GetLength());
    ASSERT_EQ(1, b.GetLength());
    ASSERT_EQ(1, c.GetLength());
    // Loading the same file again, or another file with the same SOP, gives back the first object.
    EXPECT_EQ(a.GetValue(0), b.GetValue(0));
    EXPECT_EQ(a.GetValue(0), c.GetValue(0));
    IGXDcmSeries* series = center->GetStudyAt(0)->GetSeriesAt(0);
    EXPECT_EQ(1, series->GetObjectCount());
    EXPECT_EQ(std::filesystem::path(first), std::filesystem::path(a.GetValue(0)->GetFilePath()));
    // The first file was saved with instanceNumber -1, so it has no number, which reads as 0.
    EXPECT_EQ(0, a.GetValue(0)->GetInstanceNumber()); // the first file's contents (no number)
}

TEST(DataModel, FilesWithoutIdentifiersAddNoObject)
{
    TestFolder folder;
    GeneratedImage noSop, noSeries, plain;
    noSop.sopInstanceUID.clear();
    noSeries.seriesInstanceUID.clear();
    noSeries.studyInstanceUID = "1.2.826.0.1.3680043.9.7433.2";
    ASSERT_TRUE(noSop.Save(folder.File("nosop.dcm")));
    ASSERT_TRUE(noSeries.Save(folder.File("noseries.dcm")));
    {
        std::ofstream text(folder.File("text.dcm"));
        text << "not a DICOM file";
    }
    Center center(CreateDcmDataCenter());
    GXArray<IGXDcmObject*> objects;
    // LoadFile empties the array first, even on a file that adds no object.
    objects.Add(nullptr);
    // A file without a SOP Instance UID counts as success but adds no object.
    EXPECT_TRUE(center->LoadFile(folder.File("nosop.dcm").c_str(), objects));
    EXPECT_EQ(0, objects.GetLength());
    // A file without a Series Instance UID, non-DICOM text, a missing file and a null path all
    // return false.
    EXPECT_FALSE(center->LoadFile(folder.File("noseries.dcm").c_str(), objects));
    EXPECT_FALSE(center->LoadFile(folder.File("text.dcm").c_str(), objects));
    EXPECT_FALSE(center->LoadFile(folder.File("missing.dcm").c_str(), objects));
    EXPECT_FALSE(center->LoadFile(nullptr, objects));
    // The study and series made for the file without SOP Instance UID stay, empty.
    ASSERT_EQ(1, center->GetStudyCount());
    ASSERT_EQ(1, center->GetStudyAt(0)->GetSeriesCount());
    EXPECT_EQ(0, center->GetStudyAt(0)->GetSeriesAt(0)->GetObjectCount());
    EXPECT_EQ(nullptr, center->GetStudyAt(0)->GetSeriesAt(0)->GetObjectAt(0));
}

TEST(DataModel, LookupsCompareWholeTextsExactly)
{
    TestFolder folder;
    Center center(CreateDcmDataCenter());
    // Each UID is a prefix of the other, so a prefix match would find the wrong study; study order
    // follows load order.
    const std::string studies[] = {"1.2.3.10", "1.2.3.1"};
    for (int s = 0; s < 2; ++s) {
        GeneratedImage image;
        image.studyInstanceUID = studies[s];
        image.seriesInstanceUID = studies[s] + ".5";
        image.sopInstanceUID = studies[s] + ".5.9";
        const std::string path = folder.File(std::to_string(s) + ".dcm");
        ASSERT_TRUE(image.Save(path));
        GXArray<IGXDcmObject*> objects;
        ASSERT_TRUE(center->LoadFile(path.c_str(), objects));
    }
    EXPECT_EQ(center->GetStudyAt(1), center->FindStudy("1.2.3.1"));
    EXPECT_EQ(center->GetStudyAt(0), center->FindStudy("1.2.3.10"));
    EXPECT_EQ(nullptr, center->FindStudy("1.2.3"));
    EXPECT_EQ(nullptr, center->FindStudy(nullptr));
    EXPECT_STREQ("1.2.3.1.5", center->FindSeries("1.2.3.1.5")->GetSeriesInstanceUID());
    // Trailing spaces are not trimmed: the lookup needs the exact text.
    EXPECT_EQ(nullptr, center->FindSeries("1.2.3.1.5 "));
    EXPECT_EQ(nullptr, center->FindSeries(nullptr));
    EXPECT_STREQ("1.2.3.10.5.9", center->FindObject("1.2.3.10.5.9")->GetSopInstanceUID());
    EXPECT_EQ(nullptr, center->FindObject(nullptr));
    EXPECT_EQ(nullptr, center->GetStudyAt(0)->FindObject(nullptr));
    EXPECT_EQ(nullptr, center->GetStudyAt(0)->FindSeries(nullptr));
    EXPECT_EQ(nullptr, center->GetStudyAt(0)->GetSeriesAt(0)->FindObject(nullptr));
    // Each study here has exactly one series.
    EXPECT_EQ(nullptr, center->GetStudyAt(0)->GetSeriesAt(1));
}

TEST(DataModel, RemoveSeriesDeletesOnlyItsOwnSeriesKeepingOrder)
{
    TestFolder folder;
    Center center(CreateDcmDataCenter());
    for (int s = 0; s < 3; ++s) {
        GeneratedImage image;
        // The first two files share the default study and the third gets its own, giving two
        // series in study 0 and one in study 1.
        image.seriesInstanceUID += "." + std::to_string(s);
        image.sopInstanceUID += "." + std::to_string(s);
        if (s == 2)
            image.studyInstanceUID += ".2";
        const std::string path = folder.File(std::to_string(s) + ".dcm");
        ASSERT_TRUE(image.Save(path));
        GXArray<IGXDcmObject*> objects;
        ASSERT_TRUE(center->LoadFile(path.c_str(), objects));
    }
    IGXDcmStudy* study = center->GetStudyAt(0);
    IGXDcmSeries* other = center->GetStudyAt(1)->GetSeriesAt(0);
    IGXDcmSeries* second = study->GetSeriesAt(1);
    EXPECT_FALSE(study->RemoveSeries(nullptr));
    // Removing a series of another study still returns true, but that series stays in its own
    // study.
    EXPECT_TRUE(study->RemoveSeries(other));
    EXPECT_EQ(other, center->GetStudyAt(1)->GetSeriesAt(0));
    EXPECT_TRUE(study->RemoveSeries(study->GetSeriesAt(0)));
    EXPECT_EQ(1, study->GetSeriesCount());
    // The former second series moves up to index 0.
    EXPECT_EQ(second, study->GetSeriesAt(0));
}

TEST(DataModel, GenerationsAreOneCounterStartingAtOne)
{
    Center center(CreateDcmDataCenter());
    // Generations start at 1, and each call takes the next value.
    EXPECT_EQ(1u, center->NextGeneration());
    EXPECT_EQ(2u, center->NextGeneration());
    center->Clear(); // takes 3
    // A refused asynchronous load returns id 0 and takes no generation, so the next value is 4.
    EXPECT_EQ(0u, center->LoadFileAsync(nullptr));
    EXPECT_EQ(4u, center->NextGeneration());
}

TEST(DataModel, SynchronousFolderLoadGivesEveryObjectAndEmptyResultsForBadFolders)
{
    Center center(CreateDcmDataCenter());
    // A null path and a missing folder both give empty arrays; there is no separate failure
    // signal.
    EXPECT_EQ(0, center->LoadFolder(nullptr).GetLength());
    EXPECT_EQ(0, center->LoadFolder(RealFolder("no-such-folder").c_str()).GetLength());
    const GXArray<IGXDcmObject*> objects = center->LoadFolder(RealFolder("98892001").c_str());
    // This patient folder holds 7 objects in one study with two series.
    ASSERT_EQ(7, objects.GetLength());
    EXPECT_EQ(1, center->GetStudyCount());
    EXPECT_EQ(2, center->GetStudyAt(0)->GetSeriesCount());
}
