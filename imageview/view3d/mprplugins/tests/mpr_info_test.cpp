/*
 * Drives the MPR info plug-in in a 240 x 200 axial window with the cross-hair switched off. It
 * checks where the mode and thickness labels are drawn and how they look, and that clicks open
 * menus whose choice the test picker makes and which reach the recording callback. It also checks
 * how hover and cursor follow plain moves, and that the bottom-left corner text stays above the
 * labels. Layout is read from the rectangles the plug-in kept at its last paint and checked
 * against pixels of a capture.
 */
#include "MPRScene.h"

#include "view3d/mprplugins/GXPluginMPRInfo.h"

#include <string>

namespace {

// Exact matches are used for solid shapes such as the arrow and underline; text pixels are tested
// with Cyan instead.
const uint32_t labelRgb = 0x00E5EE;

// Near the label colour (text is drawn with ClearType fringes).
bool Cyan(uint32_t rgb)
{
    // Low red, high green and high blue: 0x00E5EE passes with 0, 229 and 238.
    return ((rgb >> 16) & 0xFF) < 100 && ((rgb >> 8) & 0xFF) > 150 && (rgb & 0xFF) > 150;
}

// A menu as the picker sees it: its item texts by id, and where it would open.
struct MenuSeen
{
    std::vector<std::wstring> items;
    POINT at{};
};

class MPRInfoTest : public ::testing::Test
{
  protected:
    MPRScene scene{240, 200, V3MPRAxial};
    GXPluginMPRInfo* info = scene.Find<GXPluginMPRInfo>("OVERINFO");
    std::vector<MenuSeen> menus;

