/*
 * Drives the data center's asynchronous loading through its listener events: ids of accepted and
 * rejected requests, one progress event per file followed by exactly one finished event, Clear
 * overtaking a running request and emptying queued ones, listener registration order, and
 * destruction while requests are queued or a listener is blocked. GateListener holds the loader
 * thread inside a chosen progress event so the test can act at a known point, and
 * ExpectProgressRun checks the shape of one request's events.
 */
#include "EventLog.h"
#include "LoaderFixture.h"
#include "MessageWindow.h"

#include <IGXDcmObject.h>
#include <IGXDcmSeries.h>
#include <IGXDcmStudy.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

namespace {

// A listener that holds the loader thread inside a progress event until the test lets it go.
class GateListener : public IGXDcmDataCenterCallback
{
  public:
    explicit GateListener(int holdAtDone) : m_holdAtDone(holdAtDone) {}
    ~GateListener()
    {
        CloseHandle(m_entered);
        CloseHandle(m_gate);
    }

    // Only the progress event whose done count equals m_holdAtDone blocks: it signals m_entered,
    // then waits up to 60 seconds for the gate.
    void OnLoadProgress(const GXLoadProgress& progress) override
    {
        if (progress.done != m_holdAtDone)
            return;
        SetEvent(m_entered);
        WaitForSingleObject(m_gate, 60000);
    }
    void OnLoadFinished(const GXLoadProgress&) override {}
    // Opening the gate on the cleared event lets Clear or destruction release a held loader thread
    // without the test calling Open.
    void OnCleared() override { Open(); }

    // False if the loader thread never reaches the held event within 60 seconds.
    bool WaitEntered() { return WaitForSingleObject(m_entered, 60000) == WAIT_OBJECT_0; }
    void Open() { SetEvent(m_gate); }

