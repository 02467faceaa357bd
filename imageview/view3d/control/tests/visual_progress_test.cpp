// The progress bar of a load: the loader thread goes on without waiting for the window,
// and the bar is painted when its percentage changes, up to its end.
#include "VisualFixture.h"

#include <windows.h>

#include <algorithm>

namespace {

// Counts the progress events of a data center on its loader thread. Registered after the
// control, it hears each one once the control has taken it.
class ProgressEvents : public IGXDcmDataCenterCallback
{
  public:
    explicit ProgressEvents(int expected) : expected(expected) {}
    ~ProgressEvents() { CloseHandle(allHeard); }
    HANDLE allHeard = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    void OnLoadProgress(const GXLoadProgress&) override
    {
        if (++count == expected)
            SetEvent(allHeard);
    }
    void OnLoadFinished(const GXLoadProgress&) override {}
    void OnCleared() override {}

  private:
    const int expected;
    std::atomic<int> count{0};
};

// What the control's window showed at each of its paints.
struct PaintedBar
{
    bool busy;
    std::string text;
    int done, total;
};

// Records every paint of the control's window in front of its own procedure.
class PaintRecorder
{
  public:
    explicit PaintRecorder(GXVisualWindow& control) : control(control)
    {
        active = this;
        original = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(control.GetWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
    }
    ~PaintRecorder()
    {
        SetWindowLongPtrW(control.GetWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        active = nullptr;
    }
    // The paints that showed the percentage.
    std::vector<PaintedBar> PercentagePaints() const
    {
        std::vector<PaintedBar> found;
        std::copy_if(paints.begin(), paints.end(), std::back_inserter(found),
                     [](const PaintedBar& bar) { return bar.busy && bar.text.empty(); });
        return found;
    }

    std::vector<PaintedBar> paints;

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_PAINT)
            active->paints.push_back({active->control.IsBusy(), active->control.GetProgressText(),
                                      active->control.GetProgressDone(), active->control.GetProgressTotal()});
        return CallWindowProcW(active->original, window, msg, wParam, lParam);
    }

    static PaintRecorder* active;
    GXVisualWindow& control;
    WNDPROC original = nullptr;
};

PaintRecorder* PaintRecorder::active = nullptr;

class VisualProgressTest : public VisualCtrlTest
{
  protected:
    void SetUp() override { Create(240, 180); }
};

TEST_F(VisualProgressTest, LoaderReportsEveryFileWhileTheWindowServesNoMessage)
{
    const std::vector<std::string> paths = WriteAxialSeries(folder, 30, 1.0, "1", 8, 8);
    ProgressEvents progress(int(paths.size()));
    control.GetDataCenter()->RegisterCallback(&progress);
    const int finishedBefore = finished.count;
    ASSERT_TRUE(control.OpenFiles(PathArray(paths)));
    // No message is served here: a loader that waited for the window would stop at the first file.
    EXPECT_EQ(WaitForSingleObject(progress.allHeard, 60000), WAIT_OBJECT_0);
    ASSERT_TRUE(PumpUntil([&] { return finished.count > finishedBefore; }));
    EXPECT_FALSE(control.IsBusy());
    EXPECT_EQ(control.GetVolume().dimZ, 30);
    control.GetDataCenter()->UnRegisterCallback(&progress);
}

TEST_F(VisualProgressTest, BarIsPaintedOncePerPercentAtMostAndReachesItsEnd)
{
    // More files than percentages: a paint for every file would exceed the bound.
    constexpr int files = 400;
    const std::vector<std::string> paths = WriteAxialSeries(folder, files, 1.0, "1", 8, 8);
    PaintRecorder recorder(control);
    Load(paths);

    const std::vector<PaintedBar> bars = recorder.PercentagePaints();
    ASSERT_FALSE(bars.empty());
    EXPECT_LE(bars.size(), 101u) << "one paint for each percentage from 0 to 100 at most";
    for (size_t i = 1; i < bars.size(); ++i)
        EXPECT_LE(bars[i - 1].done, bars[i].done) << "paint " << i;
    EXPECT_EQ(bars.back().done, files) << "the bar reaches its end";
    EXPECT_EQ(bars.back().total, files);
    // Then the build, with its text, and the panes.
    EXPECT_TRUE(std::any_of(recorder.paints.begin(), recorder.paints.end(),
                            [](const PaintedBar& bar) { return bar.text == "Initializing..."; }));
    EXPECT_FALSE(control.IsBusy());
    EXPECT_EQ(control.GetVolume().dimZ, files);
}

} // namespace
