#include "MainWindow.h"
#include "TempFolder.h"
#include "ViewerTestUtil.h"

#include <IGXDcmDataCenter.h>
#include <IGXDcmObject.h>
#include <IGXDcmSeries.h>
#include <IGXDcmStudy.h>

#include <dcmtk/dcmdata/dctk.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The main window with pydicom's dicomdirtests folder walked into its list.
class SeriesListTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_NE(window.CreateMain(), nullptr);
        SetWindowPos(window, nullptr, 0, 0, 900, 1000, SWP_NOZORDER);
        center = CreateDcmDataCenter();
        center->LoadFolder(TestFile("dicomdirtests").c_str());
        ASSERT_GT(center->GetStudyCount(), 1);
        window.WalkDataCenter(center);
        list().GetPaintManager().EnsureLayout();
        Pump();
    }
    void TearDown() override
    {
        list().ClearAll();
        ReleaseDcmDataCenter(center);
    }

    ViewerSeriesList& list() { return window.GetSeriesList(); }
    dui::Container* Item(int index)
    {
        return dynamic_cast<dui::Container*>(list().GetListControl()->GetItemAt(index));
    }
    static dui::Option* OptionOf(dui::Container* item)
    {
        return dynamic_cast<dui::Option*>(item->GetItemAt(0));
    }
    static std::wstring EntryLabel(dui::Container* entry)
    {
        return static_cast<dui::Container*>(entry->GetItemAt(2))->GetItemAt(0)->GetText();
    }
    static std::wstring EntryCount(dui::Container* entry)
    {
        return static_cast<dui::Container*>(entry->GetItemAt(3))->GetItemAt(1)->GetText();
    }
    static bool IsHeader(dui::Container* item) { return item->GetFixedHeight() == 48; }

    CMainWindow window;
    IGXDcmDataCenter* center = nullptr;
};

} // namespace

TEST_F(SeriesListTest, EachStudyHeaderIsFollowedByItsSeriesWithCounts)
{
    int index = 0;
    for (int s = 0; s < center->GetStudyCount(); ++s) {
        IGXDcmStudy* study = center->GetStudyAt(s);
        ASSERT_TRUE(IsHeader(Item(index))) << index;
        ++index;
        for (int j = 0; j < study->GetSeriesCount(); ++j, ++index) {
            dui::Container* entry = Item(index);
            ASSERT_FALSE(IsHeader(entry)) << index;
            // Every file of this folder holds one frame.
            EXPECT_EQ(EntryCount(entry), std::to_wstring(study->GetSeriesAt(j)->GetObjectCount()));
            EXPECT_FALSE(EntryLabel(entry).empty());
        }
    }
    EXPECT_EQ(index, list().GetItemCount());
    EXPECT_TRUE(IsWindowVisible(list()));
}

TEST_F(SeriesListTest, HeaderShowsDateTimeAndPatientName)
{
    IGXDcmObject* object = center->GetStudyAt(0)->GetSeriesAt(0)->GetObjectAt(0);
    std::string date, time, name;
    object->GetAttributeValue(0x00080020, date);
    object->GetAttributeValue(0x00080030, time);
    object->GetAttributeValue(0x00100010, name);
    ASSERT_EQ(date.size(), 8u);
    auto* lines = static_cast<dui::Container*>(Item(0)->GetItemAt(2));
    const std::string shown(lines->GetItemAt(0)->GetText().begin(), lines->GetItemAt(0)->GetText().end());
    EXPECT_EQ(shown.substr(0, 11),
              date.substr(0, 4) + "/" + date.substr(4, 2) + "/" + date.substr(6, 2) + " ");
    EXPECT_EQ(shown.substr(11, 3), time.substr(0, 2) + ":");
    EXPECT_EQ(std::wstring(name.begin(), name.end()), lines->GetItemAt(1)->GetText());
}

TEST_F(SeriesListTest, SecondWalkRefreshesWithoutNewEntriesAndKeepsTheThumbnail)
{
    const int items = list().GetItemCount();
    const char* uid = center->GetStudyAt(0)->GetSeriesAt(0)->GetSeriesInstanceUID();
    const std::wstring name(uid, uid + strlen(uid));
    Gdiplus::Bitmap* thumbnail = list().GetPaintManager().GetImage(name);
    ASSERT_NE(thumbnail, nullptr);
    window.WalkDataCenter(center);
    EXPECT_EQ(list().GetItemCount(), items);
    EXPECT_EQ(list().GetPaintManager().GetImage(name), thumbnail);
}

TEST_F(SeriesListTest, ClickingAHeaderCollapsesAndExpandsItsStudy)
{
    const int seriesCount = center->GetStudyAt(0)->GetSeriesCount();
    Click(list(), Center(OptionOf(Item(0))));
    for (int i = 1; i <= seriesCount; ++i)
        EXPECT_FALSE(Item(i)->IsVisible()) << i;
    EXPECT_TRUE(Item(seriesCount + 1)->IsVisible());
    EXPECT_EQ(Item(0)->GetItemAt(1)->GetText(), L"+");

    // A refresh of a collapsed study keeps its entries hidden.
    window.WalkDataCenter(center);
    EXPECT_FALSE(Item(1)->IsVisible());

    list().GetPaintManager().EnsureLayout();
    Click(list(), Center(OptionOf(Item(0))));
    for (int i = 1; i <= seriesCount; ++i)
        EXPECT_TRUE(Item(i)->IsVisible()) << i;
    EXPECT_EQ(Item(0)->GetItemAt(1)->GetText(), L"-");
}

