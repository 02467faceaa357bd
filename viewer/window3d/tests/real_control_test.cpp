// End to end: the main window loads a small generated CT series, its 3D button opens a 3D
// window on the library's own 3D and MPR control, the planes and the volume rendering
// show the ball inside it, and closing the main window closes the 3D window.
#include <windows.h>
#include <shellapi.h>

#include "GeneratedImage.h"
#include "MainWindow.h"
#include "MenuRecorder.h"
#include "TempFolder.h"
#include "ViewerTestUtil.h"
#include "Window3D.h"
#include "Window3DFixture.h"

#include <IGXDcmDataCenter.h>
#include <IGXDcmSeries.h>
#include <IGXDcmStudy.h>
#include <IGXImagora.h>
#include <IGXSeriesWnd.h>
#include <IGXVisualCtrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 32; // rows, columns and slices
constexpr int16_t kBall = 1200, kAir = -1000;

struct BallSeries
{
    std::string series; // appended to the generated study's UID
    int size = kSize;   // rows, columns and slices
    double radius = 9;
    const char* stackID = nullptr;
    const char* pixelSpacing = "1\\1"; // Pixel Spacing: rows, then columns apart
};

// A ball of bone-like values in the middle of a cube of air, 1 mm voxels.
std::vector<std::string> WriteBallSeries(const TempFolder& folder, const BallSeries& ball)
{
    std::vector<std::string> paths;
    const double centre = (ball.size - 1) / 2.0;
    for (int s = 0; s < ball.size; ++s) {
        GeneratedImage image;
        image.seriesInstanceUID += "." + ball.series;
        image.sopInstanceUID = image.seriesInstanceUID + "." + std::to_string(s + 1);
        image.instanceNumber = s + 1;
        image.rows = image.columns = uint16_t(ball.size);
        for (int r = 0; r < ball.size; ++r)
            for (int c = 0; c < ball.size; ++c) {
                const double d = std::hypot(std::hypot(c - centre, r - centre), s - centre);
                image.pixels.push_back(d <= ball.radius ? kBall : kAir);
            }
        const std::string position = "0\\0\\" + std::to_string(s);
        const char* stackID = ball.stackID;
        const char* spacing = ball.pixelSpacing;
        image.extra = [position, stackID, spacing](DcmDataset& d) {
            d.putAndInsertString(DCM_Modality, "CT");
            d.putAndInsertString(DCM_PatientName, "Doe^Jane");
            d.putAndInsertString(DCM_PatientID, "ID-4711");
            d.putAndInsertString(DCM_PixelSpacing, spacing);
            d.putAndInsertString(DCM_SliceThickness, "1");
            d.putAndInsertString(DCM_ImagePositionPatient, position.c_str());
            d.putAndInsertString(DCM_ImageOrientationPatient, "1\\0\\0\\0\\1\\0");
            d.putAndInsertString(DCM_WindowCenter, "40");
            d.putAndInsertString(DCM_WindowWidth, "400");
            if (stackID)
                d.putAndInsertString(DCM_StackID, stackID);
        };
        const std::wstring name = L"ball" + std::wstring(ball.series.begin(), ball.series.end()) + L"-" +
                                  std::to_wstring(100 + s) + L".dcm";
        const std::wstring wide = folder / name;
        paths.emplace_back(wide.begin(), wide.end());
        EXPECT_TRUE(image.Save(paths.back()));
    }
    return paths;
}

// The pane's picture as 32-bit pixels, rows top down; empty when there is none.
std::vector<uint32_t> Capture(IGXVisualCtrl& control, int pane, SIZE& size)
{
    HBITMAP bitmap = control.CaptureToBitmap(pane);
    std::vector<uint32_t> pixels = BitmapPixels(bitmap, &size);
    if (bitmap)
        DeleteObject(bitmap);
    return pixels;
}

int Brightness(uint32_t pixel)
{
    return int((pixel >> 16) & 0xFF) + int((pixel >> 8) & 0xFF) + int(pixel & 0xFF);
}

// Mean brightness of the square of half-width radius around the pane's point (fx, fy),
// given as fractions of its size.
double MeanAround(const std::vector<uint32_t>& pixels, SIZE size, double fx, double fy, int radius)
{
    const int cx = int(fx * size.cx), cy = int(fy * size.cy);
    double sum = 0;
    int count = 0;
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if (x >= 0 && y >= 0 && x < size.cx && y < size.cy) {
                sum += Brightness(pixels[size_t(y) * size_t(size.cx) + size_t(x)]);
                ++count;
            }
    return count ? sum / count : 0;
}

