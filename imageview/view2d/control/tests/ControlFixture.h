#pragma once
// A 2D view control in a shown host window, a host callback that records what it hears,
// and small DICOM series written in code.
#include "LoaderFixture.h"
#include "MessageWindow.h"
#include "TestHost.h"
#include "view2d/control/GXMainWindow.h"

#include <IGXDcmObject.h>
#include <IGXDcmSeries.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// What the host hears, with the object counts of the load events and the thread they came on.
class HostLog : public IGXViewerCtrlCallback
{
  public:
    std::vector<std::string> events;
    std::vector<int> progressObjects; // objects of each progress event
    std::vector<int> finishedObjects; // objects of each finished event
    std::vector<IGXSeriesWnd*> selectedWindows;
    std::vector<DWORD> threads;

    void OnObjectsLoaded(const GXViewerLoadProgress& progress) override
    {
        Record("loaded " + std::to_string(progress.done) + "/" + std::to_string(progress.total));
        progressObjects.push_back(progress.objects.GetLength());
    }
    void OnLoadFinished(const GXViewerLoadResult& result) override
    {
        Record("finished");
        finishedObjects.push_back(result.objects.GetLength());
    }
    void OnDataCleared() override { Record("cleared"); }
    void OnSeriesWindowSelected(IGXSeriesWnd* window) override
    {
        Record("selected");
        selectedWindows.push_back(window);
    }
    void OnSeriesWindowMessage(IGXSeriesWnd*, IGXImageWnd*, UINT msg, WPARAM, LPARAM) override
    {
        Record("message " + std::to_string(msg));
    }

  private:
    void Record(std::string event)
    {
        events.push_back(std::move(event));
        threads.push_back(GetCurrentThreadId());
    }
};

class ControlTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(control.Create(window.hwnd(), 0, 0, 400, 300, true));
        control.RegisterCallback(&host);
    }

    // Series Instance UID of the series that WriteSeries names.
    static std::string SeriesUID(const std::string& series)
    {
        return GeneratedImage().seriesInstanceUID + "." + series;
    }
    // Opens the files and serves messages until their request has finished.
    void Load(const std::vector<std::string>& paths)
    {
        const size_t finished = host.finishedObjects.size();
        ASSERT_TRUE(control.OpenFiles(PathArray(paths)));
        ASSERT_TRUE(PumpUntil([&] { return host.finishedObjects.size() > finished; }));
    }
    GXSeriesWindow* Series(int index) { return static_cast<GXSeriesWindow*>(control.GetSeriesWindow(index)); }
    // The Series Instance UID of every image of a series window.
    std::vector<std::string> SeriesOfImages(int index)
    {
        std::vector<std::string> uids;
        IGXSeriesWnd* series = control.GetSeriesWindow(index);
        for (int i = 0; i < series->GetImageObjectCount(); ++i)
            uids.push_back(series->GetImageObject(i)->GetDcmObject()->GetSeriesInstanceUID());
        return uids;
    }
    // Where a child window sits in the control's client area.
    RECT PlaceOf(HWND child)
    {
        RECT rect{};
        GetWindowRect(child, &rect);
        MapWindowPoints(HWND_DESKTOP, control.GetHWND(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    Watchdog watchdog{120000};
    TestFolder folder;
    HostLog host;
    TestHost window{800, 600};
    GXMainWindow control;
};
