// The main window with its 2D view control, loading pydicom's files for real: the list
// that the load events build, clicks on it, selection from the control, drops.
#include "CodePageNames.h"
#include "MainWindow.h"
#include "PathList.h"
#include "TempFolder.h"
#include "ViewerTestUtil.h"

#include <IGXDcmDataCenter.h>
#include <IGXDcmObject.h>
#include <IGXImageObject.h>
#include <IGXImagora.h>
#include <IGXSeriesWnd.h>

#include <dcmtk/dcmdata/dctk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// What the list should show for one series, read from the files with DCMTK.
struct ExpectedSeries
{
    // CheckList uses this to check that each entry sits under its own study's header.
    std::string study;
    std::wstring patient;
    std::wstring label;
    int images = 0;   // frames
    int pictures = 0; // files with pixel data: the images a series window shows
};

// Each byte becomes one wide character with no code-page conversion, which only suits ASCII text.
std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// Keyed by Series Instance UID. A file is skipped if it fails to load or has no study or series
// UID.
std::map<std::string, ExpectedSeries> ReadSeries(const std::vector<std::string>& paths)
{
    std::map<std::string, ExpectedSeries> series;
    for (const std::string& path : paths) {
        DcmFileFormat file;
        if (file.loadFile(path.c_str()).bad())
            continue;
        DcmDataset* data = file.getDataset();
        OFString study, uid, patient, description, imageType, modality;
        Sint32 frames = 0;
        if (data->findAndGetOFString(DCM_StudyInstanceUID, study).bad() || study.empty() ||
            data->findAndGetOFString(DCM_SeriesInstanceUID, uid).bad() || uid.empty())
            continue;
        // The first file of a series creates its entry. Later files add to the counts and
        // overwrite the text fields, so the last file read sets the patient and the label.
        ExpectedSeries& expected = series[uid.c_str()];
        expected.study = study.c_str();
        expected.pictures += data->tagExists(DCM_PixelData);
        // A file with no positive Number of Frames counts as one image: a 3-frame file and a plain
        // file give 4 images but 2 pictures.
        expected.images +=
            data->findAndGetSint32(DCM_NumberOfFrames, frames).good() && frames > 0 ? frames : 1;
        data->findAndGetOFString(DCM_PatientName, patient);
        // Shown as the corner text shows it: "^" between the name's parts as a space.
        std::string name = patient.c_str();
        std::replace(name.begin(), name.end(), '^', ' ');
        expected.patient = Wide(name);
        data->findAndGetOFString(DCM_SeriesDescription, description);
        // Index 2 reads the third value of Image Type.
        data->findAndGetOFString(DCM_ImageType, imageType, 2);
        data->findAndGetOFString(DCM_Modality, modality);
        // Falls back from Series Description to that Image Type value, then to Modality.
        expected.label = Wide((!description.empty() ? description
                               : !imageType.empty() ? imageType
                                                    : modality)
                                  .c_str());
    }
    return series;
}

// Lists every regular file below the folder, recursively. Files that are not DICOM are left for
// ReadSeries to drop.
std::vector<std::string> FilesBelow(const std::string& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path().string());
    return files;
}

// Counts pixels whose low 24 bits are nonzero; the top byte is ignored.
int LitPixels(HBITMAP bitmap)
{
    const std::vector<uint32_t> pixels = BitmapPixels(bitmap);
    int lit = 0;
    for (uint32_t pixel : pixels)
        lit += (pixel & 0xFFFFFF) != 0;
    return lit;
}