// Opens the files in the main window and serves messages until its control holds the
// given number of series, each with all its images, and its list shows them.
void LoadInto(CMainWindow& main, const std::vector<std::string>& paths, int series, int images)
{
    GXArray<GXString> list;
    for (const std::string& path : paths)
        list.Add(GXString(path.c_str()));
    ASSERT_TRUE(main.OpenFiles(list));
    ASSERT_TRUE(PumpUntil([&] {
        IGXDcmDataCenter* center = main.GetControl()->GetDataCenter();
        IGXDcmStudy* study = center->GetStudyCount() == 1 ? center->GetStudyAt(0) : nullptr;
        if (!study || study->GetSeriesCount() != series)
            return false;
        for (int i = 0; i < series; ++i)
            if (study->GetSeriesAt(i)->GetObjectCount() != images)
                return false;
        return main.GetSeriesList().GetItemCount() == 1 + series; // the study header and its entries
    }));
}

// Writes the series of a 4D study, one phase after the other, and loads them all.
void LoadPhases(CMainWindow& main, const TempFolder& folder, std::initializer_list<BallSeries> phases)
{
    std::vector<std::string> paths;
    for (const BallSeries& phase : phases) {
        const std::vector<std::string> files = WriteBallSeries(folder, phase);
        paths.insert(paths.end(), files.begin(), files.end());
    }
    LoadInto(main, paths, int(phases.size()), phases.begin()->size);
}

// A click alone, without serving the messages that follow it: a loader's events wait.
void ClickWithoutServing(HWND hwnd, POINT pt)
{
    MoveMouse(hwnd, pt);
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
}

// Presses the main toolbar's 3D button, serving the messages that follow unless told not
// to; the window it opened, null when none.
Window3D* Press3DButton(CMainWindow& main, bool serve = true)
{
    const int before = Window3D::GetOpenCount();
    ViewerToolBar& toolbar = main.GetToolBar();
    toolbar.GetPaintManager().EnsureLayout();
    const POINT button = Center(toolbar.GetPaintManager().FindControl(L"3DBtn"));
    if (serve)
        Click(toolbar.GetHWND(), button);
    else
        ClickWithoutServing(toolbar.GetHWND(), button);
    if (Window3D::GetOpenCount() != before + 1)
        return nullptr;
    Window3D* window = Window3D::GetOpen(before);
    SetWindowPos(window->GetHwnd(), HWND_TOP, 0, 0, 640, 520, SWP_SHOWWINDOW); // small panes render fast
    return window;
}

// PROGRAMDATA pointed at a folder of the test's own while it lives; the 4D phase store
// lies below it.
class OwnProgramData
{
  public:
    explicit OwnProgramData(const std::wstring& folder)
    {
        const DWORD length = GetEnvironmentVariableW(L"PROGRAMDATA", saved_, MAX_PATH);
        had_ = length > 0 && length < MAX_PATH;
        SetEnvironmentVariableW(L"PROGRAMDATA", folder.c_str());
        store_ = folder + L"\\OrvaViewer";
    }
    ~OwnProgramData() { SetEnvironmentVariableW(L"PROGRAMDATA", had_ ? saved_ : nullptr); }

    int PhaseFileCount() const
    {
        int count = 0;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((store_ + L"\\*.data").c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return 0;
        do
            ++count;
        while (FindNextFileW(find, &data));
        FindClose(find);
        return count;
    }

  private:
    wchar_t saved_[MAX_PATH] = {};
    bool had_ = false;
    std::wstring store_;
};

// The image windows of a 3D control's window that are shown.
std::vector<HWND> ShownPanes(HWND control)
{
    std::vector<HWND> panes;
    for (HWND child = GetWindow(control, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child))
            panes.push_back(child);
    return panes;
}

// Watches the paints of the 3D pane: for each, whether another shown pane still waited
// for its own paint at its new place.
class VolumePanePaints
{
  public:
    VolumePanePaints(HWND volume, HWND control) : volume_(volume), control_(control)
    {
        active_ = this;
        original_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(volume, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
    }
    ~VolumePanePaints()
    {
        SetWindowLongPtrW(volume_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
        active_ = nullptr;
    }

    std::vector<bool> othersUnpainted;

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_PAINT) {
            bool unpainted = false;
            for (HWND pane : ShownPanes(active_->control_))
                unpainted |= pane != window && GetUpdateRect(pane, nullptr, FALSE);
            active_->othersUnpainted.push_back(unpainted);
        }
        return CallWindowProcW(active_->original_, window, msg, wParam, lParam);
    }

