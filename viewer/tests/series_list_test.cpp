/*
 * Checks the main window's series list against studies held by a DICOM data center. Each study
 * gets a 48-pixel header followed by one entry per series with its object count. The tests also
 * cover names shown as the corners show them, masking by Hide Patient Data, collapsing, selection,
 * clearing and thumbnails. SeriesListWindow creates the window and an empty center, and Walk
 * passes the center to WalkDataCenter, lays the list out and pumps so click points can be taken.
 * SeriesListTest loads a test folder first. SeriesListThumbnail writes altered copies of one CT
 * file to control whether a series gets a picture.
 */
#include "GeneratedImage.h"
#include "MainWindow.h"
#include "MenuRecorder.h"
#include "TempFolder.h"
#include "ViewerTestUtil.h"

#include <IGXDcmDataCenter.h>
#include <IGXDcmObject.h>
#include <IGXDcmSeries.h>
#include <IGXDcmStudy.h>
#include <IGXImagora.h>

#include <dcmtk/dcmdata/dctk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The main window and a data center whose studies are walked into its list.
class SeriesListWindow : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_NE(window.CreateMain(), nullptr);
        SetWindowPos(window, nullptr, 0, 0, 900, 1000, SWP_NOZORDER);
        center = CreateDcmDataCenter();
    }
    void TearDown() override
    {
        list().ClearAll();
        ReleaseDcmDataCenter(center);
    }
    void Walk()
    {
        window.WalkDataCenter(center);
        list().GetPaintManager().EnsureLayout();
        Pump();
    }

    ViewerSeriesList& list() { return window.GetSeriesList(); }
    // Items are the list's rows in display order, headers and entries alike; dynamic_cast gives
    // nullptr for a row that is not a container.
    dui::Container* Item(int index)
    {
        return dynamic_cast<dui::Container*>(list().GetListControl()->GetItemAt(index));
    }
    static dui::Option* OptionOf(dui::Container* item)
    {
        return dynamic_cast<dui::Option*>(item->GetItemAt(0));
    }
    // The child indexes here and below follow the row layout the list builds: an entry's label is
    // in its third child and its count in the second slot of its fourth child.
    static std::wstring EntryLabel(dui::Container* entry)
    {
        return static_cast<dui::Container*>(entry->GetItemAt(2))->GetItemAt(0)->GetText();
    }
    static std::wstring EntryCount(dui::Container* entry)
    {
        return static_cast<dui::Container*>(entry->GetItemAt(3))->GetItemAt(1)->GetText();
    }
    // Headers are told from entries only by their fixed height of 48.
    static bool IsHeader(dui::Container* item) { return item->GetFixedHeight() == 48; }
    static std::wstring HeaderName(dui::Container* header)
    {
        return static_cast<dui::Container*>(header->GetItemAt(2))->GetItemAt(1)->GetText();
    }
    // The Patient's Name of each study header, in list order.
    std::vector<std::wstring> HeaderNames()
    {
        std::vector<std::wstring> names;
        for (int i = 0; i < list().GetItemCount(); ++i)
            if (IsHeader(Item(i)))
                names.push_back(HeaderName(Item(i)));
        return names;
    }
    // Chooses "Hide Patient Data" from the menu of the main window's annotations button.
    void ToggleHidePatientData()
    {
        ViewerToolBar& toolbar = window.GetToolBar();
        toolbar.GetPaintManager().EnsureLayout();
        // The toolbar is laid out first so tagBtn and tagDownBtn have positions. MenuRecorder is
        // told what to pick before the click on the menu part opens the menu. Exactly one menu
        // must have opened.
        dui::PaintManager& pm = toolbar.GetPaintManager();
        MenuRecorder menus;
        menus.Choose(L"Hide Patient Data");
        Click(toolbar,
              SplitPoint(*pm.FindControl(L"tagBtn"), *pm.FindControl(L"tagDownBtn"), Where::MenuPart));
        ASSERT_EQ(menus.menus().size(), 1u);
    }

    CMainWindow window;
    IGXDcmDataCenter* center = nullptr;
};