// Each test gets a fresh 1000×800 main window. counter counts the loads the control finishes, and
// clicked receives the UID of each list click.
class MainWindowLoadTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_NE(window.CreateMain(), nullptr);
        SetWindowPos(window, HWND_TOP, 0, 0, 1000, 800, SWP_SHOWWINDOW);
        // Registered before any load, so no finish is missed.
        control()->RegisterCallback(&counter);
        list().OnSeriesClick += [this](const char* uid) {
            clicked = uid;
            return true;
        };
    }

    IGXImagora* control() { return window.GetControl(); }
    ViewerSeriesList& list() { return window.GetSeriesList(); }
    dui::Container* Item(int index)
    {
        return dynamic_cast<dui::Container*>(list().GetListControl()->GetItemAt(index));
    }
    // Headers are told from entries only by their fixed height of 48.
    static bool IsHeader(dui::Container* item) { return item->GetFixedHeight() == 48; }
    static std::wstring EntryLabel(dui::Container* entry)
    {
        // These helpers read fixed child positions. For an entry, the label is the first child of
        // child 2 and the count is the second child of child 3; for a header, the chosen line of
        // child 2.
        return static_cast<dui::Container*>(entry->GetItemAt(2))->GetItemAt(0)->GetText();
    }
    static std::wstring HeaderLine(dui::Container* header, int line)
    {
        return static_cast<dui::Container*>(header->GetItemAt(2))->GetItemAt(line)->GetText();
    }
    static std::wstring EntryCount(dui::Container* entry)
    {
        return static_cast<dui::Container*>(entry->GetItemAt(3))->GetItemAt(1)->GetText();
    }

    // Starts the program's way: paths of a command line, opened without a clear.
    void LoadCommandLine(const std::wstring& arguments)
    {
        GXArray<GXString> paths;
        // An executable name goes in front so the arguments stand where they would in a full
        // command line.
        AddCommandLinePaths((L"OrvaView.exe " + arguments).c_str(), paths);
        // The count is taken before opening, so the wait is for a finish of this load rather than
        // an earlier one.
        const int finished = counter.finished;
        ASSERT_TRUE(window.OpenFiles(paths));
        ASSERT_TRUE(PumpUntil([&] { return counter.finished > finished; }));
    }
    void Drop(const std::vector<std::wstring>& paths)
    {
        const int finished = counter.finished;
        // The handle from MakeDrop rides in WPARAM, as with a shell drop.
        SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(paths)), 0);
        ASSERT_TRUE(PumpUntil([&] { return counter.finished > finished; }));
    }
    // Scrolls the list until the entry shows, clicks it and gives the UID it fired.
    std::string ClickEntry(dui::Container* entry)
    {
        dui::Container* listControl = list().GetListControl();
        list().GetPaintManager().EnsureLayout();
        // Scrolls by the entry's offset from the list's top. Layout runs before, so the offset is
        // current, and after, so the click point matches the new scroll.
        listControl->SetScrollPos(listControl->GetScrollPos() + entry->GetPos().top -
                                  listControl->GetPos().top);
        list().GetPaintManager().EnsureLayout();
        // Cleared so that a click which fires nothing returns an empty UID, which CheckList then
        // reports as unexpected.
        clicked.clear();
        // The entry's first child is the option that the other tests read as selected.
        Click(list(), Center(entry->GetItemAt(0)));
        return clicked;
    }
    // The Series Instance UID of every image of a series window.
    static std::multiset<std::string> ShownSeries(IGXSeriesWnd* series)
    {
        std::multiset<std::string> uids;
        // A multiset, so images of one series count separately and count(uid) == size() shows they
        // all come from one series.
        for (int i = 0; i < series->GetImageObjectCount(); ++i)
            uids.insert(series->GetImageObject(i)->GetDcmObject()->GetSeriesInstanceUID());
        return uids;
    }
    // Checks every header and entry against the files, and that a click on an entry shows
    // all the images of its series in the selected series window; gives the entries' UIDs
    // in list order.
    std::vector<std::string> CheckList(const std::map<std::string, ExpectedSeries>& expected)
    {
        std::vector<std::string> entries;
        std::set<std::string> studiesSeen;
        std::string study;
        for (int i = 0; i < list().GetItemCount(); ++i) {
            dui::Container* item = Item(i);
            if (IsHeader(item)) {
                // A header resets the study, so the next entry binds it and checks the header
                // above.
                study.clear();
                continue;
            }
            // Every entry is clicked, which loads its series into the selected series window
            // before the checks.
            const std::string uid = ClickEntry(item);
            const std::multiset<std::string> shown = ShownSeries(control()->GetSelectedSeriesWindow());
            const auto found = expected.find(uid);
            if (found == expected.end()) {
                ADD_FAILURE() << "unexpected entry " << uid;
                continue;
            }
            // Entries follow the header of their own study, and each study has one header.
            if (study.empty()) {
                // On the first entry after a header, insert returns false if this study already
                // had a header. The item above must be that header, and its second line must show
                // the patient.
                study = found->second.study;
                EXPECT_TRUE(studiesSeen.insert(study).second) << study;
                EXPECT_TRUE(IsHeader(Item(i - 1)));
                EXPECT_EQ(HeaderLine(Item(i - 1), 1), found->second.patient) << study;
            }
            EXPECT_EQ(found->second.study, study) << uid;
            EXPECT_EQ(EntryLabel(item), found->second.label) << uid;
            // The count shows frames, while the window holds one image per file with pixel data.
            EXPECT_EQ(EntryCount(item), std::to_wstring(found->second.images)) << uid;
            EXPECT_EQ(int(shown.size()), found->second.pictures) << uid;
            EXPECT_EQ(shown.count(uid), shown.size()) << uid;
            entries.push_back(uid);
        }
        // Every study of the files must have had a header, and every series exactly one entry.
        std::set<std::string> studies;
        for (const auto& [uid, series] : expected)
            studies.insert(series.study);
        EXPECT_EQ(studiesSeen, studies);
        EXPECT_EQ(entries.size(), expected.size());
        return entries;
    }

    CMainWindow window;
    FinishCounter counter;
    std::string clicked;
};

} // namespace