    void SetUp() override
    {
        ASSERT_NE(info, nullptr);
        // The cross-hair would take the clicks near the centre; keep it out of the way.
        scene.window.EnablePlugin("MPRCROSS", false, false);
    }
    // The picker chooses the item with that text ("" for none).
    void Choose(const std::wstring& wanted)
    {
        // Captures this, so each menu lands in the fixture's list. Its texts are recorded in menu
        // order, and the id whose text equals wanted is returned, or 0 when none matches.
        info->SetMenuPickerForTests([this, wanted](HMENU menu, POINT at) {
            MenuSeen seen{{}, at};
            UINT chosen = 0;
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                wchar_t text[32] = {};
                const UINT id = GetMenuItemID(menu, i);
                GetMenuStringW(menu, id, text, 32, MF_BYCOMMAND);
                seen.items.push_back(text);
                if (wanted == text)
                    chosen = id;
            }
            menus.push_back(seen);
            return chosen;
        });
    }
    void Show(int mode, float thickness)
    {
        // Writes the plane's fields directly and repaints, so the labels and their rectangles
        // reflect them.
        scene.Plane()->renderMode = mode;
        scene.Plane()->slabThickness = thickness;
        scene.Paint();
    }
    static POINT MiddleOf(const GXRectF& r) { return POINT{int(r.x + r.width / 2), int(r.y + r.height / 2)}; }
    void Click(POINT p)
    {
        SendMouse(scene.Hwnd(), WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
        SendMouse(scene.Hwnd(), WM_LBUTTONUP, p.x, p.y);
    }
    // Longest run of exact label-colour pixels on a row between two columns.
    static int LabelRun(const Capture& capture, int y, int from, int to)
    {
        int longest = 0, run = 0;
        for (int x = std::max(from, 0); x < std::min(to, capture.width); ++x) {
            // Any pixel not exactly labelRgb ends the run.
            run = capture.At(x, y) == labelRgb ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest;
    }
};

TEST_F(MPRInfoTest, APlainPlaneShowsTheModeLabelWithItsArrowAtTheBottomLeftAndNoThickness)
{
    // Mode 0 is the plain MPR mode (MPR has id 0 in the mode menu), so no thickness label shows
    // even with 5 mm set.
    Show(0, 5.0f);
    const Capture capture = scene.Paint();
    const RECT inner = scene.Inner();
    const GXRectF mode = info->GetModeRect();
    // The label sits on the bottom left corner, one pixel up and left.
    EXPECT_EQ(mode.x, float(inner.left - 1));
    const int textHeight = int(mode.height);
    EXPECT_EQ(mode.y, float(inner.bottom - textHeight - 1));
    EXPECT_GT(mode.width, 8.0f);

    // The arrow: a filled triangle pointing down, its tip's column 3 in from the hit area's end.
    const int tipX = int(inner.left + (mode.width - 8) + 4);
    const int y = inner.bottom - textHeight;
    // The arrow's vertical middle: half the text height below the top of the text row, rounded.
    const int middleY = int(y + textHeight / 2.0 + 0.5);
    EXPECT_EQ(capture.At(tipX, middleY - 2), labelRgb);
    EXPECT_EQ(capture.At(tipX, middleY), labelRgb);
    // Five rows below the middle lies past the downward tip.
    EXPECT_NE(capture.At(tipX, middleY + 5), labelRgb);
    // The text itself in the label colour.
    int textPixels = 0;
    for (int py = y - 1; py < inner.bottom; ++py)
        for (int px = inner.left; px < tipX - 4; ++px)
            textPixels += Cyan(capture.At(px, py));
    EXPECT_GT(textPixels, 10);

    // No underline anywhere right of the arrow, and nothing to click there.
    for (int py = y - 1; py < inner.bottom; ++py)
        EXPECT_LT(LabelRun(capture, py, tipX + 6, inner.right), 8) << py;
    Choose(L"10.0");
    const POINT thickness = MiddleOf(info->GetThicknessRect());
    // Without a thickness label, a click where its rectangle lies is not taken and opens no menu.
    EXPECT_FALSE(info->OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(thickness.x, thickness.y)));
    EXPECT_TRUE(menus.empty());
    EXPECT_TRUE(scene.callback.thicknesses.empty());
}

TEST_F(MPRInfoTest, ASlabPlaneShowsItsUnderlinedThicknessAndItsMenuAsksForTheChosenOne)
{
    Show(2, 5.0f);
    const Capture capture = scene.Paint();
    const RECT inner = scene.Inner();
    const GXRectF mode = info->GetModeRect(), thickness = info->GetThicknessRect();
    // 16 pixels after the mode text, on the same line.
    EXPECT_EQ(thickness.x, float(inner.left) + (mode.width - 8) + 16);
    EXPECT_EQ(thickness.y, mode.y + 1);
    ASSERT_GT(thickness.width, 10.0f);
    // The underline row is thickness.y + height - 3. It must be solid over all but one pixel of
    // the width, with 2 pixels of slack on each side.
    const int underlineY = int(thickness.y - 1 + thickness.height - 2);
    EXPECT_GE(LabelRun(capture, underlineY, int(thickness.x) - 2, int(thickness.x + thickness.width) + 2),
              int(thickness.width) - 1);

    Choose(L"10.0");
    Click(MiddleOf(thickness));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].items, (std::vector<std::wstring>{L"1.0", L"2.0", L"3.0", L"5.0", L"10.0"}));
    RECT window{};
    GetWindowRect(scene.Hwnd(), &window);
    // The menu opens at the label's bottom left, turned into screen coordinates by the window's
    // origin.
    EXPECT_EQ(menus[0].at.x, int(window.left + thickness.x));
    EXPECT_EQ(menus[0].at.y, int(window.top + thickness.y + thickness.height));
    ASSERT_EQ(scene.callback.thicknesses.size(), 1u);
    EXPECT_EQ(scene.callback.thicknesses[0].thickness, 10.0f);
    EXPECT_EQ(scene.callback.thicknesses[0].window, &scene.window);
    // A thickness choice asks for no mode change.
    EXPECT_TRUE(scene.callback.modes.empty());
}

TEST_F(MPRInfoTest, TheModeMenuAsksForTheChosenRenderMode)
{
    Show(0, 1.0f);
    const struct
    {
        const wchar_t* item;
        int mode;
    } choices[] = {{L"Average", 1}, {L"MinIP", 3}, {L"MPR", 0}, {L"MIP", 2}};
    for (const auto& choice : choices) {
        Choose(choice.item);
        Click(MiddleOf(info->GetModeRect()));
    }
    ASSERT_EQ(menus.size(), 4u);
    EXPECT_EQ(menus[0].items, (std::vector<std::wstring>{L"MPR", L"Average", L"MIP", L"MinIP"}));
    ASSERT_EQ(scene.callback.modes.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(scene.callback.modes[i].mode, choices[i].mode) << i;
        EXPECT_EQ(scene.callback.modes[i].window, &scene.window);
    }
    // Dismissed, or without a callback: nothing.
    Choose(L"");
    Click(MiddleOf(info->GetModeRect()));
    scene.window.SetMPRCallback(nullptr);
    Choose(L"MIP");
    Click(MiddleOf(info->GetModeRect()));
    // The dismissed menu and the one chosen without a callback both opened, making six, but
    // neither reached the callback.
    EXPECT_EQ(menus.size(), 6u);
    EXPECT_EQ(scene.callback.modes.size(), 4u);
}

