#pragma once
// One worker thread that runs queued tasks of a small value type one after another.
//
// The owner (the UI thread) pushes tasks and clears the queue; the worker calls Run
// for each task. In latest-only mode the worker takes the newest queued task and drops
// the older ones, so a burst of pushes while a task runs is run once, with the newest
// value. Clear drops the queue and returns once no task runs any more, so that the
// owner may then change what the tasks read; Run may poll IsClearing to give up early.
//
// The destructor is not virtual: the owner destroys the derived object by its own
// type, and the derived destructor calls Clear before it frees anything Run reads
// (after Clear nothing runs until the next Push).
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

template <typename T> class task_thread
{
  public:
    task_thread(const task_thread&) = delete;
    task_thread& operator=(const task_thread&) = delete;

    void Push(T value)
    {
        {
            std::lock_guard<std::mutex> lock(queueMutex);
            queue.push_back(std::move(value));
        }
        wakeUp.notify_one();
    }

    void Clear()
    {
        std::unique_lock<std::mutex> lock(queueMutex);
        clearing = true; // together with dropping the queue: no queued task starts after this
        queue.clear();
        taskFinished.wait(lock, [this] { return !taskRunning; });
        clearing = false;
    }

  protected:
    // Starts the worker, which then waits for the first Push. A thread that cannot be
    // started raises std::system_error and the object is not made.
    explicit task_thread(bool latestOnly = false) : latestOnly(latestOnly), worker([this] { WorkerLoop(); })
    {
    }

    ~task_thread()
    {
        Clear();
        {
            std::lock_guard<std::mutex> lock(queueMutex);
            stopping = true;
        }
        wakeUp.notify_one();
        worker.join();
    }

    // Called on the worker thread; must not let an exception escape.
    virtual void Run(const T& task) = 0;

    // True while Clear waits for the running task.
    bool IsClearing() const { return clearing; }

  private:
    void WorkerLoop()
    {
        T task;
        while (TakeNextTask(task)) {
            Run(task);
            {
                std::lock_guard<std::mutex> lock(queueMutex);
                taskRunning = false;
            }
            taskFinished.notify_all();
        }
    }

    // Waits for a task; false once stopping. The task counts as running from the
    // moment it leaves the queue, so that Clear waits for every task it did not drop.
    bool TakeNextTask(T& task)
    {
        std::unique_lock<std::mutex> lock(queueMutex);
        wakeUp.wait(lock, [this] { return stopping || !queue.empty(); });
        if (stopping)
            return false;
        if (latestOnly) {
            task = std::move(queue.back());
            queue.clear();
        } else {
            task = std::move(queue.front());
            queue.pop_front();
        }
        taskRunning = true;
        return true;
    }

    const bool latestOnly;
    bool stopping = false; // guarded by queueMutex
    std::atomic<bool> clearing{false};
    std::mutex queueMutex;
    std::condition_variable wakeUp;       // a task was pushed, or stopping was set
    std::condition_variable taskFinished; // the running task returned
    std::deque<T> queue;                  // oldest first
    bool taskRunning = false;             // guarded by queueMutex
    std::thread worker;                   // last, so that it starts with every other member made
};
