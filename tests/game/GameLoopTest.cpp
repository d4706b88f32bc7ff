// Start-up, frames and shutdown of the real program in-process, driven with
// pushed SDL events and a replaced clock. Most tests accept the windowed
// fallback, so that no full-screen window grabs the shared X server.
#include "game/GameLoop.h"

#include "core/Frustrum.h"
#include "core/InputControl.h"
#include "core/ModuleManager.h"
#include "core/Timer.h"
#include "game/Hud.h"
#include "game/WinMain.h"
#include "platform/PlatformControl.h"
#include "render/GLRenderer.h"
#include "render/GLTextureLoader.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace {

// The tick the program sees, in milliseconds. It moves only when a test changes it, so frame times
// are exact.
DWORD g_now = 1000;
DWORD fakeClock() {
    return g_now;
}

// Runs one GameLoop per test against the fake clock. Tests push input events, then call frame(),
// which handles them and advances the game by a known time.
class GameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        platformClearMessageBoxes();
        // Installed before any start-up, because start-up already reads the tick to seed the
        // random generator.
        platformSetTickSource(fakeClock);
        g_now = 1000;
        g_windowActive = true;
        // These globals outlive a GameLoop, and F8 flips this one, so a test cannot rely on what
        // the previous one left.
        g_frustumCullingEnabled = true;
    }
    void TearDown() override {
        // Shuts down while the fake clock is still in place. Tests whose start-up fails, or that
        // shut down themselves, leave the flag false so this does not run again.
        if (started)
            game.shutDown();
        platformSetTickSource(nullptr);
        platformClearFaults();
        platformClearMessageBoxes();
        drain();
    }
    void startWindowed() {
        // The failed mode switch makes start-up ask whether to use a window; the scripted Yes
        // accepts. Both must be queued before startUp runs.
        platformFailNext(PlatformFault::DisplayMode);
        platformScriptMessageBoxAnswer(IDYES);
        ASSERT_TRUE(game.startUp(GetModuleHandleA(nullptr)));
        started = true;
        drain();
    }
    // Drops whatever the window system sent on its own while the window opened.
    void drain() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // Pushes press and release together, so the next frame sees both.
    void tap(const char* key) {
        platformPushKey(key, true);
        platformPushKey(key, false);
    }
    // The clock moves first, so runFrame already sees the new tick.
    GameLoop::FrameResult frame(DWORD milliseconds = 10) {
        g_now += milliseconds;
        return game.runFrame();
    }
    std::string hudMessage() { return g_moduleManager->getHud()->getMessage(); }
    GameLoop game;
    // Has to follow each startUp and shutDown made by a test, since TearDown relies on it.
    bool started = false;
};

struct DebugKey {
    const char* key;
    const char* message;
};
class DebugKeyTest : public GameLoopTest, public ::testing::WithParamInterface<DebugKey> {};
// GoogleTest finds this by argument lookup, so it must stay in the namespace of DebugKey. Without
// it a failure would print the raw bytes of the struct.
void PrintTo(const DebugKey& c, std::ostream* out) {
    *out << c.key;
}

} // namespace

TEST_F(GameLoopTest, StartUpOpensTheFullScreenWindowAndRegistersEveryModule) {
    // Calls startUp directly: no fault is queued, so the full-screen path runs and no question is
    // asked.
    ASSERT_TRUE(game.startUp(GetModuleHandleA(nullptr)));
    // Set before the checks, so that a failing assertion still leads to a shutdown.
    started = true;
    ModuleManager* r = g_moduleManager;
    ASSERT_NE(r, nullptr);
    EXPECT_NE(r->getRenderer(), nullptr);
    EXPECT_NE(r->getTextureManager(), nullptr);
    EXPECT_NE(r->getInputControl(), nullptr);
    EXPECT_NE(r->getTimer(), nullptr);
    EXPECT_NE(r->getCollisionDetection(), nullptr);
    EXPECT_NE(r->getSoundControl(), nullptr);
    EXPECT_NE(r->getHud(), nullptr);
    auto* loader = dynamic_cast<GLTextureLoader*>(r->getTextureLoader());
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->getPath(), "./textures/");
    auto* renderer = static_cast<GLRenderer*>(r->getRenderer());
    EXPECT_TRUE(renderer->isFullscreen());
    PlatformWindowInfo info;
    ASSERT_TRUE(platformWindowInfo(renderer->getWindow(), &info));
    EXPECT_TRUE(info.fullscreen);
    EXPECT_EQ(info.width, 1024);
    EXPECT_EQ(info.height, 768);
    EXPECT_EQ(info.caption, "Kelvastor");
    EXPECT_TRUE(platformMessageBoxes().empty());
}