// pydicom's dicomdirtests folder walked into the list.
class SeriesListTest : public SeriesListWindow
{
  protected:
    void SetUp() override
    {
        SeriesListWindow::SetUp();
        // Tests that look at the second study need more than one study.
        center->LoadFolder(TestFile("dicomdirtests").c_str());
        ASSERT_GT(center->GetStudyCount(), 1);
        Walk();
    }
};

// A stored Patient's Name as the corner text shows it: "^" between the parts as a space.
std::wstring ShownName(std::string stored)
{
    // Only '^' is replaced, so "^^^^" becomes four spaces and other characters such as '=' stay.
    std::replace(stored.begin(), stored.end(), '^', ' ');
    return std::wstring(stored.begin(), stored.end());
}

} // namespace

TEST_F(SeriesListTest, EachStudyHeaderIsFollowedByItsSeriesWithCounts)
{
    int index = 0;
    // Walks the center in its own order, so this also checks the list keeps study and series
    // order; index reaches the item count only if the list has no extra rows.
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
    // The three attributes are read as the date, time and name that the first header should show.
    object->GetAttributeValue(0x00080020, date);
    object->GetAttributeValue(0x00080030, time);
    object->GetAttributeValue(0x00100010, name);
    ASSERT_EQ(date.size(), 8u);
    auto* lines = static_cast<dui::Container*>(Item(0)->GetItemAt(2));
    const std::string shown(lines->GetItemAt(0)->GetText().begin(), lines->GetItemAt(0)->GetText().end());
    // The header starts with the date as "YYYY/MM/DD " (11 characters) and then the hour and a
    // colon. For example, a stored 20230105 shows as "2023/01/05 ".
    EXPECT_EQ(shown.substr(0, 11),
              date.substr(0, 4) + "/" + date.substr(4, 2) + "/" + date.substr(6, 2) + " ");
    EXPECT_EQ(shown.substr(11, 3), time.substr(0, 2) + ":");
    // A name containing '^' makes sure the replacement is actually exercised.
    ASSERT_NE(name.find('^'), std::string::npos);
    EXPECT_EQ(ShownName(name), lines->GetItemAt(1)->GetText());
}

TEST_F(SeriesListTest, HiddenPatientDataMasksTheNameInEveryHeaderUntilShownAgain)
{
    // The names as shown, one per study of the data center in its order.
    std::vector<std::wstring> stored;
    for (int s = 0; s < center->GetStudyCount(); ++s) {
        std::string name;
        center->GetStudyAt(s)->GetSeriesAt(0)->GetObjectAt(0)->GetAttributeValue(0x00100010, name);
        ASSERT_FALSE(name.empty());
        stored.push_back(ShownName(name));
    }
    // Before any toggle, each header shows its study's name, in data-center order.
    ASSERT_EQ(HeaderNames(), stored);

    ToggleHidePatientData();
    EXPECT_TRUE(window.GetControl()->IsHidePatientData());
    // While data is hidden, every header shows "***" and the number of headers stays the same.
    EXPECT_EQ(HeaderNames(), std::vector<std::wstring>(stored.size(), L"***"));

    // A study added while hidden is masked too.
    IGXDcmDataCenter* other = CreateDcmDataCenter();
    GXArray<IGXDcmObject*> objects;
    ASSERT_TRUE(other->LoadFile(TestFile("CT_small.dcm").c_str(), objects));
    // Walking a second center adds its study after the existing ones, so there is one header more.
    window.WalkDataCenter(other);
    EXPECT_EQ(HeaderNames(), std::vector<std::wstring>(stored.size() + 1, L"***"));

    ToggleHidePatientData();
    EXPECT_FALSE(window.GetControl()->IsHidePatientData());
    // Shown again, the added study's name comes last, with '^' turned into a space.
    stored.push_back(L"CompressedSamples CT1");
    EXPECT_EQ(HeaderNames(), stored);
    // The other center's rows are cleared from the list before that center is released.
    list().ClearAll();
    ReleaseDcmDataCenter(other);
}

