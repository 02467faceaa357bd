/*
 * Checks that decoding on several threads at once gives the same bytes as decoding on one. The
 * expected buffers, one per codec file, are made first on the test thread. Six threads then each
 * decode four files. Any failed decode or byte difference raises the shared atomic counter, which
 * is read only after every thread has joined.
 */
#include "DecodedImage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Loader threads decode files of every codec at once; each result must match the file's
// decoding on this thread.
TEST(Threads, DecodeAtTheSameTimeAsOnOneThread)
{
    const char* files[] = {"MR_small_RLE.dcm",      "MR_small_jpeg_ls_lossless.dcm", "MR_small_jp2klossless.dcm",
                           "SC_rgb_jpeg_dcmtk.dcm", "JPGExtended.dcm",               "image_dfl.dcm"};
    std::vector<std::vector<unsigned char>> expected;
    for (const char* file : files) {
        DecodedImage image(TestFile(file));
        ASSERT_TRUE(image.decoded) << file;
        expected.emplace_back(image.data.buffer, image.data.buffer + image.data.byteCount);
    }

    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 4; ++round) {
                // Starting at t and stepping with the round spreads the threads over different
                // files; thread 5 in round 3 takes (5 + 3) % 6 = 2, the JPEG 2000 file.
                const size_t i = size_t(t + round) % expected.size();
                DecodedImage image(TestFile(files[i]));
                if (!image.decoded ||
                    std::vector<unsigned char>(image.data.buffer, image.data.buffer + image.data.byteCount) != expected[i])
                    ++mismatches;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, mismatches.load());
}

} // namespace