  private:
    int m_holdAtDone;
    // Both events are manual-reset and start unsignalled, so once opened the gate stays open and a
    // later event with the same done count passes straight through.
    HANDLE m_entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE m_gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

void ExpectProgressRun(const std::vector<LoggedEvent>& events, int progressCount)
{
    // Exactly progressCount progress events numbered 1 to progressCount, then one finished event;
    // for example 3 gives 4 events with done 1, 2, 3 and then the finished one.
    ASSERT_EQ(size_t(progressCount + 1), events.size());
    for (int i = 0; i < progressCount; ++i) {
        EXPECT_EQ(LoggedEvent::Progress, events[size_t(i)].kind);
        EXPECT_EQ(i + 1, events[size_t(i)].done);
    }
    EXPECT_EQ(LoggedEvent::Finished, events.back().kind);
}

} // namespace

TEST(Loader, RejectedRequestsUseNoIdAndRaiseNothing)
{
    TestFolder folder;
    const std::vector<std::string> paths = WriteSeries(folder, 1);
    EventLog log;
    Center center(CreateDcmDataCenter());
    center->RegisterCallback(&log);
    // Null paths, a missing folder and an empty list are refused with id 0, and the first accepted
    // request still gets 1.
    EXPECT_EQ(0u, center->LoadFileAsync(nullptr));
    EXPECT_EQ(0u, center->LoadFolderAsync(nullptr));
    EXPECT_EQ(0u, center->LoadFolderAsync(folder.File("no-such-folder").c_str()));
    EXPECT_EQ(0u, center->LoadFilesAsync(GXArray<GXString>()));
    EXPECT_EQ(1u, center->LoadFileAsync(paths[0].c_str()));
    EXPECT_EQ(2u, center->LoadFilesAsync(PathArray(paths)));
    // Waiting on request 2 alone, the counts expect request 1 to have ended by then, with one
    // progress event and one finished event each.
    ASSERT_TRUE(log.WaitFinished(2));
    EXPECT_EQ(2, log.Count(LoggedEvent::Finished));
    EXPECT_EQ(2, log.Count(LoggedEvent::Progress));
}

TEST(Loader, ProgressAfterEveryFileAlsoAFailedOneThenOneFinishedEvent)
{
    TestFolder folder;
    const std::vector<std::string> images = WriteSeries(folder, 2);
    const std::string text = folder.File("notes.txt");
    // A file that is not DICOM still counts toward total and gets its own progress event, with no
    // objects.
    std::ofstream(text) << "not DICOM";
    const std::vector<std::string> paths = {images[0], text, images[1]};

    EventLog log;
    Center center(CreateDcmDataCenter());
    center->RegisterCallback(&log);
    // A second registration of the same listener must not double its events, which
    // ExpectProgressRun would catch as extra events.
    center->RegisterCallback(&log); // once only
    const unsigned int id = center->LoadFilesAsync(PathArray(paths));
    ASSERT_TRUE(log.WaitFinished(id));

    const std::vector<LoggedEvent> events = log.EventsOf(id);
    ExpectProgressRun(events, 3);
    const std::vector<std::vector<std::string>> objects = {
        {"1.2.826.0.1.3680043.9.7433.1.1.1.1"}, {}, {"1.2.826.0.1.3680043.9.7433.1.1.1.2"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(3, events[i].total);
        EXPECT_EQ(paths[i], events[i].path);
        EXPECT_EQ(objects[i], events[i].sopInstanceUIDs);
    }
    const LoggedEvent& finished = events[3];
    // The finished event carries done 0 and no path, the request's total, the generation of its
    // progress events and the objects of the files that loaded, in file order.
    EXPECT_EQ(0, finished.done);
    EXPECT_EQ(3, finished.total);
    EXPECT_FALSE(finished.hasPath);
    EXPECT_EQ(events[0].generation, finished.generation);
    EXPECT_EQ((std::vector<std::string>{objects[0][0], objects[2][0]}), finished.sopInstanceUIDs);
}

TEST(Loader, SameFileTwiceInOneRequestIsOneObjectReportedTwice)
{
    TestFolder folder;
    const std::vector<std::string> images = WriteSeries(folder, 1);
    EventLog log;
    Center center(CreateDcmDataCenter());
    center->RegisterCallback(&log);
    const unsigned int id = center->LoadFilesAsync(PathArray({images[0], images[0]}));
    ASSERT_TRUE(log.WaitFinished(id));
    // Both entries are reported, while the series holds one object.
    EXPECT_EQ(2u, log.Finished(id).sopInstanceUIDs.size());
    EXPECT_EQ(1, center->GetStudyAt(0)->GetSeriesAt(0)->GetObjectCount());
}

TEST(Loader, ClearOvertakesTheRunningRequestButNotALaterOne)
{
    TestFolder folder;
    const std::vector<std::string> paths = WriteSeries(folder, 40);
    EventLog log;
    // Holds the loader thread in the second progress event of the 40-file request.
    GateListener gate(2);
    Center center(CreateDcmDataCenter());
    center->RegisterCallback(&log);
    center->RegisterCallback(&gate);
    const unsigned int overtaken = center->LoadFilesAsync(PathArray(paths));
    ASSERT_TRUE(gate.WaitEntered()); // the loader thread is raising progress 2
    center->Clear();                 // opens the gate through the cleared event
    EXPECT_EQ(0, center->GetStudyCount());
    const unsigned int later = center->LoadFilesAsync(PathArray({paths[5]}));
    ASSERT_TRUE(log.WaitFinished(later));

    const std::vector<LoggedEvent> first = log.EventsOf(overtaken);
    ExpectProgressRun(first, 2);
    // The overtaken request ends after its second file with no objects in its finished event, and
    // the later request runs in a higher generation.
    EXPECT_TRUE(first.back().sopInstanceUIDs.empty());
    const std::vector<LoggedEvent> second = log.EventsOf(later);
    ExpectProgressRun(second, 1);
    EXPECT_EQ(1u, second.back().sopInstanceUIDs.size());
    EXPECT_LT(first.back().generation, second.back().generation);
    // Only the later request's file is in the model.
    ASSERT_EQ(1, center->GetStudyCount());
    ASSERT_EQ(1, center->GetStudyAt(0)->GetSeriesAt(0)->GetObjectCount());
    // paths[5] is the sixth file written, with Instance Number 6.
    EXPECT_EQ(6, center->GetStudyAt(0)->GetSeriesAt(0)->GetObjectAt(0)->GetInstanceNumber());
    EXPECT_EQ(1, log.Count(LoggedEvent::Cleared));
}

TEST(Loader, RequestsQueuedBeforeClearFinishEmpty)
{
    TestFolder folder;
    const std::vector<std::string> paths = WriteSeries(folder, 3);
    EventLog log;
    // Holding at progress 1 keeps the queued request from starting before Clear.
    GateListener gate(1);
    Center center(CreateDcmDataCenter());
    center->RegisterCallback(&log);
    center->RegisterCallback(&gate);
    const unsigned int running = center->LoadFilesAsync(PathArray(paths));
    const unsigned int queued = center->LoadFileAsync(paths[0].c_str());
    ASSERT_TRUE(gate.WaitEntered());
    center->Clear();
    ASSERT_TRUE(log.WaitFinished(queued));
    ExpectProgressRun(log.EventsOf(running), 1);
    EXPECT_TRUE(log.Finished(running).sopInstanceUIDs.empty());
    // The queued request raises no progress at all, only an empty finished event.
    ExpectProgressRun(log.EventsOf(queued), 0);
    EXPECT_TRUE(log.Finished(queued).sopInstanceUIDs.empty());
    EXPECT_EQ(0, center->GetStudyCount());
}

TEST(Loader, EmptyFolderGivesARequestWithoutFiles)
{
    TestFolder folder;
    EventLog log;
    Center center(CreateDcmDataCenter());
    center->RegisterCallback(&log);
    const unsigned int id = center->LoadFolderAsync(folder.Path().c_str());
    ASSERT_NE(0u, id);
    ASSERT_TRUE(log.WaitFinished(id));
    // A folder without files is still accepted and ends with a finished event whose total is 0.
    ExpectProgressRun(log.EventsOf(id), 0);
    EXPECT_EQ(0, log.Finished(id).total);
}

TEST(Loader, UnregisteredListenersHearNothingMoreAndOthersKeepTheirOrder)
{
    TestFolder folder;
    const std::vector<std::string> paths = WriteSeries(folder, 1);
    std::vector<int> order;
    struct Tagged : IGXDcmDataCenterCallback
    {
        std::vector<int>* order;
        int tag;
        Tagged(std::vector<int>* o, int t) : order(o), tag(t) {}
        void OnLoadProgress(const GXLoadProgress&) override {}
        void OnLoadFinished(const GXLoadProgress&) override {}
        void OnCleared() override { order->push_back(tag); }
    } a(&order, 1), b(&order, 2), c(&order, 3);
    Center center(CreateDcmDataCenter());
    center->RegisterCallback(&a);
    center->RegisterCallback(&b);
    center->RegisterCallback(&c);
    // Registering or unregistering null leaves the other listeners as they were.
    center->RegisterCallback(nullptr);
    center->UnRegisterCallback(nullptr);
    center->UnRegisterCallback(&b);
    center->Clear();
    // The cleared event reaches a and c in registration order, and b not at all.
    EXPECT_EQ((std::vector<int>{1, 3}), order);
}

TEST(Loader, DestroyingWithQueuedRequestsRaisesOnlyTheClearedEvent)
{
    TestFolder folder;
    const std::vector<std::string> paths = WriteSeries(folder, 5);
    EventLog log;
    GateListener gate(1);
    Center center(CreateDcmDataCenter());
    center->RegisterCallback(&log);
    center->RegisterCallback(&gate);
    const unsigned int first = center->LoadFilesAsync(PathArray(paths));
    for (int i = 0; i < 3; ++i)
        center->LoadFilesAsync(PathArray(paths));
    ASSERT_TRUE(gate.WaitEntered());
    center.reset(); // the cleared event opens the gate; the destructor waits for the thread

    const std::vector<LoggedEvent> events = log.Events();
    // Only two events: once destruction starts no request, running or queued, raises a finished
    // event.
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(LoggedEvent::Progress, events[0].kind); // raised before the destruction began
    EXPECT_EQ(first, events[0].id);
    EXPECT_EQ(LoggedEvent::Cleared, events[1].kind);
}

// A listener that hands each progress event to the UI thread's window with a blocking
// SendMessage, as the view controls do, while the UI thread destroys the data center.
TEST(Loader, DestructorServesAListenerBlockedInSendMessageToTheDestroyingThread)
{
    Watchdog watchdog(120000);
    TestFolder folder;
    const std::vector<std::string> paths = WriteSeries(folder, 5);

    std::vector<std::string> handled; // SOP Instance UIDs read on the UI thread
    MessageWindow window([&](UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        // Only WM_APP carries a progress record in wParam; every message is answered with 0.
        if (message == WM_APP) {
            const auto* progress = reinterpret_cast<const GXLoadProgress*>(wParam);
            for (int i = 0; i < progress->objects.GetLength(); ++i)
                handled.push_back(progress->objects.GetValue(i)->GetSopInstanceUID());
        }
        return 0;
    });
    // Signals sending just before blocking in SendMessage to the window owned by the test thread.
    struct Sender : IGXDcmDataCenterCallback
    {
        HWND window;
        HANDLE sending = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        // Atomic because they are written from listener events and read by the test thread.
        std::atomic<int> cleared{0}, finished{0};
        void OnLoadProgress(const GXLoadProgress& progress) override
        {
            SetEvent(sending);
            SendMessageW(window, WM_APP, WPARAM(&progress), 0);
        }
        void OnLoadFinished(const GXLoadProgress&) override { ++finished; }
        void OnCleared() override { ++cleared; }
    } sender;
    sender.window = window.Handle();

    IGXDcmDataCenter* center = CreateDcmDataCenter();
    center->RegisterCallback(&sender);
    center->LoadFilesAsync(PathArray(paths));
    // The loader thread is now blocked in SendMessage: this thread serves no messages
    // until the destructor does.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(sender.sending, 60000));
    // The test thread pumps no messages of its own here, so the blocked SendMessage can be served
    // only while ReleaseDcmDataCenter waits for the loader thread; otherwise this call would never
    // return.
    ReleaseDcmDataCenter(center);

    EXPECT_EQ(1, sender.cleared.load());
    EXPECT_EQ(0, sender.finished.load());
    // One handled UID shows the first file's progress message was served during release, and no
    // second file's progress was delivered.
    ASSERT_EQ(1u, handled.size());
    EXPECT_EQ("1.2.826.0.1.3680043.9.7433.1.1.1.1", handled[0]);
    CloseHandle(sender.sending);
}

TEST(Loader, ReleaseIgnoresNull)
{
    // Passing null must return without effect.
    ReleaseDcmDataCenter(nullptr);
}