    static VolumePanePaints* active_;
    HWND volume_, control_;
    WNDPROC original_ = nullptr;
};

VolumePanePaints* VolumePanePaints::active_ = nullptr;

// Serves messages for the given time.
void PumpFor(DWORD milliseconds)
{
    const ULONGLONG end = GetTickCount64() + milliseconds;
    PumpUntil([&] { return GetTickCount64() >= end; });
}

} // namespace

TEST(Window3DOnTheLibraryControl, ThreeDButtonShowsTheSeriesAndTheMainWindowClosesIt)
{
    TempFolder folder;
    const std::vector<std::string> paths = WriteBallSeries(folder, {"30"});
    CMainWindow main;
    ASSERT_NE(main.CreateMain(), nullptr);
    LoadInto(main, paths, 1, kSize);
    Window3D* window = Press3DButton(main);
    ASSERT_NE(window, nullptr);
    const HWND hwnd = window->GetHwnd();
    IGXVisualCtrl& control = *window->GetControl();
    ASSERT_TRUE(PumpUntil([&] { return control.GetImageCount() == kSize && control.GetImageObject(0); }));

    // The planes cut through the middle of the ball: bright there, dark in the corners.
    for (int pane : {0, 1, 2}) {
        SIZE size{};
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(PumpUntil([&] {
            pixels = Capture(control, pane, size);
            return !pixels.empty() && MeanAround(pixels, size, 0.5, 0.5, 2) > 600;
        })) << "pane "
            << pane;
        EXPECT_LT(MeanAround(pixels, size, 0.5, 0.1, 2), 200) << "pane " << pane;
    }
    // The volume rendering shows the ball lit in the middle of a dark background.
    SIZE size{};
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(PumpUntil([&] {
        pixels = Capture(control, 4, size);
        return !pixels.empty() && MeanAround(pixels, size, 0.5, 0.5, 3) > 150;
    }));
    EXPECT_LT(MeanAround(pixels, size, 0.05, 0.5, 2), 100);

    DestroyWindow(main);
    Pump();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(Window3D::GetOpenCount(), 0);
}

TEST(Window3DOnTheLibraryControl, ClosingTheMainWindowTakesThe4DPhaseFilesWithIt)
{
    TempFolder folder;
    OwnProgramData programData(folder.Path());
    CMainWindow main;
    ASSERT_NE(main.CreateMain(), nullptr);
    LoadPhases(main, folder,
               {BallSeries{"41", 12, 3, "1"}, BallSeries{"42", 12, 4, "1"}, BallSeries{"43", 12, 5, "1"}});
    ASSERT_NE(Press3DButton(main), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return programData.PhaseFileCount() > 0; }));

    DestroyWindow(main);
    Pump();
    EXPECT_EQ(Window3D::GetOpenCount(), 0);
    EXPECT_EQ(programData.PhaseFileCount(), 0);
}

