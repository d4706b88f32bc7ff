#include "game/WaterNode.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(WaterNode, LayersStartAtTheirOffsetsAndRepeatHundredAndHundredFiftyTimes) {
    std::array<WaterNode::Corner, 4> q = WaterNode::corners(0, 3000.0f);
    const float expected[4][6] = {
        {-3000, -3000, 0, 101, 151.5f, 150.5f},
        {-3000, 3000, 0, 1, 1.5f, 150.5f},
        {3000, 3000, 100, 1, 1.5f, 0.5f},
        {3000, -3000, 100, 101, 151.5f, 0.5f},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const float got[6] = {q[i].x, q[i].z, q[i].s0, q[i].t0, q[i].s1, q[i].t1};
        for (int k = 0; k < 6; ++k)
            EXPECT_FLOAT_EQ(got[k], expected[i][k]) << k;
    }
}

TEST(WaterNode, OffsetsCircleWithTheFrameTick) {
    // A quarter turn of the drift takes about 15.7 s.
    std::array<WaterNode::Corner, 4> q = WaterNode::corners(15708, 3000.0f);
    EXPECT_NEAR(q[1].s0, 1.0f, 1e-4f);
    EXPECT_NEAR(q[1].t0, 0.0f, 1e-4f);
    EXPECT_NEAR(q[2].s1, 0.5f, 1e-4f);
    EXPECT_NEAR(q[2].t1, 1.5f, 1e-4f);
    // Negative ticks (a signed reading of a large count) still give a circle.
    std::array<WaterNode::Corner, 4> n = WaterNode::corners(-31416, 3000.0f);
    EXPECT_NEAR(n[1].s0, std::sin(-3.1416f), 1e-4f);
    EXPECT_NEAR(n[1].t0, std::cos(-3.1416f), 1e-4f);
}
