#pragma once

// The one way the engine spreads a loop over threads: the items are split into
// contiguous chunks of n / maxThreads + 1, one operating-system thread runs
// each chunk, and the pass returns after joining all of them. Workers share
// read-only inputs and write only the outputs of their own items.

#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>
#include <vector>

constexpr int MaxPassThreads = 48;

struct PassPlan
{
    int chunk;    // items per thread
    int threads;  // threads started
};

// The split of itemCount items; no thread for a count of 0 or less.
inline PassPlan PlanPass(int itemCount, int maxThreads = MaxPassThreads)
{
    if (itemCount <= 0 || maxThreads < 1)
        return {0, 0};
    const int chunk = itemCount / maxThreads + 1;
    return {chunk, (itemCount + chunk - 1) / chunk};
}

// Runs work(start, end) over [0, itemCount) in chunks. maxThreads 1 runs the
// whole range on the calling thread (a deterministic reference run). A chunk
// whose thread cannot be started runs on the calling thread.
template <class Work>
void RunParallelPass(int itemCount, Work&& work, int maxThreads = MaxPassThreads)
{
    const PassPlan plan = PlanPass(itemCount, maxThreads);
    if (plan.threads == 0)
        return;
    if (maxThreads == 1) {
        work(0, itemCount);
        return;
    }
    std::vector<std::thread> threads;
    threads.reserve(plan.threads);
    for (int start = 0; start < itemCount; start += plan.chunk) {
        const int end = itemCount - start < plan.chunk ? itemCount : start + plan.chunk;
        try {
            threads.emplace_back([&work, start, end] { work(start, end); });
        } catch (const std::system_error&) {
            work(start, end);
        }
    }
    for (std::thread& thread : threads)
        thread.join();
}

// A pixel pass: runs the pass and prints "<name> take time <ms>" on standard
// output, also when there is nothing to render.
template <class Work>
void RunTimedPass(const char* name, int itemCount, Work&& work, int maxThreads = MaxPassThreads)
{
    const auto start = std::chrono::steady_clock::now();
    RunParallelPass(itemCount, work, maxThreads);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("%s take time %llu\n", name, static_cast<unsigned long long>(elapsed.count()));
    std::fflush(stdout);
}