TEST(Window3DOnTheLibraryControl, LayoutButtonCyclesWithCleanPanesWhile4DPlays)
{
    TempFolder folder;
    OwnProgramData programData(folder.Path());
    CMainWindow main;
    ASSERT_NE(main.CreateMain(), nullptr);
    LoadPhases(main, folder,
               {BallSeries{"51", 16, 3, "1"}, BallSeries{"52", 16, 5, "1"}, BallSeries{"53", 16, 7, "1"}});
    Window3D* window = Press3DButton(main);
    ASSERT_NE(window, nullptr);
    IGXVisualCtrl& control = *window->GetControl();
    const HWND controlWindow = FindWindowExW(window->GetHwnd(), nullptr, L"GXVisualWindowClass", nullptr);
    ASSERT_NE(controlWindow, nullptr);

    // Playing: the axial pane shows the balls of the other phases in turn.
    SIZE size{};
    std::vector<uint32_t> first;
    ASSERT_TRUE(PumpUntil([&] {
        first = Capture(control, 0, size);
        return !first.empty() && MeanAround(first, size, 0.5, 0.5, 2) > 600;
    }));
    ASSERT_TRUE(PumpUntil([&] { return Capture(control, 0, size) != first; }));

    // In layout 0 the 3D window is the widest pane.
    std::vector<HWND> panes = ShownPanes(controlWindow);
    ASSERT_EQ(panes.size(), 4u);
    const HWND volume = *std::max_element(panes.begin(), panes.end(), [](HWND a, HWND b) {
        RECT ra{}, rb{};
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.right - ra.left < rb.right - rb.left;
    });
    VolumePanePaints paints(volume, controlWindow);
    ToolBar3D& toolbar = window->GetToolBar();
    toolbar.GetPaintManager().EnsureLayout();
    const POINT button = Center(toolbar.GetPaintManager().FindControl(L"layoutBtn"));
    for (int expected : {1, 2, 0, 1, 2, 0}) {
        paints.othersUnpainted.clear();
        // The click alone, without serving the messages that follow it.
        MoveMouse(toolbar.GetHWND(), button);
        SendMessageW(toolbar.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button.x, button.y));
        SendMessageW(toolbar.GetHWND(), WM_LBUTTONUP, 0, MAKELPARAM(button.x, button.y));
        EXPECT_EQ(control.GetLayout(), expected);
        EXPECT_EQ(ShownPanes(controlWindow).size(), expected == 2 ? 1u : 4u) << "layout " << expected;
        // The 3D pane renders at its new size last, once the other panes show the new layout.
        ASSERT_FALSE(paints.othersUnpainted.empty()) << "layout " << expected;
        EXPECT_FALSE(paints.othersUnpainted.back()) << "layout " << expected;
        PumpFor(3 * 100); // a few playback ticks
    }

    DestroyWindow(main);
    Pump();
    EXPECT_EQ(Window3D::GetOpenCount(), 0);
}

namespace {

// The pane's picture once it stays the same over a few paints.
std::vector<uint32_t> SettledCapture(IGXVisualCtrl& control, int pane)
{
    SIZE size{};
    std::vector<uint32_t> last;
    int same = 0;
    PumpUntil([&] {
        std::vector<uint32_t> pixels = Capture(control, pane, size);
        same = !pixels.empty() && pixels == last ? same + 1 : 0;
        last = std::move(pixels);
        PumpFor(50);
        return same >= 3;
    });
    return last;
}

// Chooses an item of a 3D toolbar menu, without serving the messages that follow.
void Pick(Window3D& window, const wchar_t* name, const wchar_t* item)
{
    MenuRecorder menus;
    menus.Choose(item);
    dui::PaintManager& paint = window.GetToolBar().GetPaintManager();
    paint.EnsureLayout();
    const wchar_t* part = SplitPart3D(name);
    const dui::Control* body = paint.FindControl(name);
    const POINT at = part ? SplitPoint(*body, *paint.FindControl(part), Where::MenuPart) : Center(body);
    ClickWithoutServing(window.GetToolBar().GetHWND(), at);
    ASSERT_EQ(menus.menus().size(), 1u) << Narrow(name);
}

void ChooseHidePatientData(CMainWindow& main)
{
    MenuRecorder menus;
    menus.Choose(L"Hide Patient Data");
    ViewerToolBar& toolbar = main.GetToolBar();
    toolbar.GetPaintManager().EnsureLayout();
    Click(toolbar.GetHWND(), Center(toolbar.GetPaintManager().FindControl(L"tagDownBtn")));
    Pump();
}

} // namespace

