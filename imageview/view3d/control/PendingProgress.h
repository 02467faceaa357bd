#pragma once
// The newest load progress of the loader thread, waiting for the UI thread. The loader
// thread replaces it and never waits; one posted message stands for every progress that
// comes before the UI thread takes it.
#include <mutex>

struct LoadCount
{
    unsigned int request = 0;
    int done = 0;
    int total = 0;
};

class PendingProgress
{
  public:
    // Loader thread: keeps count as the newest; true when nothing was waiting, so that
    // the caller posts the one message that tells the UI thread.
    bool Put(const LoadCount& count);
    // UI thread: the newest count, which is taken; false when nothing waits.
    bool Take(LoadCount& count);

  private:
    std::mutex m_lock;
    bool m_waiting = false;
    LoadCount m_newest;
};
