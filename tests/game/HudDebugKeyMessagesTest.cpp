// The frame loop's debug keys and its screen texts, run in-process through the
// real start-up: each key acts once when released and says so on the display.
#include "core/Frustrum.h"
#include "core/InputControl.h"
#include "core/ModuleManager.h"
#include "game/GameLoop.h"
#include "game/Hud.h"
#include "game/WinMain.h"
#include "platform/PlatformControl.h"
#include "platform/Win32Api.h"
#include "support/FeedbackCapture.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {
DWORD g_ticks = 0;

// The counter's glyphs among everything else the frame draws.
std::vector<FeedbackQuad> counterQuads(const std::vector<FeedbackQuad>& quads) {
    std::vector<FeedbackQuad> found;
    for (const FeedbackQuad& q : quads)
        if (std::abs(q.minY() - 0.95f * 768.0f) < 0.5f && std::abs(q.first().a - 0.3f) < 1e-3f)
            found.push_back(q);
    return found;
}
DWORD fakeTicks() {
    return g_ticks;
}

class HudDebugKeyMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_ticks = 100000;
        platformSetTickSource(fakeTicks);
        std::memset(g_fpsText, 0, sizeof g_fpsText);
        cullingBefore = g_frustumCullingEnabled;
        ASSERT_TRUE(loop.startUp(GetModuleHandleA(nullptr)));
        started = true;
    }
    void TearDown() override {
        if (started)
            loop.shutDown();
        g_frustumCullingEnabled = cullingBefore;
        platformSetTickSource(nullptr);
    }
    InputControl* input() { return g_moduleManager->getInputControl(); }
    void down(int key) { input()->handleMessage(WM_KEYDOWN, static_cast<WPARAM>(key), 0); }
    void up(int key) { input()->handleMessage(WM_KEYUP, static_cast<WPARAM>(key), 0); }
    void frame() { ASSERT_EQ(loop.runFrame(), GameLoop::FrameResult::Continue); }
    std::string pressAndRun(int key) {
        down(key);
        up(key);
        frame();
        return message();
    }
    std::string message() { return g_moduleManager->getHud()->getMessage(); }

    GameLoop loop;
    bool started = false;
    bool cullingBefore = true;
};

TEST_F(HudDebugKeyMessagesTest, RenderModeKeyCyclesThroughTheThreeModes) {
    const char* expected[] = {"Vertex Array Rendering Mode activated", "VBO Mode activated - f****** slow",
                              "Immediate Rendering Mode activated", "Vertex Array Rendering Mode activated"};
    for (const char* text : expected)
        EXPECT_EQ(pressAndRun(VK_F6), text);
}

TEST_F(HudDebugKeyMessagesTest, EachKeyShowsItsNewStateAndTheOppositeOnTheNextPress) {
    struct Case {
        int key;
        const char* first;
        const char* second;
    } cases[] = {
        {VK_F2, "FPS Counter activated", "FPS Counter deactivated"},
        {VK_F4, "Texture filtering Nearest", "Texture filtering Linear"},
        {VK_F5, "MipMap deactivated", "MipMap activated"},
        {VK_F7, "Font is made with Display Lists", "Font is made with Display Lists"},
        {VK_F8, "Frustum Culling deactivated", "Frustum Culling activated"},
        {VK_F9, "Transparency off", "Transparency on"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pressAndRun(c.key), c.first) << c.key;
        EXPECT_EQ(pressAndRun(c.key), c.second) << c.key;
    }
}

TEST_F(HudDebugKeyMessagesTest, WireframeAndTexturingKeysChangeStateSilently) {
    EXPECT_EQ(pressAndRun(VK_F3), "");
    EXPECT_FALSE(loop.arePolygonsFilled());
    GLint modes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_LINE);
    EXPECT_EQ(pressAndRun('T'), "");
    // The water and the screen texts switch texturing on again when they are
    // done, so the GL state after a whole frame tells nothing more.
    EXPECT_FALSE(loop.isTexturingOn());
    pressAndRun(VK_F3);
    pressAndRun('T');
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_FILL);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(HudDebugKeyMessagesTest, KeysReleasedInOneFrameAllActAndTheLaterInTheTableIsShown) {
    // Released in the opposite order of the table: the table decides.
    down(VK_F9);
    down(VK_F2);
    up(VK_F9);
    up(VK_F2);
    frame();
    EXPECT_TRUE(loop.isCounterShown());
    EXPECT_EQ(message(), "Transparency off");
}

TEST_F(HudDebugKeyMessagesTest, KeyHeldForManyFramesActsOnceOnRelease) {
    down(VK_F2);
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_FALSE(loop.isCounterShown());
    EXPECT_EQ(message(), "");
    up(VK_F2);
    frame();
    EXPECT_TRUE(loop.isCounterShown());
    EXPECT_EQ(message(), "FPS Counter activated");
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_TRUE(loop.isCounterShown());
}

TEST_F(HudDebugKeyMessagesTest, CounterCountsFramesTimesFourAndIsDrawnWhenShown) {
    {
        // Shown before its first update, it reads empty.
        FeedbackCapture feedback;
        pressAndRun(VK_F2);
        EXPECT_TRUE(counterQuads(feedback.finish()).empty());
    }
    // Each frame's counter step reads the tick the frame before it ended with.
    struct Step {
        DWORD ticks;
        const char* text;
        int count;
    } steps[] = {
        {100100, "", 2},   {100200, "", 3},   {100250, "", 4},   {100251, "", 5},
        {100300, "20", 0}, {100400, "20", 1}, {100600, "20", 2}, {100700, "8", 0},
    };
    for (const Step& s : steps) {
        g_ticks = s.ticks;
        frame();
        EXPECT_STREQ(g_fpsText, s.text) << s.ticks;
        EXPECT_EQ(loop.getFrameCount(), s.count) << s.ticks;
    }
    FeedbackCapture feedback;
    frame();
    auto quads = counterQuads(feedback.finish());
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].glyphCode(), '8');
    EXPECT_NEAR(quads[0].minX(), (0.95f - 8.0f / 1024.0f) * 1024.0f, 1e-2);
    EXPECT_NEAR(quads[0].minY(), 0.95f * 768.0f, 1e-2);
    EXPECT_NEAR(quads[0].first().a, 0.3f, 1e-3);
    pressAndRun(VK_F2);
    FeedbackCapture hidden;
    frame();
    EXPECT_TRUE(counterQuads(hidden.finish()).empty());
}
} // namespace