TEST_F(SeriesListTest, SecondWalkRefreshesWithoutNewEntriesAndKeepsTheThumbnail)
{
    const int items = list().GetItemCount();
    const char* uid = center->GetStudyAt(0)->GetSeriesAt(0)->GetSeriesInstanceUID();
    const std::wstring name(uid, uid + strlen(uid));
    // Thumbnails are kept in the paint manager under the series UID widened to wchar_t.
    Gdiplus::Bitmap* thumbnail = list().GetPaintManager().GetImage(name);
    ASSERT_NE(thumbnail, nullptr);
    window.WalkDataCenter(center);
    EXPECT_EQ(list().GetItemCount(), items);
    // Getting the same pointer back shows the second walk reused the picture rather than making a
    // new one.
    EXPECT_EQ(list().GetPaintManager().GetImage(name), thumbnail);
}

TEST_F(SeriesListTest, ClickingAHeaderCollapsesAndExpandsItsStudy)
{
    const int seriesCount = center->GetStudyAt(0)->GetSeriesCount();
    // A header's first child is its option. Clicking it hides that study's entries up to the next
    // header and turns the sign in its second child from "-" to "+".
    Click(list(), Center(OptionOf(Item(0))));
    for (int i = 1; i <= seriesCount; ++i)
        EXPECT_FALSE(Item(i)->IsVisible()) << i;
    EXPECT_TRUE(Item(seriesCount + 1)->IsVisible());
    EXPECT_EQ(Item(0)->GetItemAt(1)->GetText(), L"+");

    // A refresh of a collapsed study keeps its entries hidden.
    window.WalkDataCenter(center);
    EXPECT_FALSE(Item(1)->IsVisible());

    // The layout is refreshed before the click point is taken from it.
    list().GetPaintManager().EnsureLayout();
    Click(list(), Center(OptionOf(Item(0))));
    for (int i = 1; i <= seriesCount; ++i)
        EXPECT_TRUE(Item(i)->IsVisible()) << i;
    EXPECT_EQ(Item(0)->GetItemAt(1)->GetText(), L"-");
}

TEST_F(SeriesListTest, ClickingAnEntryFiresItsSeriesAndSelectingFromOutsideIsSilent)
{
    std::string clicked;
    // Clicking an entry calls the handler with that entry's series UID.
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
    // The first study uses one header row plus one row per series, so the second study's first
    // entry follows at that count plus 2. For example, with three series, rows 0 to 3 belong to
    // study 0, row 4 is study 1's header and row 5 its first entry.
    const int entry = center->GetStudyAt(0)->GetSeriesCount() + 2;
    EXPECT_TRUE(OptionOf(Item(entry))->IsSelected());
    EXPECT_FALSE(OptionOf(Item(1))->IsSelected());
    // Selecting through SelectSeries does not call OnSeriesClick.
    EXPECT_TRUE(clicked.empty());
}

TEST_F(SeriesListTest, ClearAllEmptiesAndHidesTheList)
{
    list().ClearAll();
    EXPECT_EQ(list().GetItemCount(), 0);
    EXPECT_FALSE(IsWindowVisible(list()));
    const char* uid = center->GetStudyAt(0)->GetSeriesAt(0)->GetSeriesInstanceUID();
    // Clearing also drops the series' thumbnail image.
    EXPECT_EQ(list().GetPaintManager().GetImage(std::wstring(uid, uid + strlen(uid))), nullptr);
}

// Images of CT_small.dcm in a series of their own, walked into the list of a main window.
class SeriesListThumbnail : public testing::Test
{
  protected:
    // Whole keeps the Pixel Data, None removes it and Half keeps only its first half.
    enum class Pixels { Whole, None, Half };