TEST_F(GameLoopTest, RandomGeneratorIsSeededWithTheTickCount) {
    // Start-up draws the level and the drop points from the sequence, so two
    // start-ups at the same tick leave it at the same place.
    g_now = 777;
    startWindowed();
    int first = crtRand();
    game.shutDown();
    started = false;
    // Moves the generator to a different sequence. The second start-up can then reach the same
    // number only if it seeds again from the tick.
    crtSrand(1);
    g_now = 777;
    startWindowed();
    EXPECT_EQ(first, crtRand());
}

TEST_F(GameLoopTest, DeclinedWindowEndsStartUpWithTheRegistryGone) {
    platformFailNext(PlatformFault::DisplayMode);
    platformScriptMessageBoxAnswer(IDNO);
    EXPECT_FALSE(game.startUp(GetModuleHandleA(nullptr)));
    EXPECT_EQ(g_moduleManager, nullptr);
    // First the question about the window, then the closing notice. Start-up has already cleaned
    // up by itself, which is why started stays false here.
    ASSERT_EQ(platformMessageBoxes().size(), 2u);
    EXPECT_EQ(platformMessageBoxes()[1].text, "Programm will now close");
    EXPECT_FALSE(platformIsClassRegistered("OpenGL"));
}

TEST_F(GameLoopTest, WinMainExitsNonZeroWhenTheWindowFails) {
    platformFailNext(PlatformFault::DisplayMode);
    platformScriptMessageBoxAnswer(IDNO);
    EXPECT_NE(WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOW), 0);
    EXPECT_EQ(g_moduleManager, nullptr);
}

TEST_F(GameLoopTest, EscapeHeldEndsTheLoopWithZero) {
    startWindowed();
    EXPECT_EQ(frame(), GameLoop::FrameResult::Continue);
    // A press without a release: quitting depends on the key being down, unlike the debug keys,
    // which act on release.
    platformPushKey("Escape", true);
    EXPECT_EQ(frame(), GameLoop::FrameResult::Quit);
    EXPECT_EQ(game.exitCode(), 0);
}

TEST_F(GameLoopTest, ClosingTheWindowEndsTheLoopWithinTheSameFrame) {
    startWindowed();
    platformPushWindowEvent(PlatformWindowEvent::Close);
    // Close is handled and acted on in one runFrame call, so no further frame is needed to leave
    // the loop.
    EXPECT_EQ(frame(), GameLoop::FrameResult::Quit);
    EXPECT_EQ(game.exitCode(), 0);
}

TEST_F(GameLoopTest, MinimisedWindowOnlyTakesMessages) {
    startWindowed();
    frame();
    Timer* timer = g_moduleManager->getTimer();
    uint32_t ticks = timer->getLastTicks();
    platformPushWindowEvent(PlatformWindowEvent::Minimise);
    // The keys are queued behind the minimise event, so they arrive when the window is already
    // inactive.
    platformPushKey("F2", true);
    platformPushKey("F2", false);
    platformPushKey("Escape", true);
    EXPECT_EQ(frame(500), GameLoop::FrameResult::Continue);
    EXPECT_FALSE(g_windowActive);
    // The messages ran, nothing else did: no quit, no debug key, no timer step.
    EXPECT_TRUE(g_moduleManager->getInputControl()->isKeyDown(VK_ESCAPE));
    EXPECT_TRUE(g_moduleManager->getInputControl()->wasKeyPressed(VK_F2));
    EXPECT_FALSE(game.isCounterShown());
    // The clock advanced by 500 ms, yet the timer still holds its earlier tick.
    EXPECT_EQ(timer->getLastTicks(), ticks);
    EXPECT_EQ(frame(500), GameLoop::FrameResult::Continue);
    // Restored: Escape, still held, ends the game.
    platformPushWindowEvent(PlatformWindowEvent::Restore);
    EXPECT_EQ(frame(), GameLoop::FrameResult::Quit);
}

TEST_F(GameLoopTest, FrameTimeAfterAPauseCoversTheWholePause) {
    startWindowed();
    frame(10);
    platformPushWindowEvent(PlatformWindowEvent::Minimise);
    frame(3000);
    platformPushWindowEvent(PlatformWindowEvent::Restore);
    frame(10);
    // The timer was not stepped while minimised, so its next step spans 3000 + 10 ms, which is
    // 3.01 seconds.
    EXPECT_FLOAT_EQ(g_moduleManager->getTimer()->getDelta(), 3.01f);
}

TEST_P(DebugKeyTest, ReleaseShowsTheNewStateOnce) {
    startWindowed();
    const DebugKey& c = GetParam();
    platformPushKey(c.key, true);
    // Two frames with the key down, so neither the press nor holding it may trigger the action.
    frame();
    frame();
    EXPECT_EQ(hudMessage(), "") << "a held key does nothing yet";
    platformPushKey(c.key, false);
    frame();
    EXPECT_EQ(hudMessage(), c.message);
}

