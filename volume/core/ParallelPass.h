#pragma once

// The one way the engine spreads a loop over threads: the items are split into
// contiguous chunks of n / maxThreads + 1, one operating-system thread runs
// each chunk, and the pass returns after joining all of them. Workers share
// read-only inputs and write only the outputs of their own items.

#include <pthread.h>

#include <chrono>
#include <cstdio>
#include <type_traits>
#include <vector>

constexpr int MaxPassThreads = 48;

// Workers need little stack. The C library keeps freed stacks of this size
// for the next pass, while default-sized ones (8 MB) are mapped afresh for
// nearly every thread, which costs more than a whole projection.
constexpr size_t PassStackBytes = 512 * 1024;

struct PassPlan
{
    int chunk;   // items per thread
    int threads; // threads started
};

// The split of itemCount items; no thread for a count of 0 or less.
inline PassPlan PlanPass(int itemCount, int maxThreads = MaxPassThreads)
{
    if (itemCount <= 0 || maxThreads < 1)
        return {0, 0};
    const int chunk = itemCount / maxThreads + 1;
    return {chunk, (itemCount + chunk - 1) / chunk};
}

template <class Work> struct PassJob
{
    Work* work;
    int start;
    int end;
};

template <class Work> void* RunPassJob(void* job)
{
    const PassJob<Work>& chunk = *static_cast<PassJob<Work>*>(job);
    (*chunk.work)(chunk.start, chunk.end);
    return nullptr;
}

// Runs work(start, end) over [0, itemCount) in chunks. maxThreads 1 runs the
// whole range on the calling thread (a deterministic reference run). A chunk
// whose thread cannot be started runs on the calling thread.
template <class Work> void RunParallelPass(int itemCount, Work&& work, int maxThreads = MaxPassThreads)
{
    using WorkType = std::remove_reference_t<Work>;
    const PassPlan plan = PlanPass(itemCount, maxThreads);
    if (plan.threads == 0)
        return;
    if (maxThreads == 1) {
        work(0, itemCount);
        return;
    }
    std::vector<PassJob<WorkType>> jobs;
    std::vector<pthread_t> threads;
    jobs.reserve(plan.threads);
    threads.reserve(plan.threads);
    pthread_attr_t attributes;
    const bool small = pthread_attr_init(&attributes) == 0;
    if (small)
        pthread_attr_setstacksize(&attributes, PassStackBytes);
    for (int start = 0; start < itemCount; start += plan.chunk) {
        const int end = itemCount - start < plan.chunk ? itemCount : start + plan.chunk;
        jobs.push_back({&work, start, end});
        pthread_t thread;
        if (pthread_create(&thread, small ? &attributes : nullptr, RunPassJob<WorkType>, &jobs.back()) == 0)
            threads.push_back(thread);
        else
            work(start, end);
    }
    if (small)
        pthread_attr_destroy(&attributes);
    for (pthread_t thread : threads)
        pthread_join(thread, nullptr);
}

// A pixel pass: runs the pass and prints "<name> take time <ms>" on standard
// output, also when there is nothing to render.
template <class Work>
void RunTimedPass(const char* name, int itemCount, Work&& work, int maxThreads = MaxPassThreads)
{
    const auto start = std::chrono::steady_clock::now();
    RunParallelPass(itemCount, work, maxThreads);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("%s take time %llu\n", name, static_cast<unsigned long long>(elapsed.count()));
    std::fflush(stdout);
}