    void SetUp() override
    {
        ASSERT_NE(window.CreateMain(), nullptr);
        center = CreateDcmDataCenter();
    }
    void TearDown() override
    {
        window.GetSeriesList().ClearAll();
        ReleaseDcmDataCenter(center);
    }

    // Writes CT_small.dcm as image number of the series, with its pixels as asked.
    std::string WriteImage(int number, Pixels pixels)
    {
        DcmFileFormat file;
        EXPECT_TRUE(file.loadFile(TestFile("CT_small.dcm").c_str()).good());
        DcmDataset* data = file.getDataset();
        // Every image shares kSeriesUid as its series, and its SOP instance UID is kSeriesUid
        // followed by "." and the number, so numbers 1 and 2 make two objects of one series.
        const std::string uid = std::string(kSeriesUid) + "." + std::to_string(number);
        data->putAndInsertString(DCM_SeriesInstanceUID, kSeriesUid);
        data->putAndInsertString(DCM_SOPInstanceUID, uid.c_str());
        data->putAndInsertString(DCM_InstanceNumber, std::to_string(number).c_str());
        if (pixels == Pixels::None) {
            // remove hands the removed element to the caller, which deletes it.
            delete data->remove(DCM_PixelData);
        } else if (pixels == Pixels::Half) {
            const Uint16* words = nullptr;
            unsigned long count = 0;
            EXPECT_TRUE(data->findAndGetUint16Array(DCM_PixelData, words, &count).good());
            // Keeps count / 2 words. For example, 1000 words become 500, too few for the image's
            // size.
            const std::vector<Uint16> half(words, words + count / 2);
            data->putAndInsertUint16Array(DCM_PixelData, half.data(), half.size());
        }
        const std::string path =
            GXString((folder / (L"image" + std::to_wstring(number) + L".dcm")).c_str()).c_str();
        EXPECT_TRUE(file.saveFile(path.c_str(), EXS_LittleEndianExplicit).good());
        return path;
    }
    void Load(const std::string& path)
    {
        GXArray<IGXDcmObject*> objects;
        ASSERT_TRUE(center->LoadFile(path.c_str(), objects));
    }
    bool HasPicture()
    {
        // Row 0 is the study header, so row 1 is the series entry.
        auto* entry = dynamic_cast<dui::Container*>(window.GetSeriesList().GetListControl()->GetItemAt(1));
        dui::Control* thumbnail = entry ? entry->GetItemAt(1) : nullptr;
        const std::wstring name(kSeriesUid, kSeriesUid + strlen(kSeriesUid));
        const bool made = window.GetSeriesList().GetPaintManager().GetImage(name) != nullptr;
        // A picture that was made must also be the entry's background image, and with no picture
        // the entry shows none.
        EXPECT_EQ(made, thumbnail && thumbnail->GetBkImage() == name);
        return made;
    }

    static constexpr const char* kSeriesUid = "1.2.826.0.1.3680043.2.1143.77.1";
    TempFolder folder;
    CMainWindow window;
    IGXDcmDataCenter* center = nullptr;
};

TEST_F(SeriesListThumbnail, IsTriedAgainWhenAnotherImageIsInTheMiddle)
{
    // The only image, the middle one, has no pixels: no picture yet.
    Load(WriteImage(1, Pixels::None));
    window.WalkDataCenter(center);
    EXPECT_FALSE(HasPicture());

    // The next refresh finds the second image in the middle and makes the picture.
    Load(WriteImage(2, Pixels::Whole));
    window.WalkDataCenter(center);
    EXPECT_TRUE(HasPicture());
}