TEST_F(MPRInfoTest, HoverFollowsPlainMovesOnlyAndShowsTheHand)
{
    // Mode 1, Average, is a slab mode, so both labels show.
    Show(1, 3.0f);
    const POINT mode = MiddleOf(info->GetModeRect()), thickness = MiddleOf(info->GetThicknessRect());
    // A move with a button down is not taken and leaves hover at 0, so WM_SETCURSOR is not claimed
    // either.
    EXPECT_FALSE(info->OnMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(mode.x, mode.y)));
    EXPECT_EQ(info->GetHover(), 0);
    EXPECT_FALSE(info->OnMessage(WM_SETCURSOR, 0, 0));

    EXPECT_TRUE(info->OnMessage(WM_MOUSEMOVE, 0, MAKELPARAM(mode.x, mode.y)));
    EXPECT_EQ(info->GetHover(), 1);
    EXPECT_TRUE(info->OnMessage(WM_SETCURSOR, 0, 0));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
    // With Shift held the move is ignored too, and hover stays on the mode label.
    EXPECT_FALSE(info->OnMessage(WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(thickness.x, thickness.y)));
    EXPECT_EQ(info->GetHover(), 1);

    EXPECT_TRUE(info->OnMessage(WM_MOUSEMOVE, 0, MAKELPARAM(thickness.x, thickness.y)));
    EXPECT_EQ(info->GetHover(), 2);
    // (120, 40) is far from both labels, so hover drops to 0 and the move is not claimed.
    EXPECT_FALSE(info->OnMessage(WM_MOUSEMOVE, 0, MAKELPARAM(120, 40)));
    EXPECT_EQ(info->GetHover(), 0);
    // A button-up over the mode label is not claimed.
    EXPECT_FALSE(info->OnMessage(WM_LBUTTONUP, 0, MAKELPARAM(mode.x, mode.y)));

    info->SetEnable(false);
    // Once disabled, even a plain move over a label is ignored.
    EXPECT_FALSE(info->OnMessage(WM_MOUSEMOVE, 0, MAKELPARAM(mode.x, mode.y)));
}

TEST_F(MPRInfoTest, AnUnknownRenderModeLeavesAnEmptyClickableAreaEightPixelsWide)
{
    // Mode 7 is none of the menu's four, so no text is drawn and only the 8-pixel arrow area
    // remains, still hit-testable.
    Show(7, 1.0f);
    EXPECT_EQ(info->GetModeRect().width, 8.0f);
    EXPECT_GT(info->GetModeRect().height, 5.0f);
    const RECT inner = scene.Inner();
    // Hit testing sets the hover as well, as GetHover shows.
    EXPECT_TRUE(info->HitTest(inner.left + 2, inner.bottom - 3));
    EXPECT_EQ(info->GetHover(), 1);
    // The area spans from inner.left - 1 to just before inner.left + 7, so inner.left + 8 misses
    // it.
    EXPECT_FALSE(info->HitTest(inner.left + 8, inner.bottom - 3));
}

TEST_F(MPRInfoTest, TheBottomLeftTextWithTheReadOutLineEndsAboveTheLabels)
{
    // Green text, so the corner text can be told apart from the cyan labels and the grey image.
    scene.window.SetTextColor(0xFF00FF00);
    Show(2, 5.0f);
    const RECT inner = scene.Inner();
    SendMouse(scene.Hwnd(), WM_MOUSEMOVE, 120, 60);
    // The move over the image has filled the read-out line, which starts with "X: ".
    ASSERT_EQ(info->GetReadOutLine().rfind(L"X: ", 0), 0u);
    const Capture capture = scene.Paint();
    // mode.y + 1 is the top of the labels' text row.
    const int labelTop = int(info->GetModeRect().y) + 1;
    auto green = [&](int x, int y) {
        const uint32_t p = capture.At(x, y);
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        return g > 120 && g > r + 60 && g > b + 60;
    };
    int above = 0, below = 0;
    // Starts 40 rows down so only text in the lower part of the pane, across its left 120 columns,
    // is counted.
    for (int y = inner.top + 40; y < inner.bottom; ++y)
        for (int x = inner.left; x < inner.left + 120; ++x)
            (y < labelTop ? above : below) += green(x, y);
    EXPECT_GT(above, 20);
    EXPECT_EQ(below, 0);
}

} // namespace
