// The frame loop's debug keys and its screen texts, run in-process through the
// real start-up: each key acts once when released and says so on the display.
#include "core/Frustrum.h"
#include "core/ModuleManager.h"
#include "game/GameLoop.h"
#include "game/Hud.h"
#include "game/WinMain.h"
#include "platform/Win32Api.h"
#include "support/FeedbackCapture.h"
#include "support/TestGame.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// The counter's glyphs among everything else the frame draws.
std::vector<FeedbackQuad> counterQuads(const std::vector<FeedbackQuad>& quads) {
    std::vector<FeedbackQuad> found;
    for (const FeedbackQuad& q : quads)
        if (std::abs(q.minY() - 0.95f * 768.0f) < 0.5f && std::abs(q.first().a - 0.3f) < 1e-3f)
            found.push_back(q);
    return found;
}

class HudDebugKeyMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(g_fpsText, 0, sizeof g_fpsText);
        cullingBefore = g_frustumCullingEnabled;
        ASSERT_TRUE(game.start());
        startTick = game.tick();
    }
    void TearDown() override { g_frustumCullingEnabled = cullingBefore; }
    // A frame at the tick of the one before: only the counter's test moves the clock.
    void frame() { ASSERT_TRUE(game.frame(0)); }
    std::string pressAndRun(const char* key) {
        game.key(key, true);
        game.key(key, false);
        frame();
        return message();
    }
    std::string message() { return g_moduleManager->getHud()->getMessage(); }

    TestGame game{TestGame::realLoop()};
    uint32_t startTick = 0;
    bool cullingBefore = true;
};

TEST_F(HudDebugKeyMessagesTest, RenderModeKeyCyclesThroughTheThreeModes) {
    const char* expected[] = {"Vertex Array Rendering Mode activated", "VBO Mode activated - f****** slow",
                              "Immediate Rendering Mode activated", "Vertex Array Rendering Mode activated"};
    for (const char* text : expected)
        EXPECT_EQ(pressAndRun("F6"), text);
}

TEST_F(HudDebugKeyMessagesTest, EachKeyShowsItsNewStateAndTheOppositeOnTheNextPress) {
    struct Case {
        const char* key;
        const char* first;
        const char* second;
    } cases[] = {
        {"F2", "FPS Counter activated", "FPS Counter deactivated"},
        {"F4", "Texture filtering Nearest", "Texture filtering Linear"},
        {"F5", "MipMap deactivated", "MipMap activated"},
        {"F7", "Font is made with Display Lists", "Font is made with Display Lists"},
        {"F8", "Frustum Culling deactivated", "Frustum Culling activated"},
        {"F9", "Transparency off", "Transparency on"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pressAndRun(c.key), c.first) << c.key;
        EXPECT_EQ(pressAndRun(c.key), c.second) << c.key;
    }
}

TEST_F(HudDebugKeyMessagesTest, WireframeAndTexturingKeysChangeStateSilently) {
    EXPECT_EQ(pressAndRun("F3"), "");
    EXPECT_FALSE(game.loop().arePolygonsFilled());
    GLint modes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_LINE);
    EXPECT_EQ(pressAndRun("T"), "");
    // The water and the screen texts switch texturing on again when they are
    // done, so the GL state after a whole frame tells nothing more.
    EXPECT_FALSE(game.loop().isTexturingOn());
    pressAndRun("F3");
    pressAndRun("T");
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_FILL);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(HudDebugKeyMessagesTest, KeysReleasedInOneFrameAllActAndTheLaterInTheTableIsShown) {
    // Released in the opposite order of the table: the table decides.
    game.key("F9", true);
    game.key("F2", true);
    game.key("F9", false);
    game.key("F2", false);
    frame();
    EXPECT_TRUE(game.loop().isCounterShown());
    EXPECT_EQ(message(), "Transparency off");
}

TEST_F(HudDebugKeyMessagesTest, KeyHeldForManyFramesActsOnceOnRelease) {
    game.key("F2", true);
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_FALSE(game.loop().isCounterShown());
    EXPECT_EQ(message(), "");
    game.key("F2", false);
    frame();
    EXPECT_TRUE(game.loop().isCounterShown());
    EXPECT_EQ(message(), "FPS Counter activated");
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_TRUE(game.loop().isCounterShown());
}

TEST_F(HudDebugKeyMessagesTest, CounterCountsFramesTimesFourAndIsDrawnWhenShown) {
    {
        // Shown before its first update, it reads empty.
        FeedbackCapture feedback;
        pressAndRun("F2");
        EXPECT_TRUE(counterQuads(feedback.finish()).empty());
    }
    // Each frame's counter step reads the tick the frame before it ended with.
    struct Step {
        uint32_t sinceStart;
        const char* text;
        int count;
    } steps[] = {
        {100, "", 2},   {200, "", 3},   {250, "", 4},   {251, "", 5},
        {300, "20", 0}, {400, "20", 1}, {600, "20", 2}, {700, "8", 0},
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(game.frame(startTick + s.sinceStart - game.tick()));
        EXPECT_STREQ(g_fpsText, s.text) << s.sinceStart;
        EXPECT_EQ(game.loop().getFrameCount(), s.count) << s.sinceStart;
    }
    FeedbackCapture feedback;
    frame();
    auto quads = counterQuads(feedback.finish());
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].glyphCode(), '8');
    EXPECT_NEAR(quads[0].minX(), (0.95f - 8.0f / 1024.0f) * 1024.0f, 1e-2);
    EXPECT_NEAR(quads[0].minY(), 0.95f * 768.0f, 1e-2);
    EXPECT_NEAR(quads[0].first().a, 0.3f, 1e-3);
    pressAndRun("F2");
    FeedbackCapture hidden;
    frame();
    EXPECT_TRUE(counterQuads(hidden.finish()).empty());
}
} // namespace
