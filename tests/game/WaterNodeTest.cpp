/*
 * Checks the water plane twice over: first as plain numbers, then as pixels. The first two tests
 * call the static corner function with a tick and a half size and compare the positions and both
 * layers' texture coordinates. The drawing test needs a live GL context, a timer and a camera
 * under a movable holder; it renders the water from above and below and reads back the middle
 * pixel. It does so with two texture layers and again with one.
 */
#include "game/WaterNode.h"

#include "core/ModuleManager.h"
#include "core/Timer.h"
#include "render/Camera.h"
#include "support/GLTestContext.h"

#include <GL/gl.h>
#include <memory>

#include <gtest/gtest.h>

#include <cmath>

TEST(WaterNode, LayersStartAtTheirOffsetsAndRepeatHundredAndHundredFiftyTimes) {
    std::array<WaterNode::Corner, 4> q = WaterNode::corners(0, 3000.0f);
    // Columns are x, z, s0, t0, s1, t1. At tick 0 the first layer is offset by (0, 1) and the
    // second by (1.5, 0.5), so the far ends read 100 + 1 = 101 and 150 + 1.5 = 151.5.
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
    // Corner 1 has no repeats added to s0 and t0, so it shows the bare offset: 15708 / 10000 is
    // about pi/2, giving sine 1 and cosine 0.
    EXPECT_NEAR(q[1].s0, 1.0f, 1e-4f);
    EXPECT_NEAR(q[1].t0, 0.0f, 1e-4f);
    EXPECT_NEAR(q[2].s1, 0.5f, 1e-4f);
    EXPECT_NEAR(q[2].t1, 1.5f, 1e-4f);
    // Negative ticks (a signed reading of a large count) still give a circle.
    std::array<WaterNode::Corner, 4> n = WaterNode::corners(-31416, 3000.0f);
    EXPECT_NEAR(n[1].s0, std::sin(-3.1416f), 1e-4f);
    EXPECT_NEAR(n[1].t0, std::cos(-3.1416f), 1e-4f);
}

namespace {

// A driver without GL_ARB_multitexture.
class OneLayerWater : public WaterNode {
public:
    OneLayerWater() {
        // Cleared after the base constructor has run, so drawing has to take the one-layer path
        // whatever the driver offers.
        activeTexture = nullptr;
        multiTexCoord2f = nullptr;
    }
};

class WaterDrawing : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        timer = new Timer();
        eye = new Camera(); // takes the renderer the context registered
        eyeHolder.addChild(eye);
    }
    void TearDown() override {
        eyeHolder.deleteChild(eye);
        // The manager lets go of the timer before it is deleted, so no dangling pointer stays
        // behind for later tests.
        g_moduleManager->setTimer(nullptr);
        delete timer;
        GLTest::TearDown();
    }
    // Draws the water seen from the given height straight up or down and
    // returns the middle pixel.
    std::array<uint8_t, 4> middleSeenFrom(WaterNode* water, float height) {
        eyeHolder.setPosition(0.0f, height, 0.0f);
        // The small z part keeps the view direction from being exactly vertical, where a vertical
        // up axis would leave the camera's sideways axis undefined.
        eye->setDirection(Vector3(0.0f, height > 0 ? -1.0f : 1.0f, 0.001f));
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        eye->apply();
        water->update();
        water->render();
        return gl().readPixel(static_cast<int>(gl().width() / 2), static_cast<int>(gl().height() / 2));
    }
    std::array<uint8_t, 4> clearColour() {
        glClear(GL_COLOR_BUFFER_BIT);
        return gl().readPixel(0, 0);
    }

    Timer* timer = nullptr;
    SceneNode eyeHolder{"eye holder"};
    Camera* eye = nullptr;
};

} // namespace

TEST_F(WaterDrawing, SeenFromAboveItCoversTheViewAndFromBelowItIsCulled) {
    // The background is read back rather than written as a constant, so the comparisons hold for
    // any clear colour that differs from the water.
    std::array<uint8_t, 4> sky = clearColour();
    for (bool multitexture : {true, false}) {
        SCOPED_TRACE(multitexture);
        std::unique_ptr<WaterNode> water(multitexture ? new WaterNode() : new OneLayerWater());
        if (!multitexture) {
            EXPECT_FALSE(water->hasMultitexture());
        }
        EXPECT_NE(middleSeenFrom(water.get(), 100.0f), sky);
        EXPECT_EQ(middleSeenFrom(water.get(), -100.0f), sky);
        // Texturing and depth writes are back as the renderer set them.
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        GLboolean depthWrites = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        EXPECT_EQ(depthWrites, GL_TRUE);
        GLint unit = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        EXPECT_EQ(unit, GL_TEXTURE0);
    }
    // Shows that the two-layer pass above really had both entry points; otherwise both passes
    // could have drawn one layer unnoticed.
    EXPECT_TRUE(WaterNode().hasMultitexture()); // Mesa offers both entry points
}