TEST_F(SeriesListTest, ClickingAnEntryFiresItsSeriesAndSelectingFromOutsideIsSilent)
{
    std::string clicked;
    list().OnSeriesClick += [&](const char* uid) {
        clicked = uid;
        return true;
    };
    Click(list(), Center(OptionOf(Item(1))));
    EXPECT_EQ(clicked, center->GetStudyAt(0)->GetSeriesAt(0)->GetSeriesInstanceUID());
    EXPECT_TRUE(OptionOf(Item(1))->IsSelected());

    clicked.clear();
    IGXDcmStudy* second = center->GetStudyAt(1);
    EXPECT_TRUE(list().SelectSeries(second->GetSeriesAt(0)->GetSeriesInstanceUID()));
    const int entry = center->GetStudyAt(0)->GetSeriesCount() + 2;
    EXPECT_TRUE(OptionOf(Item(entry))->IsSelected());
    EXPECT_FALSE(OptionOf(Item(1))->IsSelected());
    EXPECT_TRUE(clicked.empty());
}

TEST_F(SeriesListTest, ClearAllEmptiesAndHidesTheList)
{
    list().ClearAll();
    EXPECT_EQ(list().GetItemCount(), 0);
    EXPECT_FALSE(IsWindowVisible(list()));
    const char* uid = center->GetStudyAt(0)->GetSeriesAt(0)->GetSeriesInstanceUID();
    EXPECT_EQ(list().GetPaintManager().GetImage(std::wstring(uid, uid + strlen(uid))), nullptr);
}

TEST(SeriesListThumbnail, IsTriedAgainOnEveryRefreshUntilOneIsMade)
{
    // CT_small.dcm as two images of a new series: the first without its pixel data.
    TempFolder folder;
    std::string paths[2];
    for (int i = 0; i < 2; ++i) {
        DcmFileFormat file;
        ASSERT_TRUE(file.loadFile(TestFile("CT_small.dcm").c_str()).good());
        DcmDataset* data = file.getDataset();
        data->putAndInsertString(DCM_SeriesInstanceUID, "1.2.826.0.1.3680043.2.1143.77.1");
        data->putAndInsertString(DCM_SOPInstanceUID, i == 0 ? "1.2.826.0.1.3680043.2.1143.77.1.1"
                                                            : "1.2.826.0.1.3680043.2.1143.77.1.2");
        data->putAndInsertString(DCM_InstanceNumber, i == 0 ? "1" : "2");
        if (i == 0)
            delete data->remove(DCM_PixelData);
        paths[i] = GXString((folder / (L"image" + std::to_wstring(i) + L".dcm")).c_str()).c_str();
        ASSERT_TRUE(file.saveFile(paths[i].c_str(), EXS_LittleEndianExplicit).good());
    }

    CMainWindow window;
    ASSERT_NE(window.CreateMain(), nullptr);
    IGXDcmDataCenter* center = CreateDcmDataCenter();
    ViewerSeriesList& list = window.GetSeriesList();
    const std::wstring name = L"1.2.826.0.1.3680043.2.1143.77.1";
    GXArray<IGXDcmObject*> objects;
    const auto thumbnailControl = [&] {
        auto* entry = dynamic_cast<dui::Container*>(list.GetListControl()->GetItemAt(1));
        return entry ? entry->GetItemAt(1) : nullptr;
    };

    // One image, the middle one, has no pixels: no picture yet.
    ASSERT_TRUE(center->LoadFile(paths[0].c_str(), objects));
    window.WalkDataCenter(center);
    ASSERT_NE(thumbnailControl(), nullptr);
    EXPECT_EQ(list.GetPaintManager().GetImage(name), nullptr);
    EXPECT_TRUE(thumbnailControl()->GetBkImage().empty());

    // The next refresh finds the second image in the middle and makes the picture.
    ASSERT_TRUE(center->LoadFile(paths[1].c_str(), objects));
    window.WalkDataCenter(center);
    EXPECT_NE(list.GetPaintManager().GetImage(name), nullptr);
    EXPECT_EQ(thumbnailControl()->GetBkImage(), name);

    list.ClearAll();
    ReleaseDcmDataCenter(center);
}

// With ORVA_VIEWER_HOLD_MS set, the loaded window stays up that long for a screenshot.
TEST_F(SeriesListTest, HoldsTheWindowForAScreenshotWhenAsked)
{
    const char* hold = std::getenv("ORVA_VIEWER_HOLD_MS");
    if (!hold)
        GTEST_SKIP() << "ORVA_VIEWER_HOLD_MS not set";
    SetWindowPos(window, HWND_TOP, 0, 0, 900, 1000, SWP_SHOWWINDOW);
    const DWORD end = GetTickCount() + static_cast<DWORD>(std::atoi(hold));
    while (GetTickCount() < end) {
        Pump();
        Sleep(20);
    }
}
