#include "ControlFixture.h"

#include <windows.h>

#include <algorithm>

namespace {

using Strings = std::vector<std::string>;

// A data-center listener that stops the loader thread at its first progress event until
// it is let go: the moment at which an event is on its way to the control.
class Gate : public IGXDcmDataCenterCallback
{
  public:
    Gate()
        : m_reached(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          m_open(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
    }
    ~Gate()
    {
        Open();
        CloseHandle(m_reached);
        CloseHandle(m_open);
    }
    void OnLoadProgress(const GXLoadProgress&) override
    {
        SetEvent(m_reached);
        WaitForSingleObject(m_open, INFINITE);
    }
    void OnLoadFinished(const GXLoadProgress&) override {}
    void OnCleared() override {}
    bool WaitReached() { return WaitForSingleObject(m_reached, 60000) == WAIT_OBJECT_0; }
    void Open() { SetEvent(m_open); }

  private:
    HANDLE m_reached;
    HANDLE m_open;
};

struct CenterOwner
{
    Center center{CreateDcmDataCenter()};
};

TEST_F(ControlTest, TheFirstFileFillsWindowZeroAndLaterFilesJoinTheirSeries)
{
    ASSERT_TRUE(control.SetLayout(1, 2));
    std::vector<std::string> first = WriteSeries(folder, 3, "1");
    std::vector<std::string> second = WriteSeries(folder, 2, "2");
    // One file of series 2 comes first: it fills window 0, and the rest of series 2 joins it.
    Load({second[0], first[0], first[1], second[1], first[2]});
    EXPECT_EQ(SeriesOfImages(0), (Strings(2, SeriesUID("2"))));
    EXPECT_TRUE(control.GetSeriesWindow(1)->IsEmpty());

    // Shown on the host's request, series 1 then collects its later files.
    ASSERT_TRUE(control.SelectSeriesWindow(1));
    ASSERT_TRUE(control.ShowSeries(SeriesUID("1").c_str()));
    EXPECT_EQ(SeriesOfImages(1), (Strings(3, SeriesUID("1"))));
    std::vector<std::string> more = WriteSeries(folder, 5, "1"); // SOP instances 1 to 3 are known
    Load(more);
    EXPECT_EQ(SeriesOfImages(1), (Strings(5, SeriesUID("1"))));
    EXPECT_EQ(control.GetSeriesWindow(0)->GetImageObjectCount(), 2);
}

TEST_F(ControlTest, TheHostHearsEveryFileAndTheEndOnTheUIThread)
{
    const std::vector<std::string> paths = WriteSeries(folder, 3, "1");
    Load({paths[0], folder.File("missing.dcm"), paths[1], paths[2]});
    EXPECT_EQ(host.events, (Strings{"loaded 1/4", "loaded 2/4", "loaded 3/4", "loaded 4/4", "finished"}));
    EXPECT_EQ(host.progressObjects, (std::vector<int>{1, 0, 1, 1}));
    EXPECT_EQ(host.finishedObjects, std::vector<int>{3});
    for (DWORD thread : host.threads)
        EXPECT_EQ(thread, GetCurrentThreadId());
    EXPECT_EQ(control.GetSeriesWindow(0)->GetImageObjectCount(), 3);
}

TEST_F(ControlTest, OpeningReportsWhetherARequestWasMade)
{
    EXPECT_FALSE(control.OpenFolder(nullptr, -1));
    EXPECT_FALSE(control.OpenFolder(folder.File("no-such-folder").c_str(), -1));
    EXPECT_FALSE(control.OpenFiles(GXArray<GXString>()));
    WriteSeries(folder, 2, "1");
    ASSERT_TRUE(control.OpenFolder(folder.Path().c_str(), -1));
    ASSERT_TRUE(PumpUntil([&] { return !host.finishedObjects.empty(); }));
    EXPECT_EQ(control.GetSeriesWindow(0)->GetImageObjectCount(), 2);

    control.SetDataCenter(nullptr);
    EXPECT_FALSE(control.OpenFolder(folder.Path().c_str(), -1));
    EXPECT_FALSE(control.OpenFile(folder.File("s1-0000.dcm").c_str(), 0));
    EXPECT_FALSE(control.ShowSeries(SeriesUID("1").c_str()));
    control.Clear();
}

TEST_F(ControlTest, OpenFilePlacesIntoTheGivenWindowElseTheFirstEmptyOne)
{
    ASSERT_TRUE(control.SetLayout(1, 3));
    const std::vector<std::string> first = WriteSeries(folder, 2, "1");
    const std::vector<std::string> second = WriteSeries(folder, 2, "2");
    EXPECT_TRUE(control.OpenFile(first[0].c_str(), 2));
    EXPECT_TRUE(control.OpenFile(second[0].c_str(), -1)); // window 0 is the first empty one
    EXPECT_TRUE(control.OpenFile(first[1].c_str(), 7));   // no such window: window 1 is empty
    ASSERT_TRUE(control.SetLayout(1, 2));
    EXPECT_TRUE(control.OpenFile(second[1].c_str(), -1)); // no window is empty: it joins its series
    EXPECT_EQ(SeriesOfImages(0), (Strings(2, SeriesUID("2"))));
    EXPECT_EQ(SeriesOfImages(1), Strings{SeriesUID("1")});
    EXPECT_FALSE(control.OpenFile(nullptr, 0));
    EXPECT_FALSE(control.OpenFile(folder.File("missing.dcm").c_str(), 0));
    EXPECT_TRUE(host.events.empty());
}

TEST_F(ControlTest, ShowSeriesFillsTheSelectedWindowElseWindowZero)
{
    ASSERT_TRUE(control.SetLayout(1, 2));
    Load(WriteSeries(folder, 2, "1"));
    Load(WriteSeries(folder, 3, "2"));
    ASSERT_TRUE(control.ShowSeries(SeriesUID("2").c_str()));
    EXPECT_EQ(SeriesOfImages(0), (Strings(3, SeriesUID("2"))));
    ASSERT_TRUE(control.SelectSeriesWindow(1));
    ASSERT_TRUE(control.ShowSeries(SeriesUID("1").c_str()));
    EXPECT_EQ(SeriesOfImages(1), (Strings(2, SeriesUID("1"))));
    EXPECT_FALSE(control.ShowSeries("1.2.3"));
    EXPECT_FALSE(control.ShowSeries(nullptr));
    EXPECT_EQ(SeriesOfImages(1), (Strings(2, SeriesUID("1"))));
}

TEST_F(ControlTest, ClearEmptiesEveryWindowAndTellsTheHostWithinTheCall)
{
    ASSERT_TRUE(control.SetLayout(1, 2));
    Load(WriteSeries(folder, 2, "1"));
    ASSERT_TRUE(control.ShowSeries(SeriesUID("1").c_str()));
    host.events.clear();
    control.Clear();
    EXPECT_EQ(host.events, Strings{"cleared"});
    EXPECT_TRUE(control.GetSeriesWindow(0)->IsEmpty());
    EXPECT_TRUE(control.GetSeriesWindow(1)->IsEmpty());
    EXPECT_EQ(control.GetDataCenter()->GetStudyCount(), 0);
}

TEST_F(ControlTest, AClearOfTheDataCenterItselfEmptiesTheWindowsToo)
{
    Load(WriteSeries(folder, 2, "1"));
    control.GetDataCenter()->Clear();
    EXPECT_TRUE(control.GetSeriesWindow(0)->IsEmpty());
    EXPECT_EQ(host.events.back(), "cleared");
    // Requests made after it fill the windows again.
    Load(WriteSeries(folder, 2, "1"));
    EXPECT_EQ(control.GetSeriesWindow(0)->GetImageObjectCount(), 2);
    RedrawWindow(control.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

TEST_F(ControlTest, ClearWhileLoadingPlacesNothingMoreAndHandsTheHostNoObjects)
{
    // A data center of the test's own, so that a gate listens before the control does.
    CenterOwner owner;
    Gate gate;
    owner.center->RegisterCallback(&gate);
    control.SetDataCenter(owner.center.get());
    ASSERT_TRUE(control.OpenFiles(PathArray(WriteSeries(folder, 6, "1"))));
    ASSERT_TRUE(gate.WaitReached());
    // The first file's event is on its way to the control when the control is cleared.
    control.Clear();
    gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return !host.finishedObjects.empty(); }));
    EXPECT_EQ(host.events, (Strings{"cleared", "loaded 1/6", "finished"}));
    EXPECT_EQ(host.progressObjects, std::vector<int>{0});
    EXPECT_EQ(host.finishedObjects, std::vector<int>{0});
    EXPECT_TRUE(control.GetSeriesWindow(0)->IsEmpty());
    control.SetDataCenter(nullptr);
    owner.center->UnRegisterCallback(&gate);
}

TEST_F(ControlTest, ANewDataCenterStartsWithoutTheOldStamp)
{
    // The own data center's clear takes a generation that a new data center reaches late.
    for (int i = 0; i < 5; ++i)
        control.Clear();
    CenterOwner owner;
    control.SetDataCenter(owner.center.get());
    EXPECT_EQ(control.GetDataCenter(), owner.center.get());
    Load(WriteSeries(folder, 2, "1"));
    EXPECT_EQ(control.GetSeriesWindow(0)->GetImageObjectCount(), 2);
    control.Clear(); // the images go before the data center that holds their objects
    control.SetDataCenter(nullptr);
}

TEST(ControlRelease, EventsOnTheirWayFindNothingToTouch)
{
    Watchdog watchdog(120000);
    TestFolder folder;
    const std::vector<std::string> paths = WriteSeries(folder, 20, "1");
    for (int round = 0; round < 3; ++round) {
        TestHost window;
        HostLog host;
        auto* control = new GXMainWindow;
        ASSERT_TRUE(control->Create(window.hwnd(), 0, 0, 300, 200, true));
        control->RegisterCallback(&host);
        Gate gate; // listens after the control
        control->GetDataCenter()->RegisterCallback(&gate);
        ASSERT_TRUE(control->OpenFiles(PathArray(paths)));
        ASSERT_TRUE(PumpUntil([&] { return !host.events.empty(); }));
        ASSERT_TRUE(gate.WaitReached());
        const size_t heard = host.events.size();
        // The loader thread goes on to the next file while the control goes.
        gate.Open();
        delete control;
        EXPECT_EQ(host.events.size(), heard);
    }
}

} // namespace
