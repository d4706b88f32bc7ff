/*
 * Checks that crtRand stays within 0 to 32767, gives the known sequence of the Windows C runtime
 * for seed 1, and starts over when seeded again.
 */
#include "platform/Win32Api.h"

#include <gtest/gtest.h>

TEST(CrtRandom, StaysWithinTheRuntimesRange) {
    crtSrand(12345);
    // Each starts at the opposite end, so the first number drawn replaces both, bar the extremes
    // themselves.
    int lowest = CRT_RAND_MAX, highest = 0;
    for (int i = 0; i < 100000; ++i) {
        int r = crtRand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, CRT_RAND_MAX);
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    EXPECT_EQ(CRT_RAND_MAX, 32767);
    // The whole range is reached, not only a corner of it.
    EXPECT_LT(lowest, 10);
    EXPECT_GT(highest, CRT_RAND_MAX - 10);
}

TEST(CrtRandom, FollowsTheRuntimesSequenceAndReseedingRepeatsIt) {
    crtSrand(1);
    EXPECT_EQ(crtRand(), 41);
    EXPECT_EQ(crtRand(), 18467);
    EXPECT_EQ(crtRand(), 6334);
    crtSrand(1);
    EXPECT_EQ(crtRand(), 41);
    crtSrand(2);
    EXPECT_NE(crtRand(), 41);
}
