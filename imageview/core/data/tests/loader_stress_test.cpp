#include "LoaderFixture.h"
#include "MessageWindow.h"

#include <IGXDcmObject.h>
#include <IGXDcmSeries.h>
#include <IGXDcmStudy.h>

#include <gtest/gtest.h>

#include <map>

namespace {

const UINT ProgressMessage = WM_APP + 1;
const UINT FinishedMessage = WM_APP + 2;

// Hands every event to the UI thread's window with a blocking SendMessage, as the view
// controls do.
struct SendingListener : IGXDcmDataCenterCallback
{
    HWND window = nullptr;
    void OnLoadProgress(const GXLoadProgress& progress) override
    {
        SendMessageW(window, ProgressMessage, WPARAM(&progress), 0);
    }
    void OnLoadFinished(const GXLoadProgress& result) override
    {
        SendMessageW(window, FinishedMessage, WPARAM(&result), 0);
    }
    void OnCleared() override {}
};

struct RequestTrace
{
    std::vector<int> done; // progress done counts in order
    int finished = 0;
    int finishedObjects = -1;
    bool progressAfterFinished = false;
};

// Walks the whole model as the viewer's series list does.
int CountObjects(IGXDcmDataCenter& center)
{
    int count = 0;
    for (int s = 0; s < center.GetStudyCount(); ++s) {
        IGXDcmStudy* study = center.GetStudyAt(s);
        for (int r = 0; study && r < study->GetSeriesCount(); ++r) {
            IGXDcmSeries* series = study->GetSeriesAt(r);
            for (int o = 0; series && o < series->GetObjectCount(); ++o)
                count += series->GetObjectAt(o) != nullptr;
        }
    }
    return count;
}

} // namespace

// Many files over several generations, each overtaken by a clear at a different point,
// with the UI thread walking the model meanwhile; ends by destroying the data center with
// requests still queued. The watchdog bounds the whole run.
TEST(LoaderStress, GenerationsOfRequestsNeverDeadlockAndEachEndsOnce)
{
    Watchdog watchdog(240000);
    TestFolder folder;
    const int seriesCount = 4, perSeries = 30;
    std::vector<std::string> all;
    for (int s = 0; s < seriesCount; ++s) {
        const std::vector<std::string> paths = WriteSeries(folder, perSeries, std::to_string(s));
        all.insert(all.end(), paths.begin(), paths.end());
    }

    IGXDcmDataCenter* center = CreateDcmDataCenter();
    ASSERT_NE(nullptr, center);
    uint64_t clearStamp = 0;
    std::map<unsigned int, RequestTrace> traces;
    int objectsRead = 0;
    MessageWindow window([&](UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        const auto* record = reinterpret_cast<const GXLoadProgress*>(wParam);
        RequestTrace& trace = traces[record->id];
        if (message == ProgressMessage) {
            trace.done.push_back(record->done);
            trace.progressAfterFinished |= trace.finished > 0;
        } else {
            ++trace.finished;
            trace.finishedObjects = record->objects.GetLength();
        }
        // Records older than the last clear may point at deleted objects: the controls skip them.
        if (record->generation > clearStamp) {
            for (int i = 0; i < record->objects.GetLength(); ++i)
                objectsRead += record->objects.GetValue(i)->GetSopInstanceUID()[0] == '1';
        }
        CountObjects(*center);
        return 0;
    });
    SendingListener listener;
    listener.window = window.Handle();
    center->RegisterCallback(&listener);

    std::vector<unsigned int> ids;
    const int generations = 6;
    for (int g = 0; g < generations; ++g) {
        const unsigned int folderRequest = center->LoadFolderAsync(folder.Path().c_str());
        ids.push_back(folderRequest);
        ids.push_back(center->LoadFilesAsync(PathArray({all[size_t(g)], all[size_t(g)], all.back()})));
        if (g == generations - 1)
            break;
        // Overtake the folder request after a different number of its files each time.
        const size_t after = size_t(7 * g);
        ASSERT_TRUE(PumpUntil([&] { return traces[folderRequest].done.size() >= after; }));
        clearStamp = center->NextGeneration();
        center->Clear();
        EXPECT_EQ(0, center->GetStudyCount());
    }
    ASSERT_TRUE(PumpUntil([&] { return traces[ids.back()].finished > 0; }));

    for (unsigned int id : ids) {
        SCOPED_TRACE(id);
        const RequestTrace& trace = traces[id];
        EXPECT_EQ(1, trace.finished);
        EXPECT_FALSE(trace.progressAfterFinished);
        for (size_t i = 0; i < trace.done.size(); ++i)
            EXPECT_EQ(int(i + 1), trace.done[i]);
    }
    // The last generation loaded everything once, in Instance Number order.
    EXPECT_EQ(int(all.size()), traces[ids[ids.size() - 2]].finishedObjects);
    EXPECT_EQ(int(all.size()), CountObjects(*center));
    EXPECT_GT(objectsRead, 0);
    for (int s = 0; s < center->GetStudyAt(0)->GetSeriesCount(); ++s) {
        IGXDcmSeries* series = center->GetStudyAt(0)->GetSeriesAt(s);
        ASSERT_EQ(perSeries, series->GetObjectCount());
        for (int o = 0; o < perSeries; ++o)
            EXPECT_EQ(o + 1, series->GetObjectAt(o)->GetInstanceNumber());
    }

    // Requests still queued when the data center goes.
    for (int i = 0; i < 3; ++i)
        center->LoadFolderAsync(folder.Path().c_str());
    ReleaseDcmDataCenter(center);
}