TEST(Window3DOnTheLibraryControl, HidePatientDataReachesThe3DWindowsOpenedBeforeAndAfter)
{
    TempFolder folder;
    CMainWindow main;
    ASSERT_NE(main.CreateMain(), nullptr);
    LoadInto(main, WriteBallSeries(folder, {"60", 16, 5}), 1, 16);
    Window3D* before = Press3DButton(main);
    ASSERT_NE(before, nullptr);
    IGXVisualCtrl& first = *before->GetControl();
    ASSERT_TRUE(PumpUntil([&] { return first.GetImageObject(0) != nullptr; }));
    const std::vector<uint32_t> shown = SettledCapture(first, 0);
    ASSERT_FALSE(shown.empty());

    ChooseHidePatientData(main);
    ASSERT_TRUE(main.GetControl()->IsHidePatientData());
    EXPECT_TRUE(first.IsHidePatientData());
    const std::vector<uint32_t> masked = SettledCapture(first, 0);
    EXPECT_NE(masked, shown) << "the corner text changes";

    // A window opened while hidden shows the same masked picture (it lies on top of the first).
    Window3D* after = Press3DButton(main);
    ASSERT_NE(after, nullptr);
    IGXVisualCtrl& second = *after->GetControl();
    EXPECT_TRUE(second.IsHidePatientData());
    ASSERT_TRUE(PumpUntil([&] { return second.GetImageObject(0) != nullptr; }));
    EXPECT_EQ(SettledCapture(second, 0), masked);

    ChooseHidePatientData(main);
    ASSERT_FALSE(main.GetControl()->IsHidePatientData());
    EXPECT_FALSE(first.IsHidePatientData());
    EXPECT_FALSE(second.IsHidePatientData());
    EXPECT_EQ(SettledCapture(second, 0), shown);
    SetWindowPos(before->GetHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(SettledCapture(first, 0), shown);

    DestroyWindow(main);
    Pump();
}

TEST(Window3DOnTheLibraryControl, ARefusedSeriesOpensAWindowThatSaysSoWithoutADialog)
{
    TempFolder folder;
    const std::vector<std::string> paths = WriteBallSeries(folder, {"70", 16, 5});
    const std::vector<std::string> withGap = [&] {
        std::vector<std::string> some = paths;
        some.erase(some.begin() + 7);
        return some;
    }();
    struct Case
    {
        const char* name;
        std::vector<std::string> files;
    };
    const Case cases[] = {{"two slices", {paths[0], paths[1]}}, {"a missing slice", withGap}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMainWindow main;
        ASSERT_NE(main.CreateMain(), nullptr);
        LoadInto(main, c.files, 1, int(c.files.size()));
        Window3D* window = Press3DButton(main);
        ASSERT_NE(window, nullptr);
        IGXVisualCtrl& control = *window->GetControl();
        const HWND controlWindow = FindWindowExW(window->GetHwnd(), nullptr, L"GXVisualWindowClass", nullptr);
        ASSERT_NE(controlWindow, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return control.GetImageCount() == int(c.files.size()); }));
        // The panes stay hidden and the control writes in light text where they would be.
        SIZE size{};
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(PumpUntil([&] {
            pixels = Capture(control, 5, size);
            return ShownPanes(controlWindow).empty() && MeanAround(pixels, size, 0.5, 0.5, 60) > 10;
        }));
        EXPECT_EQ(FindWindowW(L"#32770", nullptr), nullptr) << "no dialog";
        DestroyWindow(main);
        Pump();
    }
}

TEST(Window3DOnTheLibraryControl, APresetAndAViewPickedWhileTheWindowLoadsAreThoseOfItsPicture)
{
    TempFolder folder;
    CMainWindow main;
    ASSERT_NE(main.CreateMain(), nullptr);
    // Columns 2 mm apart: a ball drawn out from left to right, narrow seen from the side.
    LoadInto(main, WriteBallSeries(folder, {"80", 40, 12, nullptr, "1\\2"}), 1, 40);
    enum class When { Never, WhileLoading, OnceShown };
    const auto volumePicture = [&](When when) {
        Window3D* window = Press3DButton(main, false);
        EXPECT_NE(window, nullptr);
        if (!window)
            return std::vector<uint32_t>{};
        IGXVisualCtrl& control = *window->GetControl();
        const auto pickSkinAndSagittal = [&] {
            Pick(*window, L"colorBtn", L"Skin");
            Pick(*window, L"rotateDownBtn", L"Sagittal");
        };
        if (when == When::WhileLoading) {
            // Nothing was served since the press: the files wait to be handed over.
            EXPECT_EQ(control.GetImageObject(4), nullptr);
            pickSkinAndSagittal();
        }
        EXPECT_TRUE(PumpUntil([&] { return control.GetImageObject(4) != nullptr; }));
        if (when == When::OnceShown)
            pickSkinAndSagittal();
        std::vector<uint32_t> picture = SettledCapture(control, 4);
        SendMessageW(window->GetHwnd(), WM_CLOSE, 0, 0);
        Pump();
        return picture;
    };
    const std::vector<uint32_t> plain = volumePicture(When::Never);
    const std::vector<uint32_t> early = volumePicture(When::WhileLoading);
    const std::vector<uint32_t> late = volumePicture(When::OnceShown);
    ASSERT_FALSE(late.empty());
    EXPECT_NE(late, plain) << "skin seen from the side shows differently from bone seen from the front";
    EXPECT_EQ(early, late);

    DestroyWindow(main);
    Pump();
}