// The messages are those of the first press after start-up, so they also fix the starting states:
// F8 can say "deactivated" only because culling begins switched on. The key name becomes the
// suffix of the test name.
INSTANTIATE_TEST_SUITE_P(
    Keys, DebugKeyTest,
    ::testing::Values(DebugKey{"F2", "FPS Counter activated"}, DebugKey{"F4", "Texture filtering Nearest"},
                      DebugKey{"F5", "MipMap deactivated"},
                      DebugKey{"F6", "Vertex Array Rendering Mode activated"},
                      DebugKey{"F7", "Font is made with Display Lists"},
                      DebugKey{"F8", "Frustum Culling deactivated"}, DebugKey{"F9", "Transparency off"}),
    [](const ::testing::TestParamInfo<DebugKey>& info) { return std::string(info.param.key); });

TEST_F(GameLoopTest, SecondPressesShowTheOtherStates) {
    startWindowed();
    const std::vector<std::pair<const char*, std::string>> keys = {{"F2", "FPS Counter deactivated"},
                                                                   {"F4", "Texture filtering Linear"},
                                                                   {"F5", "MipMap activated"},
                                                                   {"F8", "Frustum Culling activated"},
                                                                   {"F9", "Transparency on"}};
    // Two taps in separate frames bring each switch back to where it began. That is why culling
    // and blending must be on after the loop.
    for (const auto& k : keys) {
        tap(k.first);
        frame();
        tap(k.first);
        frame();
        EXPECT_EQ(hudMessage(), k.second) << k.first;
    }
    EXPECT_TRUE(g_frustumCullingEnabled);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

TEST_F(GameLoopTest, RenderModeCyclesThroughItsThreeMessages) {
    startWindowed();
    std::vector<std::string> shown;
    // Four presses for three modes: the last one shows that the cycle wraps, as it repeats the
    // first message.
    for (int i = 0; i < 4; ++i) {
        tap("F6");
        frame();
        shown.push_back(hudMessage());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Vertex Array Rendering Mode activated", "VBO Mode activated - f****** slow",
                         "Immediate Rendering Mode activated", "Vertex Array Rendering Mode activated"}));
}

TEST_F(GameLoopTest, KeysReleasedInOneFrameAllActAndTheLastMessageStays) {
    startWindowed();
    // F9 is pushed first, yet its message is the one that stays. The keys are therefore handled in
    // a fixed order within the frame, not in the order of the events.
    tap("F9");
    tap("F2");
    tap("F5");
    frame();
    EXPECT_TRUE(game.isCounterShown());
    EXPECT_FALSE(static_cast<GLRenderer*>(g_moduleManager->getRenderer())->isMipmapping());
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(hudMessage(), "Transparency off");
}

TEST_F(GameLoopTest, WireFrameAndTexturingChangeStateWithoutAMessage) {
    startWindowed();
    // GL returns two values here, for front and back faces, so the array needs two elements even
    // though one is checked.
    GLint mode[2] = {};
    tap("F3");
    tap("T");
    frame();
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_LINE);
    // The GL state after a whole frame tells nothing more: the water and the
    // screen texts switch texturing on again when they are done.
    EXPECT_FALSE(game.arePolygonsFilled());
    EXPECT_FALSE(game.isTexturingOn());
    EXPECT_EQ(hudMessage(), "");
    tap("F3");
    tap("T");
    frame();
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

// The 26th frame reads 250 ms, which is not yet more than 250. The 27th reads 260, turns the 26
// counted frames into 26 * 4 = 104 and starts again from zero.
TEST_F(GameLoopTest, FrameCounterShowsFourTimesTheFramesOfTheLastQuarterSecond) {
    startWindowed();
    g_fpsText[0] = '\0';
    // The counter reads the tick of the previous frame's end: with 10 ms
    // frames the 27th frame is the first more than 250 ms after start-up.
    for (int i = 0; i < 26; ++i)
        frame(10);
    EXPECT_STREQ(g_fpsText, "");
    EXPECT_EQ(game.getFrameCount(), 26);
    frame(10);
    EXPECT_STREQ(g_fpsText, "104");
    EXPECT_EQ(game.getFrameCount(), 0);
}

TEST_F(GameLoopTest, ShutdownClosesTheWindowAndDeletesTheRegistry) {
    startWindowed();
    frame();
    game.shutDown();
    // Cleared right after the shutdown, so TearDown does not shut the game down a second time.
    started = false;
    EXPECT_EQ(g_moduleManager, nullptr);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_FALSE(platformIsClassRegistered("OpenGL"));
    EXPECT_TRUE(platformMessageBoxes().size() == 1u); // only the fallback question
}