TEST_F(MainWindowLoadTest, AFolderAndAFileFromTheCommandLineGiveAHeaderPerStudyAndAnEntryPerSeries)
{
    const std::string folder = WindowsPath(TestFile("dicomdirtests"));
    const std::string ct = WindowsPath(TestFile("CT_small.dcm"));
    // Each path is quoted separately, so paths with spaces stay whole.
    LoadCommandLine(L"\"" + Wide(folder) + L"\" \"" + Wide(ct) + L"\"");
    std::vector<std::string> files = FilesBelow(folder);
    files.push_back(ct);
    const auto expected = ReadSeries(files);
    // At least ten series, so a missing or empty data folder fails here.
    ASSERT_GE(expected.size(), 10u);

    // The list and the control show beside each other under the toolbar strip.
    EXPECT_TRUE(IsWindowVisible(list()));
    EXPECT_TRUE(IsWindowVisible(control()->GetHWND()));
    RECT client{}, placed{};
    GetClientRect(window, &client);
    GetWindowRect(control()->GetHWND(), &placed);
    // Maps the two corners from screen to client coordinates of the main window.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&placed), 2);
    // Left 200 leaves room for the list, top 38 for the toolbar strip, and 20 pixels stay free at
    // the bottom.
    EXPECT_EQ(placed.left, 200);
    EXPECT_EQ(placed.top, 38);
    EXPECT_EQ(placed.right, client.right);
    EXPECT_EQ(placed.bottom, client.bottom - 20);
    CheckList(expected);
}

