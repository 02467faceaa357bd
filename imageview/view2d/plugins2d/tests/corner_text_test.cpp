/*
 * Checks the text that the info plug-in builds from a loaded CT shown in a 258 x 258 window: its
 * four corner texts, single corner lists, and the read-out line that follows the mouse. Each test
 * sets the image state first, with WW, Zoom or Show. It then calls BuildCornerTexts or
 * BuildCornerText, or sends mouse messages to OnMessage, and compares the wide-string result.
 * Corner builds ad hoc item lists, and a parameterised suite checks patient names decoded by each
 * file's Specific Character Set.
 */
#include "DicomFixture.h"
#include "PluginFixtures.h"

#include "view2d/plugins2d/GXPluginInfo.h"

#include "core/display/GXDisplayConfig.h"

#include <memory>
#include <vector>

namespace {

// A corner list of one item for each tag, no prefix or suffix, on one line.
class Corner
{
  public:
    // Each tag gets one owned item, and the list holds raw pointers to those items, so the list is
    // only valid while this Corner lives.
    Corner(std::initializer_list<unsigned long> tags)
    {
        for (unsigned long tag : tags) {
            m_items.push_back(
                std::make_unique<OverlayInfoItem>(OverlayInfoItem{uint32_t(tag), "", "", false}));
            // The pointer is taken after push_back; unique_ptr keeps the item's address fixed even
            // when the vector reallocates.
            m_list.Add(m_items.back().get());
        }
    }
    const GXPtrArray& List() const { return m_list; }

  private:
    // Owns the items that m_list points to.
    std::vector<std::unique_ptr<OverlayInfoItem>> m_items;
    GXPtrArray m_list;
};

class CornerTextTest : public ::testing::Test
{
  protected:
    // Stops each test early when the CT file did not load.
    void SetUp() override { ASSERT_TRUE(ct.loaded); }

