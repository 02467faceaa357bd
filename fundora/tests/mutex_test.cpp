/*
 * Tests GXMutex as a recursive lock. The thread that holds it may take it again, directly or
 * through the scoped GXMutexLock, and must release it once for each time it took it. Other threads
 * must still be kept out while it is held at any depth. A thread that takes and releases the lock
 * does not tie it to itself.
 */
#include "GXMutex.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(GXMutex, TheHolderMayTakeItAgain)
{
    GXMutex mutex;
    mutex.Lock();
    mutex.Lock();
    {
        GXMutexLock nested(mutex);
    }
    mutex.Unlock();
    mutex.Unlock();

    // Fully released: another thread can take it (a leftover hold would hang here).
    std::thread other([&] { GXMutexLock lock(mutex); });
    other.join();
}

TEST(GXMutex, ExcludesOtherThreadsWhileHeldAtAnyDepth)
{
    GXMutex mutex;
    long counter = 0;
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                GXMutexLock outer(mutex);
                // The counter is read under one hold and written under a nested one. A lost update
                // would show if taking the lock again let another thread in.
                const long seen = counter;
                GXMutexLock inner(mutex);
                counter = seen + 1;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, long(kThreads) * kRounds);
}

TEST(GXMutex, AThreadOtherThanTheLockerMayUseIt)
{
    GXMutex mutex;
    // The other thread releases the lock before it is joined. The main thread can then take the
    // lock, which shows the lock keeps no record of its last owner.
    std::thread locker([&] {
        mutex.Lock();
        mutex.Unlock();
    });
    locker.join();
    mutex.Lock();
    mutex.Unlock();
}