TEST_F(MainWindowLoadTest, ClickingAnEntryShowsItsSeriesAndSelectingAWindowSelectsItsEntry)
{
    const std::string folder = WindowsPath(TestFile("dicomdirtests/98892003"));
    LoadCommandLine(L"\"" + Wide(folder) + L"\"");
    const auto expected = ReadSeries(FilesBelow(folder));
    const std::vector<std::string> entries = CheckList(expected);
    ASSERT_GE(entries.size(), 2u);

    // One row of two series windows. Item 0 is taken as the only header, so Item(i + 1) is
    // entries[i] and window i should show it.
    control()->SetLayout(1, 2);
    for (int i = 0; i < 2; ++i) {
        control()->SelectSeriesWindow(i);
        ClickEntry(Item(i + 1));
        const std::multiset<std::string> shown = ShownSeries(control()->GetSeriesWindow(i));
        EXPECT_EQ(int(shown.size()), expected.at(entries[size_t(i)]).pictures);
        EXPECT_EQ(shown.count(entries[size_t(i)]), shown.size());
    }
    // The shown image is drawn: its capture is not black.
    IGXImageObject* image = nullptr;
    // The captured image must belong to entries[1], the last series clicked. More than 1000 lit
    // pixels counts as drawn. The bitmap is deleted here.
    HBITMAP capture = control()->CaptureToBitmap(0, &image);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetDcmObject()->GetSeriesInstanceUID(), entries[1]);
    EXPECT_GT(LitPixels(capture), 1000);
    DeleteObject(capture);

    // Selecting window 0 selects the entry of the series it shows, silently.
    const auto option = [&](int item) { return static_cast<dui::Option*>(Item(item)->GetItemAt(0)); };
    // The last click left item 2 selected. Selecting window 0 must move the selection to item 1,
    // the series that window shows.
    ASSERT_TRUE(option(2)->IsSelected());
    control()->SelectSeriesWindow(0);
    EXPECT_TRUE(option(1)->IsSelected());
    EXPECT_FALSE(option(2)->IsSelected());
}

TEST_F(MainWindowLoadTest, ADropClearsTheViewAndLoadsEverythingDroppedAsOneRequest)
{
    // An earlier load, so the drop has a view to clear.
    LoadCommandLine(L"\"" + Wide(WindowsPath(TestFile("dicomdirtests/77654033"))) + L"\"");
    ASSERT_GT(list().GetItemCount(), 0);

    const std::string folder = WindowsPath(TestFile("dicomdirtests/98892003/MR1"));
    const std::string ct = WindowsPath(TestFile("CT_small.dcm"));
    const std::string mr = WindowsPath(TestFile("MR_small.dcm"));
    Drop({Wide(folder), Wide(ct), Wide(mr)});
    std::vector<std::string> files = FilesBelow(folder);
    files.push_back(ct);
    files.push_back(mr);
    const auto expected = ReadSeries(files);
    ASSERT_GE(expected.size(), 3u);
    // One finish from the command line and one from the drop, so the three dropped paths made one
    // request.
    EXPECT_EQ(counter.finished, 2);

    // Window 0 took the first series that arrived, and nothing of the earlier load.
    const std::multiset<std::string> shown = ShownSeries(control()->GetSeriesWindow(0));
    ASSERT_FALSE(shown.empty());
    // The first UID in window 0 must come from the dropped files, not the earlier load, and all
    // its images from that series.
    EXPECT_EQ(expected.count(*shown.begin()), 1u);
    EXPECT_EQ(shown.count(*shown.begin()), shown.size());
    CheckList(expected);
}

TEST_F(MainWindowLoadTest, DroppingNothingLoadableEmptiesAndHidesTheListAndTheControl)
{
    LoadCommandLine(L"\"" + Wide(WindowsPath(TestFile("CT_small.dcm"))) + L"\"");
    ASSERT_TRUE(IsWindowVisible(control()->GetHWND()));
    // The path does not exist, so the drop loads nothing.
    Drop({L"C:\\no-such-folder\\nothing.dcm"});
    EXPECT_EQ(list().GetItemCount(), 0);
    EXPECT_FALSE(IsWindowVisible(list()));
    EXPECT_FALSE(IsWindowVisible(control()->GetHWND()));
    EXPECT_TRUE(control()->GetSeriesWindow(0)->IsEmpty());
}

