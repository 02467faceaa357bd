/*
 * Checks how PlanPass splits an item count into chunks and threads, and that RunParallelPass gives
 * every index to exactly one chunk on worker threads. The two are tied: the number of distinct
 * worker ids must equal the planned thread count. RunTimedPass must print its timing line even
 * when it has nothing to do.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ParallelPass.h"

TEST(ParallelPass, SplitsIntoChunksOfCountOver48PlusOne)
{
    // Chunk is items / 48 + 1, and threads is the number of chunks needed to cover the items. For
    // 49 items, 49 / 48 + 1 = 2, giving 25 chunks; for 1000000, the chunk is 20834 and 48 chunks
    // cover it. Zero or negative counts plan nothing.
    struct Case { int items, chunk, threads; };
    const Case cases[] = {
        {1, 1, 1}, {10, 1, 10}, {48, 2, 24}, {49, 2, 25}, {1000000, 20834, 48}, {0, 0, 0}, {-3, 0, 0},
    };
    for (const Case& c : cases) {
        const PassPlan plan = PlanPass(c.items);
        EXPECT_EQ(plan.chunk, c.chunk) << c.items;
        EXPECT_EQ(plan.threads, c.threads) << c.items;
    }
}

TEST(ParallelPass, EveryItemRunsExactlyOnce)
{
    for (int items : {1, 7, 48, 49, 97, 1000, 100003}) {
        std::vector<int> visits(items, 0);
        std::vector<std::thread::id> owner(items);
        RunParallelPass(items, [&](int start, int end) {
            for (int i = start; i < end; ++i) {
                ++visits[i];
                owner[i] = std::this_thread::get_id();
            }
        });
        for (int i = 0; i < items; ++i)
            ASSERT_EQ(visits[i], 1) << items << " items, item " << i;
        const std::set<std::thread::id> threads(owner.begin(), owner.end());
        // The distinct worker ids must match the plan exactly, e.g. 25 ids for 49 items.
        EXPECT_EQ(static_cast<int>(threads.size()), PlanPass(items).threads) << items;
        // With the default arguments the caller runs no chunk itself, even when the plan has only
        // one thread.
        EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    }
}

TEST(ParallelPass, OneThreadRunsOnTheCaller)
{
    std::vector<std::thread::id> owner(50);
    RunParallelPass(50, [&](int start, int end) {
        for (int i = start; i < end; ++i)
            owner[i] = std::this_thread::get_id();
    }, 1);
    for (const auto& id : owner)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(ParallelPass, TimedPassPrintsItsLineEvenWithNothingToDo)
{
    testing::internal::CaptureStdout();
    int calls = 0;
    // With 0 items the body must never run, yet the line is still printed, with a time of 0.
    RunTimedPass("Render3D::VR", 0, [&](int, int) { ++calls; });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(out, "Render3D::VR take time 0\n");

    testing::internal::CaptureStdout();
    RunTimedPass("RenderIP::IP", 3, [&](int, int) {});
    const std::string line = testing::internal::GetCapturedStdout();
    // The elapsed time varies, so only the prefix and the final newline are checked.
    EXPECT_EQ(line.rfind("RenderIP::IP take time ", 0), 0u);
    EXPECT_EQ(line.back(), '\n');
}
