/*
 * Tests task_thread<unsigned long> through RecordingWorker, whose Run appends each task to a
 * TaskLog kept outside the worker. A chosen blocking task holds the worker busy, either behind a
 * gate the test opens or until Clear sets the clearing flag. While it is held, tests push more
 * tasks and check which ones run. The cases cover queued against latest-only mode, Clear on an
 * idle and on a busy worker, destroying a busy worker, and order over many pushes.
 */
#include "view3d/tasks/TaskThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What a worker ran, kept apart from the worker so that it can be read after the
// worker is destroyed. A task equal to `blockingTask` waits in Run until the test
// opens the gate (or, when it polls, until the clearing flag is set).
struct TaskLog
{
    // ~0ul means no task blocks unless a test picks one.
    unsigned long blockingTask = ~0ul;
    bool pollClearing = false;

    std::mutex mutex;
    std::condition_variable changed;
    bool blocked = false;
    bool gateOpen = false;
    bool blockingTaskReturned = false;
    bool sawClearing = false;
    std::vector<unsigned long> ran;

    void WaitUntilBlocked()
    {
        std::unique_lock<std::mutex> lock(mutex);
        // A failed ASSERT here returns only from this helper. The 60 s limit keeps a stuck worker
        // from hanging the test.
        ASSERT_TRUE(changed.wait_for(lock, 60s, [this] { return blocked; }));
    }
    void OpenGate()
    {
        std::lock_guard<std::mutex> lock(mutex);
        gateOpen = true;
        changed.notify_all();
    }
    // Waits until `task` has run, without failing the test when it never does.
    bool WaitForRun(unsigned long task)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate form returns the predicate's value when time runs out, so a timeout
        // reports false.
        return changed.wait_for(lock, 60s, [&] {
            for (unsigned long t : ran)
                if (t == task)
                    return true;
            return false;
        });
    }
    std::vector<unsigned long> Ran()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Returns a copy taken under the lock, so the caller can read it while the worker keeps
        // appending.
        return ran;
    }
};

class RecordingWorker : public task_thread<unsigned long>
{
  public:
    explicit RecordingWorker(TaskLog& log, bool latestOnly = false) : task_thread(latestOnly), log(log) {}
    // Clearing here waits for a running Run to finish while the RecordingWorker part of the
    // object, with its Run override and log, still exists.
    ~RecordingWorker() { Clear(); }