TEST_F(MainWindowLoadTest, TheToolbarsViewButtonsFollowTheListAndActOnTheControl)
{
    ViewerToolBar& toolbar = window.GetToolBar();
    dui::Control* rotate = toolbar.GetPaintManager().FindControl(L"rotateBtn");
    dui::Control* arrow = toolbar.GetPaintManager().FindControl(L"rotateDownBtn");
    ASSERT_NE(rotate, nullptr);
    ASSERT_NE(arrow, nullptr);
    EXPECT_FALSE(rotate->IsEnabled());

    LoadCommandLine(L"\"" + Wide(WindowsPath(TestFile("CT_small.dcm"))) + L"\"");
    EXPECT_TRUE(rotate->IsEnabled());
    IGXImageObject* image = control()->GetSeriesWindow(0)->GetImageObject(0);
    ASSERT_NE(image, nullptr);
    // A quarter turn anticlockwise of the identity: (x, y) becomes (y, -x) for row vectors.
    toolbar.GetPaintManager().EnsureLayout();
    // Aims midway between the rotate button's left edge and its arrow's left edge, at the button's
    // vertical centre, so the click hits the button and not the arrow.
    Click(toolbar, POINT{(rotate->GetPos().left + arrow->GetPos().left) / 2, Center(rotate).y});
    const GXMatrix2R2C& turned = image->GetImagePresentationState().matrix;
    // Only magnitudes are checked, so either sign convention passes; the diagonal must be zero.
    EXPECT_FLOAT_EQ(std::abs(turned.m[0][1]), 1.0f);
    EXPECT_FLOAT_EQ(std::abs(turned.m[1][0]), 1.0f);
    EXPECT_FLOAT_EQ(turned.m[0][0], 0.0f);

    Drop({L"C:\\no-such-folder\\nothing.dcm"});
    EXPECT_FALSE(rotate->IsEnabled());
}

TEST_F(MainWindowLoadTest, TheListIsRebuiltAfterEveryTenthFileFromTheNinthAndWhenTheLoadEnds)
{
    const std::string folder = WindowsPath(TestFile("dicomdirtests/98892003"));
    LoadCommandLine(L"\"" + Wide(folder) + L"\"");
    const int series = int(ReadSeries(FilesBelow(folder)).size());
    int changes = 0;
    // One change event per series on each rebuild, so a rebuild adds `series` to changes.
    list().OnListChange += [&] { return ++changes, true; };
    GXViewerLoadProgress progress;
    progress.total = 25;
    std::vector<int> rebuiltAfter;
    for (progress.done = 1; progress.done <= 25; ++progress.done) {
        const int before = changes;
        // Progress is fed straight to the window, with no real loading.
        window.OnObjectsLoaded(progress);
        if (changes > before) {
            EXPECT_EQ(changes - before, series);
            rebuiltAfter.push_back(progress.done);
        }
    }
    // With a total of 25, rebuilds come at 9 and 19; the next, 29, is past the total. The finish
    // adds a third rebuild, hence 3 × series.
    EXPECT_EQ(rebuiltAfter, (std::vector<int>{9, 19}));
    window.OnLoadFinished(GXViewerLoadResult{});
    EXPECT_EQ(changes, 3 * series);
}

TEST_F(MainWindowLoadTest, ANameOutsideTheCodePageOpensFromTheCommandLineAndByDrop)
{
    const std::wstring& name = kNameOutsideCodePage;
    // If the ANSI code page could spell the name, the test would prove nothing; the message shows
    // which code page was active.
    ASSERT_TRUE(AnsiCodePageLacks(name)) << "code page " << GetACP();
    TempFolder temp;
    const std::wstring folder = temp / name;
    const std::wstring file = folder + L"\\" + name + L".dcm";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    // The source is the ASCII test file. TRUE makes the copy fail if the target already exists.
    ASSERT_TRUE(CopyFileW(Wide(WindowsPath(TestFile("CT_small.dcm"))).c_str(), file.c_str(), TRUE));
    const auto expected = ReadSeries({TestFile("CT_small.dcm")});
    ASSERT_EQ(expected.size(), 1u);

    struct Case
    {
        const char* way;
        std::wstring path;
        bool drop;
    };
    const Case cases[] = {
        {"command line, file", file, false},
        {"command line, folder", folder, false},
        {"drop, file", file, true},
        {"drop, folder", folder, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        // Cleared before each case, so CheckList sees only that case's single series.
        control()->Clear();
        if (c.drop)
            Drop({c.path});
        else
            LoadCommandLine(L"\"" + c.path + L"\"");
        CheckList(expected);
    }
}
