/*
 * Tests the tag dialog by opening it modelessly on sample files, pumping messages, and reading the
 * caption and list view back through Win32. The fixture opens an ObservedDlg, so a test can see
 * the object delete itself. TearDown closes a dialog that is still alive through the Close
 * button's command. Tests that open several files call TearDown between them. Dropped files are
 * simulated with DROPFILES blocks built by hand.
 */
#include "CodePageNames.h"
#include "TagscopeDlg.h"
#include "TagscopeResources.h"
#include "TempFolder.h"

#include <winfw/ListView.h>

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string testFiles = ORVA_TEST_DATA "/test_files/";
const std::string charsetFiles = ORVA_TEST_DATA "/charset_files/";

enum ColumnIndex { TagColumn, VrColumn, LengthColumn, DescriptionColumn, ValueColumn };

// Tells the test when the dialog object has deleted itself.
class ObservedDlg : public TagscopeDlg
{
  public:
    // The flag pointer points into the fixture, which outlives every dialog it opens.
    ObservedDlg(const GXString& path, bool* deleted) : TagscopeDlg(path), m_deleted(deleted) {}
    ~ObservedDlg() override { *m_deleted = true; }

  private:
    bool* m_deleted;
};

void Pump()
{
    MSG msg;
    // Pending messages are handled without waiting, so showing, resizing and destroying finish
    // before the checks run.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

std::wstring Caption(HWND hwnd)
{
    wchar_t text[1024] = {};
    // Captions longer than 1023 characters would be cut off.
    GetWindowTextW(hwnd, text, 1024);
    return text;
}

RECT ChildRect(HWND dialog, int id)
{
    RECT rc;
    GetWindowRect(GetDlgItem(dialog, id), &rc);
    // The rectangle's two corners are converted from screen to dialog client coordinates.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// A WM_DROPFILES handle naming the paths, as the shell makes it; DragFinish frees it.
HDROP MakeDrop(const std::vector<std::wstring>& paths)
{
    // The count is one final terminator plus each path and its own terminator. For "a" and "bc" it
    // is 1 + 2 + 3 = 6 characters.
    size_t chars = 1;
    for (const std::wstring& path : paths)
        chars += path.size() + 1;
    // GMEM_ZEROINIT supplies all the terminators, since memcpy copies only characters and steps
    // past one zeroed character after each path.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    // The names start directly after the header, and fWide marks them as UTF-16.
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    auto* names = reinterpret_cast<wchar_t*>(header + 1);
    for (const std::wstring& path : paths) {
        std::memcpy(names, path.c_str(), path.size() * sizeof(wchar_t));
        names += path.size() + 1;
    }
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

std::wstring Wide(const std::string& text)
{
    // Each char widens on its own, which matches only for ASCII paths.
    return std::wstring(text.begin(), text.end());
}

class TagscopeTest : public ::testing::Test
{
  protected:
    void Open(const std::string& path)
    {
        m_deleted = false;
        // The dialog is allocated with new because it deletes itself when its window is destroyed.
        m_dialog = new ObservedDlg(GXString(path.c_str()), &m_deleted);
        m_hwnd = m_dialog->DoModeless(nullptr);
        // A failed ASSERT leaves only Open. The test goes on, and the Tear-down skips the missing
        // window.
        ASSERT_NE(m_hwnd, nullptr);
        ShowWindow(m_hwnd, SW_SHOWNORMAL);
        Pump();
        m_list.Attach(GetDlgItem(m_hwnd, IDC_TAGSCOPE_LIST));
    }
    void TearDown() override
    {
        // m_deleted is checked first, so an object that already deleted itself is never touched.
        // The Close command destroys the window and, through it, the object.
        if (!m_deleted && m_hwnd && IsWindow(m_hwnd))
            SendMessageW(m_hwnd, WM_COMMAND, MAKEWPARAM(IDC_TAGSCOPE_CLOSE, BN_CLICKED), 0);
        Pump();
    }

    // The first row whose tag column (without indentation) is tag, or -1.
    int FindRow(const std::wstring& tag, int from = 0) const
    {
        for (int row = from; row < m_list.GetItemCount(); ++row) {
            const std::wstring text = m_list.GetItemText(row, TagColumn);
            // The indentation is stripped before comparing. The from argument lets a search start
            // at a sequence row to find its nested items.
            if (text.substr(text.find_first_not_of(L' ')) == tag)
                return row;
        }
        return -1;
    }
    // Indent counts the leading spaces, two per sequence level.
    int Indent(int row) const { return int(m_list.GetItemText(row, TagColumn).find_first_not_of(L' ')); }

    ObservedDlg* m_dialog = nullptr;
    HWND m_hwnd = nullptr;
    bool m_deleted = false;
    winfw::ListView m_list;
};

TEST_F(TagscopeTest, ListsEveryAttributeOfACtWithItsColumns)
{
    const std::string path = testFiles + "CT_small.dcm";
    Open(path);
    // A readable file shows its path as the caption.
    EXPECT_EQ(Caption(m_hwnd), Wide(path));

    const wchar_t* headers[] = {L"Tag ID", L"VR", L"Length", L"Description", L"Value"};
    const int widths[] = {120, 40, 60, 200, 800};
    const HWND header = ListView_GetHeader(m_list.GetHwnd());
    ASSERT_EQ(Header_GetItemCount(header), 5);
    for (int column = 0; column < 5; ++column) {
        wchar_t text[32] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = 32;
        SendMessageW(header, HDM_GETITEMW, column, reinterpret_cast<LPARAM>(&item));
        EXPECT_STREQ(text, headers[column]);
        EXPECT_EQ(m_list.GetColumnWidth(column), widths[column]);
    }
    EXPECT_TRUE(m_list.GetExtendedStyle() & LVS_EX_FULLROWSELECT);

    // Meta information first, then the dataset.
    ASSERT_GT(m_list.GetItemCount(), 50);
    // The first row's tag begins with group 0002, which is the file meta information.
    EXPECT_EQ(m_list.GetItemText(0, TagColumn).substr(0, 5), L"(0002");

    // "CompressedSamples^CT1" is 21 characters, padded to an even 22.
    const int name = FindRow(L"(0010,0010)");
    ASSERT_GE(name, 0);
    // The item data holds the tag as a number.
    EXPECT_EQ(m_list.GetItemData(name), LPARAM(0x00100010));
    EXPECT_EQ(m_list.GetItemText(name, TagColumn), L"(0010,0010)");
    EXPECT_EQ(m_list.GetItemText(name, VrColumn), L"PN");
    EXPECT_EQ(m_list.GetItemText(name, LengthColumn), L"22");
    EXPECT_EQ(m_list.GetItemText(name, DescriptionColumn), L"PatientName");
    EXPECT_EQ(m_list.GetItemText(name, ValueColumn), L"CompressedSamples^CT1");

    const int rows = FindRow(L"(0028,0010)");
    ASSERT_GE(rows, 0);
    EXPECT_EQ(m_list.GetItemText(rows, VrColumn), L"US");
    EXPECT_EQ(m_list.GetItemText(rows, LengthColumn), L"2");
    EXPECT_EQ(m_list.GetItemText(rows, ValueColumn), L"128");
}

TEST_F(TagscopeTest, ShowsTextsOfTheFilesCharacterSetInUtf16)
{
    // Stored bytes BB EE DA 63 65 DC D1 79 70 D3 under ISO 8859-5: bytes B0..EF are U+0410 + (b - B0).
    const struct
    {
        const char* file;
        std::wstring name;
    } cases[] = {
        {"chrRuss.dcm", L"\u041B\u044E\u043Ace\u043C\u0431yp\u0433"},
        // UTF-8 E7 8E 8B, E5 B0 8F, E6 9D B1.
        {"chrX1.dcm", L"Wang^XiaoDong=\u738B^\u5C0F\u6771="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Open(charsetFiles + c.file);
        const int name = FindRow(L"(0010,0010)");
        ASSERT_GE(name, 0);
        EXPECT_EQ(m_list.GetItemText(name, ValueColumn), c.name);
        // Each case is closed before the next one opens. The fixture's own TearDown then finds the
        // object already deleted.
        TearDown();
    }
}

TEST_F(TagscopeTest, IndentsSequenceItemsTwoSpacesPerLevel)
{
    Open(testFiles + "rtplan.dcm");
    const int beams = FindRow(L"(300A,00B0)");
    ASSERT_GE(beams, 0);
    EXPECT_EQ(Indent(beams), 0);
    EXPECT_EQ(m_list.GetItemText(beams, VrColumn), L"SQ");
    // The row right after a sequence is its first item, indented one level.
    EXPECT_EQ(m_list.GetItemText(beams + 1, TagColumn), L"  (FFFE,E000)");
    const int controlPoints = FindRow(L"(300A,0111)", beams);
    ASSERT_GT(controlPoints, beams);
    EXPECT_EQ(Indent(controlPoints), 2);
    EXPECT_EQ(m_list.GetItemText(controlPoints + 1, TagColumn), L"    (FFFE,E000)");
    const int index = FindRow(L"(300A,0112)", controlPoints);
    ASSERT_GT(index, controlPoints);
    EXPECT_EQ(Indent(index), 4);
    EXPECT_EQ(m_list.GetItemText(index, ValueColumn), L"0");
}

TEST_F(TagscopeTest, SaysSoForAFileThatIsNoDicom)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "tagscope_not_dicom.txt";
    std::ofstream(path) << "just some text, no attributes here\n";
    // A text file and a path that does not exist both give no rows and the same caption.
    for (const std::string& file : {path, std::string(folder) + "tagscope_missing.dcm"}) {
        SCOPED_TRACE(file);
        Open(file);
        EXPECT_EQ(m_list.GetItemCount(), 0);
        EXPECT_EQ(Caption(m_hwnd), Wide(file) + L" is not a readable DICOM file");
        TearDown();
    }
    DeleteFileA(path.c_str());
}

TEST_F(TagscopeTest, AnEmptyPathGivesAnEmptyListAndCaption)
{
    Open("");
    EXPECT_EQ(m_list.GetItemCount(), 0);
    EXPECT_EQ(Caption(m_hwnd), L"");
}

TEST_F(TagscopeTest, KeepsItsMinimumSizeAndItsControlsAnchored)
{
    Open(testFiles + "CT_small.dcm");
    // 300 x 200 is below the minimum, so WM_GETMINMAXINFO raises the window to 800 x 500.
    SetWindowPos(m_hwnd, nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOMOVE);
    Pump();
    RECT window;
    GetWindowRect(m_hwnd, &window);
    EXPECT_EQ(window.right - window.left, 800);
    EXPECT_EQ(window.bottom - window.top, 500);

    RECT client;
    GetClientRect(m_hwnd, &client);
    const RECT list = ChildRect(m_hwnd, IDC_TAGSCOPE_LIST);
    const RECT close = ChildRect(m_hwnd, IDC_TAGSCOPE_CLOSE);

    SetWindowPos(m_hwnd, nullptr, 0, 0, 1100, 700, SWP_NOZORDER | SWP_NOMOVE);
    Pump();
    RECT grown;
    GetClientRect(m_hwnd, &grown);
    // The frame does not change, so the client area grows by the same 1100 - 800 = 300 and 700 -
    // 500 = 200 as the window.
    const LONG dx = grown.right - client.right, dy = grown.bottom - client.bottom;
    ASSERT_EQ(dx, 300);
    ASSERT_EQ(dy, 200);
    // The list keeps its top-left corner and grows; the button moves with the bottom-right corner.
    const RECT expectedList{list.left, list.top, list.right + dx, list.bottom + dy};
    const RECT expectedClose{close.left + dx, close.top + dy, close.right + dx, close.bottom + dy};
    const RECT grownList = ChildRect(m_hwnd, IDC_TAGSCOPE_LIST);
    const RECT grownClose = ChildRect(m_hwnd, IDC_TAGSCOPE_CLOSE);
    EXPECT_TRUE(EqualRect(&expectedList, &grownList));
    EXPECT_TRUE(EqualRect(&expectedClose, &grownClose));
}

TEST_F(TagscopeTest, ListsTheFirstDroppedFileOrTheFirstFileOfADroppedFolder)
{
    Open(testFiles + "CT_small.dcm");
    EXPECT_TRUE(GetWindowLongW(m_hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);

    const std::string russ = charsetFiles + "chrRuss.dcm";
    // Two files are dropped and only the first one is listed.
    SendMessageW(m_hwnd, WM_DROPFILES, WPARAM(MakeDrop({Wide(russ), Wide(testFiles + "rtplan.dcm")})), 0);
    EXPECT_EQ(Caption(m_hwnd), Wide(russ));
    EXPECT_EQ(m_list.GetItemText(FindRow(L"(0010,0010)"), ValueColumn),
              L"\u041B\u044E\u043Ace\u043C\u0431yp\u0433");

    // A folder: its files by name come first, so "a.dcm" is listed.
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "tagscope_drop";
    CreateDirectoryA(folder.c_str(), nullptr);
    // rtplan is copied to a.dcm, so that name sorts first. The beam sequence row then proves that
    // a.dcm was loaded.
    CopyFileA((testFiles + "rtplan.dcm").c_str(), (folder + "\\a.dcm").c_str(), FALSE);
    CopyFileA((testFiles + "CT_small.dcm").c_str(), (folder + "\\b.dcm").c_str(), FALSE);
    SendMessageW(m_hwnd, WM_DROPFILES, WPARAM(MakeDrop({Wide(folder)})), 0);
    EXPECT_EQ(Caption(m_hwnd), Wide(folder + "\\a.dcm"));
    EXPECT_GE(FindRow(L"(300A,00B0)"), 0);
    DeleteFileA((folder + "\\a.dcm").c_str());
    DeleteFileA((folder + "\\b.dcm").c_str());
    RemoveDirectoryA(folder.c_str());
}

TEST_F(TagscopeTest, ListsADroppedFileNamedOutsideTheCodePage)
{
    const std::wstring name = kNameOutsideCodePage + L".dcm";
    // The name cannot be written in the ANSI code page, so the test covers a path that an ANSI
    // conversion could not carry.
    ASSERT_TRUE(AnsiCodePageLacks(name)) << "code page " << GetACP();
    TempFolder folder;
    ASSERT_TRUE(CopyFileW(Wide(testFiles + "CT_small.dcm").c_str(), (folder / name).c_str(), TRUE));

    Open(testFiles + "rtplan.dcm");
    SendMessageW(m_hwnd, WM_DROPFILES, WPARAM(MakeDrop({folder / name})), 0);
    EXPECT_EQ(Caption(m_hwnd).find(L"not a readable"), std::wstring::npos) << Caption(m_hwnd);
    const int modality = FindRow(L"(0008,0060)");
    ASSERT_GE(modality, 0);
    EXPECT_EQ(m_list.GetItemText(modality, ValueColumn), L"CT");
    // No row from the earlier rtplan list remains, so the list was replaced rather than added to.
    EXPECT_LT(FindRow(L"(300A,00B0)"), 0);
}

TEST_F(TagscopeTest, CloseButtonDestroysTheDialogWhichDeletesItself)
{
    Open(testFiles + "CT_small.dcm");
    // Both the Close button and WM_CLOSE destroy the window and end in the object deleting itself.
    SendMessageW(m_hwnd, WM_COMMAND, MAKEWPARAM(IDC_TAGSCOPE_CLOSE, BN_CLICKED), 0);
    Pump();
    EXPECT_FALSE(IsWindow(m_hwnd));
    EXPECT_TRUE(m_deleted);

    Open(testFiles + "CT_small.dcm");
    SendMessageW(m_hwnd, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_FALSE(IsWindow(m_hwnd));
    EXPECT_TRUE(m_deleted);
}

} // namespace