// A file that gives no picture is not read again on later refreshes (a large report would
// hold up the window each time). Each file here is replaced on disk by a whole image once
// loaded: reading it again would make a picture.
TEST_F(SeriesListThumbnail, AFileThatGaveNoPictureIsNotReadAgain)
{
    const struct
    {
        Pixels loaded;
        bool replacedBeforeTheFirstRefresh;
    } cases[] = {
        {Pixels::None, true},  // no Pixel Data: not read for a picture at all
        {Pixels::Half, false}, // Pixel Data too short for its image: read once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loaded == Pixels::None ? "no pixel data" : "half the pixel data");
        // Each case starts from an empty center and list, so the first walk meets the series
        // fresh.
        center->Clear();
        window.GetSeriesList().ClearAll();
        Load(WriteImage(1, c.loaded));
        if (c.replacedBeforeTheFirstRefresh)
            WriteImage(1, Pixels::Whole);
        window.WalkDataCenter(center);
        EXPECT_FALSE(HasPicture());
        WriteImage(1, Pixels::Whole);
        // Two more walks after the file is whole: neither reads it again.
        window.WalkDataCenter(center);
        window.WalkDataCenter(center);
        EXPECT_FALSE(HasPicture());
    }
}

// With ORVA_VIEWER_HOLD_MS set, the loaded window stays up that long for a screenshot.
TEST_F(SeriesListTest, HoldsTheWindowForAScreenshotWhenAsked)
{
    const char* hold = std::getenv("ORVA_VIEWER_HOLD_MS");
    if (!hold)
        GTEST_SKIP() << "ORVA_VIEWER_HOLD_MS not set";
    SetWindowPos(window, HWND_TOP, 0, 0, 900, 1000, SWP_SHOWWINDOW);
    // atoi gives 0 for text that is not a number, which ends the wait at once. The loop pumps
    // every 20 ms so the window keeps painting.
    const DWORD end = GetTickCount() + static_cast<DWORD>(std::atoi(hold));
    while (GetTickCount() < end) {
        Pump();
        Sleep(20);
    }
}

TEST_F(SeriesListWindow, StudyHeadersShowPatientNamesAsTheCornersDo)
{
    // Each name in a study of its own; the expected texts written by hand.
    const struct
    {
        const char* characterSet; // nullptr: none given
        const char* stored;
        const wchar_t* shown;
    } names[] = {
        {nullptr, "Cranium^Example", L"Cranium Example"},
        {nullptr, "^^^^", L"    "},
        {nullptr, "Doe^John^Quincy^Dr.^Jr.", L"Doe John Quincy Dr. Jr."},
        {nullptr, "Plain", L"Plain"},
        {"ISO_IR 100", "Buc^J\xE9r\xF4me", L"Buc J\u00E9r\u00F4me"},
        {"ISO_IR 192", "Wang^XiaoDong=\xE7\x8E\x8B^\xE5\xB0\x8F\xE6\x9D\xB1", L"Wang XiaoDong=\u738B \u5C0F\u6771"},
    };
    TempFolder folder;
    std::vector<std::wstring> expected;
    int index = 0;
    for (const auto& name : names) {
        GeneratedImage image;
        // Suffixes give each name its own study, series and instance UIDs, so each file makes one
        // header.
        image.studyInstanceUID += "." + std::to_string(++index);
        image.seriesInstanceUID = image.studyInstanceUID + ".1";
        image.sopInstanceUID = image.seriesInstanceUID + ".1";
        image.FillPixels();
        // The character set is added only when given, so the other names are stored without one.
        image.extra = [&](DcmDataset& d) {
            if (name.characterSet)
                d.putAndInsertString(DCM_SpecificCharacterSet, name.characterSet);
            d.putAndInsertString(DCM_PatientName, name.stored);
        };
        const std::wstring path = folder / (L"name" + std::to_wstring(index) + L".dcm");
        ASSERT_TRUE(image.Save(std::string(path.begin(), path.end())));
        GXArray<IGXDcmObject*> objects;
        ASSERT_TRUE(center->LoadFile(std::string(path.begin(), path.end()).c_str(), objects)) << name.stored;
        expected.push_back(name.shown);
    }
    // One walk after all loads; the headers are expected in load order.
    Walk();
    EXPECT_EQ(HeaderNames(), expected);
}