    // Images outlive the window that shows them.
    FileImage ct{TestFile("CT_small.dcm")};
    ShownWindow shown{258, 258};
    // The test keeps only the pointer returned by Add to reach the plug-in.
    GXPluginInfo* info = shown.Add(new GXPluginInfo);
};

TEST_F(CornerTextTest, DefaultLayoutOverACT)
{
    // Centre 40 and width 400 give the "WL: 40 WW: 400" bottom-left line.
    ct.image.WW(40.0, 400.0);
    shown.Show(&ct.image, 0);
    info->BuildCornerTexts(false);
    // Birth date is empty, so the sex joins the ID line; "Im: " is the position in the window.
    EXPECT_EQ(info->GetLeftTopText(), L"CompressedSamples CT1\n\r1CT1 O\n\rIm: 1\n\rSe: 1");
    EXPECT_EQ(info->GetRightTopText(), L"JFK IMAGING CENTER\n\r GE MEDICAL SYSTEMS\n\rRHAPSODE");
    EXPECT_EQ(info->GetLeftBottomText(), L"WL: 40 WW: 400");
    EXPECT_EQ(info->GetRightBottomText(), L"120KV 170mA");
}

TEST_F(CornerTextTest, HiddenPatientDataIsMaskedAndThePositionStays)
{
    // Index 6 is shown as "Im: 7", so the position count starts at one.
    shown.Show(&ct.image, 6);
    info->BuildCornerTexts(true);
    EXPECT_EQ(info->GetLeftTopText(), L"***\n\r***\n\r*** *\n\rIm: 7\n\rSe: 1");
}

TEST_F(CornerTextTest, AWindowCentreUnderOneShowsNoItem)
{
    // With a centre of 0.4 the WL item is dropped, but the space before "WW:" stays, giving " WW:
    // 400".
    ct.image.WW(0.4, 400.0);
    shown.Show(&ct.image, 0);
    info->BuildCornerTexts(false);
    EXPECT_EQ(info->GetLeftBottomText(), L" WW: 400");
}

TEST_F(CornerTextTest, DatesAndDecimalsAreFormatted)
{
    // Three items with no prefix, no suffix and no newline, so their values are joined with
    // nothing between them.
    Corner corner{0x00080020, 0x00280030, 0x00180060};
    // Study date 20040119 (DA), pixel spacing 0.661468 (DS), KVP 120 (DS).
    EXPECT_EQ(info->BuildCornerText(&ct.image, corner.List(), false), L"2004/01/190.661468120");
}

TEST_F(CornerTextTest, NewlinesOnlyBetweenShownItems)
{
    OverlayInfoItem first{0x00100020, "ID ", "", true}, missing{0x00100030, "born ", "", true},
        last{0x00080080, "", ".", true};
    GXPtrArray list;
    list.Add(&first);
    list.Add(&missing);
    list.Add(&last);
    // The birth date has no value, so its item is skipped with its prefix, and no "\n\r" is added
    // for it: two lines, not three.
    EXPECT_EQ(info->BuildCornerText(&ct.image, list, false), L"ID 1CT1\n\rJFK IMAGING CENTER.");
    // A null image yields an empty string for any list.
    EXPECT_EQ(info->BuildCornerText(nullptr, list, false), L"");
}

TEST_F(CornerTextTest, AHugeValueIsCutToWhatALineCanShow)
{
    // A hostile file's Patient Name of 10 MB (Implicit VR: an explicit PN length has 16 bits).
    DcmFileFormat written;
    ASSERT_TRUE(written.loadFile(TestFile("CT_small.dcm").c_str()).good());
    written.getDataset()->putAndInsertString(DCM_PatientName, ("Long^" + std::string(10000000, 'N')).c_str());
    const std::string path = DicomFixture::SaveFile(written, EXS_LittleEndianImplicit);
    FileImage file(path);
    ASSERT_TRUE(file.loaded);
    Corner corner{0x00100010};
    // "Long " plus 251 N's is 256 characters, so the name is cut to 256 characters.
    EXPECT_EQ(info->BuildCornerText(&file.image, corner.List(), false), L"Long " + std::wstring(251, L'N'));
}

struct CharsetName
{
    const char* file;
    const wchar_t* name;
};

// Runs the corner-text fixture once for each CharsetName value below.
class CornerTextCharsets : public CornerTextTest, public ::testing::WithParamInterface<CharsetName>
{
};

TEST_P(CornerTextCharsets, PatientNamesAreDecodedBySpecificCharacterSet)
{
    FileImage file(CharsetFile(GetParam().file));
    ASSERT_TRUE(file.loaded);
    Corner corner{0x00100010};
    EXPECT_EQ(info->BuildCornerText(&file.image, corner.List(), false), GetParam().name);
}

// The names as the files' own notes give them, "^" shown as a space.
INSTANTIATE_TEST_SUITE_P(
    PydicomFiles, CornerTextCharsets,
    ::testing::Values(
        CharsetName{"chrArab.dcm", L"\u0642\u0628\u0627\u0646\u064A \u0644\u0646\u0632\u0627\u0631"},
        CharsetName{"chrFren.dcm", L"Buc J\u00E9r\u00F4me"},
        CharsetName{"chrGerm.dcm", L"\u00C4neas R\u00FCdiger"},
        CharsetName{"chrGreek.dcm", L"\u0394\u03B9\u03BF\u03BD\u03C5\u03C3\u03B9\u03BF\u03C2"},
        CharsetName{"chrH31.dcm",
                    L"Yamada Tarou=\u5C71\u7530 \u592A\u90CE=\u3084\u307E\u3060 \u305F\u308D\u3046"},
        CharsetName{
            "chrH32.dcm",
            L"\uFF94\uFF8F\uFF80\uFF9E \uFF80\uFF9B\uFF73=\u5C71\u7530 \u592A\u90CE=\u3084\u307E\u3060 "
            L"\u305F\u308D\u3046"},
        CharsetName{"chrHbrw.dcm", L"\u05E9\u05E8\u05D5\u05DF \u05D3\u05D1\u05D5\u05E8\u05D4"},
        CharsetName{"chrI2.dcm", L"Hong Gildong=\u6D2A \u5409\u6D1E=\uD64D \uAE38\uB3D9"},
        CharsetName{"chrRuss.dcm", L"\u041B\u044E\u043Ace\u043C\u0431yp\u0433"},
        CharsetName{"chrX1.dcm", L"Wang XiaoDong=\u738B \u5C0F\u6771="},
        CharsetName{"chrX2.dcm", L"Wang XiaoDong=\u738B \u5C0F\u4E1C="}),
    [](const ::testing::TestParamInfo<CharsetName>& info) { return NamePart(info.param.file); });

// Window point of the centre of image pixel (column, row) of a 128 x 128 image fitted into
// the 256 x 256 inner rectangle at (1, 1).
LPARAM CentreOf(int column, int row)
{
    // Two window pixels per image pixel, offset by the border at 1: column 0 gives x = 2, column
    // 127 gives x = 256.
    return MAKELPARAM(1 + 2 * column + 1, 1 + 2 * row + 1);
}

TEST_F(CornerTextTest, ReadOutLineFollowsTheMouseOverGreyPixels)
{
    shown.Show(&ct.image, 0);
    // Stored values read from the file's bytes, rescaled by the intercept -1024.
    const struct
    {
        int column, row, value;
    } cases[] = {{0, 0, 175 - 1024}, {20, 10, 185 - 1024}, {64, 64, 1928 - 1024}, {127, 127, 909 - 1024}};
    for (const auto& c : cases) {
        // A mouse move returns false, so the plug-in leaves the message to others.
        EXPECT_FALSE(info->OnMessage(WM_MOUSEMOVE, 0, CentreOf(c.column, c.row)));
        wchar_t expected[64];
        swprintf(expected, 64, L"X: %d Y: %d Val: %d", c.column, c.row, c.value);
        EXPECT_EQ(info->GetReadOutLine(), expected);
    }
    // Leaving the window clears the read-out line.
    info->OnMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(info->GetReadOutLine(), L"");
}

TEST_F(CornerTextTest, ReadOutLineIsEmptyOffTheImageAndOverColour)
{
    FileImage rgb(TestFile("SC_rgb_small_odd.dcm"));
    ASSERT_TRUE(rgb.loaded);
    // At half zoom the image no longer covers (5, 5), so that point is off the image.
    ct.image.Zoom(0.5f);
    shown.Show(&ct.image, 0);
    info->OnMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(info->GetReadOutLine(), L"");
    shown.Show(&rgb.image, 0);
    // Over a colour image there is no read-out, even at a point on the image.
    info->OnMessage(WM_MOUSEMOVE, 0, MAKELPARAM(128, 128));
    EXPECT_EQ(info->GetReadOutLine(), L"");
    // rgb is a local that dies before the fixture's window, so the window is emptied first.
    shown.Show(nullptr);
}

} // namespace