  protected:
    void Run(const unsigned long& task) override
    {
        std::unique_lock<std::mutex> lock(log.mutex);
        if (task == log.blockingTask) {
            log.blocked = true;
            log.changed.notify_all();
            if (log.pollClearing) {
                // The log mutex is released while polling, so the lock is not held across a wait
                // of up to 60 s.
                lock.unlock();
                auto deadline = std::chrono::steady_clock::now() + 60s;
                while (!IsClearing() && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(1ms);
                bool seen = IsClearing();
                // The pause after seeing the flag means blockingTaskReturned is still false if
                // Clear returns without waiting for Run.
                std::this_thread::sleep_for(20ms); // Clear must wait for this too
                lock.lock();
                log.sawClearing = seen;
            } else {
                // The wait releases the mutex, which lets OpenGate take it and set gateOpen.
                log.changed.wait_for(lock, 60s, [this] { return log.gateOpen; });
            }
            log.blockingTaskReturned = true;
        }
        log.ran.push_back(task);
        log.changed.notify_all();
    }

  private:
    TaskLog& log;
};

struct BurstCase
{
    bool latestOnly;
    std::vector<unsigned long> expected;
};

class BurstWhileRunning : public ::testing::TestWithParam<BurstCase>
{
};

TEST_P(BurstWhileRunning, RunsQueuedTasksByMode)
{
    TaskLog log;
    log.blockingTask = 0;
    RecordingWorker worker(log, GetParam().latestOnly);
    worker.Push(0);
    log.WaitUntilBlocked();
    // These are pushed while task 0 is blocked, so they wait in the queue.
    for (unsigned long task : {1ul, 2ul, 3ul})
        worker.Push(task);
    log.OpenGate();
    // In latest-only mode tasks 1 and 2 never run, so the test waits for 3.
    ASSERT_TRUE(log.WaitForRun(3));
    // Task 99, pushed once the queue has drained, shows that nothing else ran in between and that
    // the worker still takes work.
    worker.Push(99);
    ASSERT_TRUE(log.WaitForRun(99));
    std::vector<unsigned long> expected = GetParam().expected;
    expected.push_back(99);
    EXPECT_EQ(log.Ran(), expected);
}

// Queued mode runs all four tasks. Latest-only keeps just the newest of the pending tasks 1, 2 and
// 3.
INSTANTIATE_TEST_SUITE_P(Modes, BurstWhileRunning,
                         ::testing::Values(BurstCase{false, {0, 1, 2, 3}}, BurstCase{true, {0, 3}}));

TEST(TaskThread, ClearOfAnIdleWorkerReturnsAndLeavesItWorking)
{
    TaskLog log;
    RecordingWorker worker(log);
    worker.Clear();
    worker.Push(7);
    ASSERT_TRUE(log.WaitForRun(7));
    EXPECT_EQ(log.Ran(), std::vector<unsigned long>{7});
}

// The blocking task below polls the clearing flag and returns only once it is set.
TEST(TaskThread, ClearWaitsForTheRunningTaskAndDropsTheQueue)
{
    TaskLog log;
    log.blockingTask = 1;
    log.pollClearing = true;
    RecordingWorker worker(log);
    worker.Push(1);
    log.WaitUntilBlocked();
    worker.Push(2);
    worker.Push(3);
    worker.Clear();
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        EXPECT_TRUE(log.sawClearing);
        EXPECT_TRUE(log.blockingTaskReturned);
    }
    // It is pushed after Clear returns, and the expected log {1, 4} shows that the queued tasks 2
    // and 3 were dropped.
    worker.Push(4); // pushed right after Clear: runs
    ASSERT_TRUE(log.WaitForRun(4));
    EXPECT_EQ(log.Ran(), (std::vector<unsigned long>{1, 4}));
}

TEST(TaskThread, DestroyingABusyWorkerWaitsForItsTaskAndDropsTheQueue)
{
    TaskLog log;
    log.blockingTask = 1;
    log.pollClearing = true;
    auto worker = std::make_unique<RecordingWorker>(log);
    worker->Push(1);
    log.WaitUntilBlocked();
    worker->Push(2);
    worker->Push(3);
    // The worker is destroyed while task 1 polls, so task 1 can return only if destruction sets
    // the clearing flag.
    worker.reset();
    std::lock_guard<std::mutex> lock(log.mutex);
    EXPECT_TRUE(log.blockingTaskReturned);
    // With the worker gone, ran is read directly, under the lock.
    EXPECT_EQ(log.ran, std::vector<unsigned long>{1});
}

TEST(TaskThread, EveryPushedTaskRunsOnceInOrder)
{
    constexpr unsigned long count = 2000;
    TaskLog log;
    RecordingWorker worker(log);
    std::vector<unsigned long> expected;
    for (unsigned long task = 0; task < count; ++task) {
        worker.Push(task);
        expected.push_back(task);
    }
    // Waiting for the last task is enough, since the order check that follows covers every earlier
    // task.
    ASSERT_TRUE(log.WaitForRun(count - 1));
    EXPECT_EQ(log.Ran(), expected);
}

TEST(TaskThread, LatestOnlyRunsAnIncreasingSubsetEndingWithTheNewest)
{
    constexpr unsigned long count = 2000;
    TaskLog log;
    RecordingWorker worker(log, true);
    for (unsigned long task = 0; task < count; ++task)
        worker.Push(task);
    ASSERT_TRUE(log.WaitForRun(count - 1));
    std::vector<unsigned long> ran = log.Ran();
    // A strictly increasing log means that no task ran twice or out of order.
    for (size_t i = 1; i < ran.size(); ++i)
        EXPECT_LT(ran[i - 1], ran[i]);
    EXPECT_EQ(ran.back(), count - 1);
}

} // namespace
