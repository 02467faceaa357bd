#include <gtest/gtest.h>

#include <vector>

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// The native build of the engine is meant to run under AddressSanitizer.
TEST(NativeBuild, RunsUnderAddressSanitizer)
{
#if defined(_WIN32)
    GTEST_SKIP() << "sanitizers run in the native build only";
#else
    EXPECT_TRUE(kAddressSanitizer);
    std::vector<short> voxels(64, 7);
    long sum = 0;
    for (short v : voxels)
        sum += v;
    EXPECT_EQ(sum, 64 * 7);
#endif
}
