/*
 * Renders a Hud through OpenGL feedback and compares the captured quads with positions, texture
 * cells, colours and letters worked out by hand. The fixture replaces the platform's tick source
 * with a fake clock, then builds a text scene, a timer and the Hud on top of it. A test sets
 * flags, slots or a message, calls render(), and picks one row out of the result by its bottom
 * edge, so rows drawn at different heights can be checked apart. Time moves just when a test calls
 * frameAt(), which makes message expiry exact to the millisecond.
 */
#include "game/Hud.h"

#include "core/ModuleManager.h"
#include "core/Timer.h"
#include "game/WeaponSlot.h"
#include "platform/PlatformControl.h"
#include "support/FeedbackCapture.h"
#include "support/TextScene.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
const float W = 1024.0f;
const float H = 768.0f;

DWORD g_ticks = 0;
DWORD fakeTicks() {
    return g_ticks;
}

// Device coordinates of the display to window pixels.
float pixelX(float ndc) {
    // Maps -1..1 onto 0..1024: -0.25 gives 0.75 * 0.5 * 1024 = 384, and 0 gives 512.
    return (ndc + 1.0f) * 0.5f * W;
}
float pixelY(float ndc) {
    return (ndc + 1.0f) * 0.5f * H;
}

struct Rgba {
    float r, g, b, a;
};

// Compares the first vertex alone, so a colour that varied across the quad would go unnoticed.
void expectColor(const FeedbackQuad& q, Rgba c, const std::string& what) {
    EXPECT_NEAR(q.first().r, c.r, 1e-3) << what;
    EXPECT_NEAR(q.first().g, c.g, 1e-3) << what;
    EXPECT_NEAR(q.first().b, c.b, 1e-3) << what;
    EXPECT_NEAR(q.first().a, c.a, 1e-3) << what;
}

class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_ticks = 10000;
        // The fake clock goes in before the timer and the Hud are built, so neither can start from
        // a real tick count.
        platformSetTickSource(fakeTicks);
        if (withAtlas)
            scene = std::make_unique<TextScene>(std::initializer_list<const char*>{"font", "hud"});
        else
            scene = std::make_unique<TextScene>();
        ASSERT_TRUE(scene->ok()) << "no GL context: run the tests under xvfb-run";
        timer = new Timer();
        hud = new Hud();
    }
    void TearDown() override {
        // The scene goes first, while the fake clock is still installed; passing null afterwards
        // drops the fake so that later tests don't read g_ticks.
        scene.reset();
        platformSetTickSource(nullptr);
    }
    void frameAt(DWORD ticks) {
        // The tick is set before the update, because update() is what carries the new time to the
        // code under test.
        g_ticks = ticks;
        timer->update();
    }
    std::vector<FeedbackQuad> render() {
        FeedbackCapture feedback;
        hud->render();
        return feedback.finish();
    }
    // Ammo -1 gets an icon and a hotkey but no count, while 0 is shown as a count of 0 with a
    // black icon. The Hud is handed the address of the member vector, so the list and its slots
    // have to outlive the next render; local vectors would leave it dangling.
    void setSlots(std::initializer_list<int> ammo) {
        slots.clear();
        pointers.clear();
        for (int a : ammo) {
            slots.push_back(std::make_unique<WeaponSlot>());
            slots.back()->ammo = a;
            pointers.push_back(slots.back().get());
        }
        hud->setWeaponList(&pointers);
    }

    // Read once in SetUp(), so a derived fixture must change it in its constructor; a later change
    // has no effect.
    bool withAtlas = true;
    std::unique_ptr<TextScene> scene;
    Timer* timer = nullptr;
    Hud* hud = nullptr;
    std::vector<std::unique_ptr<WeaponSlot>> slots;
    std::vector<WeaponSlot*> pointers;
};

// Bottom edges in window pixels, used as keys for picking rows: icons 67.2, counts 76.8, hotkeys
// 134.4, messages 614.4. The icon edge is given in device coordinates, the others as fractions of
// the height. Two rows sharing an edge would be mixed up by quadsAt().
const float ICON_BOTTOM = pixelY(-0.825f);
const float COUNT_BOTTOM = 0.1f * H;
const float HOTKEY_BOTTOM = 0.175f * H;
const float MESSAGE_BOTTOM = 0.8f * H;
const Rgba WHITE_ICON{1, 1, 1, 0.9f};
const Rgba BLACK_ICON{0, 0, 0, 0.9f};
const Rgba GREY_HOTKEY{0.8f, 0.8f, 0.8f, 0.8f};
const Rgba RED_HOTKEY{1, 0, 0, 1};

TEST_F(HudTest, WeaponBarShowsIconsCountsAndHotkeys) {
    struct Case {
        std::initializer_list<int> ammo;
        int selected;
        std::vector<Rgba> icons;
        const char* counts;
    } cases[] = {
        {{-1, 2, 1, 1, 1}, 1, {WHITE_ICON, WHITE_ICON, WHITE_ICON, WHITE_ICON, WHITE_ICON}, "2111"},
        {{-1, 0, 1, 0, 1}, 4, {WHITE_ICON, BLACK_ICON, WHITE_ICON, BLACK_ICON, WHITE_ICON}, "0101"},
    };
    for (const Case& c : cases) {
        setSlots(c.ammo);
        hud->setSelectedWeapon(c.selected);
        auto quads = render();

        auto icons = quadsAt(quads, ICON_BOTTOM);
        ASSERT_EQ(icons.size(), 5u);
        for (size_t i = 0; i < icons.size(); ++i) {
            std::string what = "icon " + std::to_string(i);
            // Icon centres are 0.25 apart in device coordinates, which is 128 pixels: five slots
            // sit at x 256, 384, 512, 640 and 768.
            EXPECT_NEAR(icons[i].centreX(), pixelX(-0.5f + 0.25f * i), 1e-3) << what;
            EXPECT_NEAR(icons[i].maxY(), pixelY(-0.575f), 1e-3) << what;
            EXPECT_FLOAT_EQ(icons[i].minS(), 0.125f) << what;
            // Slot i takes its picture from row i of the atlas, in the column that starts at
            // 0.125; the centre marks use the column at 0.
            EXPECT_FLOAT_EQ(icons[i].minT(), 0.125f * i) << what;
            expectColor(icons[i], c.icons[i], what);
        }

        auto counts = quadsAt(quads, COUNT_BOTTOM);
        EXPECT_EQ(glyphText(counts), c.counts);
        // Five slots give four counts, since slot 0 holds -1. The first count therefore belongs to
        // slot 1, at 0.25 + 0.125 = 0.375 of the width, directly at that icon's centre.
        ASSERT_EQ(counts.size(), 4u);
        for (size_t i = 0; i < counts.size(); ++i)
            EXPECT_NEAR(counts[i].minX(), (0.375f + 0.125f * i) * W, 1e-2) << "count of slot " << i + 1;

        auto hotkeys = quadsAt(quads, HOTKEY_BOTTOM);
        EXPECT_EQ(glyphText(hotkeys), "12345");
        for (size_t i = 0; i < hotkeys.size(); ++i) {
            EXPECT_NEAR(hotkeys[i].minX(), (0.25f + 0.125f * i - 0.055f) * W, 1e-2);
            // The selection is zero-based while the labels start at 1: selecting 4 turns the "5"
            // red.
            expectColor(hotkeys[i], static_cast<int>(i) == c.selected ? RED_HOTKEY : GREY_HOTKEY,
                        "hotkey " + std::to_string(i + 1));
        }
    }
}

TEST_F(HudTest, ThreeSlotsCentreTheBarAndItsNumbers) {
    // The middle slot is the one without a count, so the two numbers must keep their own slots'
    // places, 384 and 640, and not close the gap at 512.
    setSlots({3, -1, 7});
    auto quads = render();
    auto icons = quadsAt(quads, ICON_BOTTOM);
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_NEAR(icons[0].centreX(), pixelX(-0.25f), 1e-3);
    EXPECT_NEAR(icons[1].centreX(), pixelX(0.0f), 1e-3);
    EXPECT_NEAR(icons[2].centreX(), pixelX(0.25f), 1e-3);
    auto counts = quadsAt(quads, COUNT_BOTTOM);
    EXPECT_EQ(glyphText(counts), "37");
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_NEAR(counts[0].minX(), 0.375f * W, 1e-2);
    EXPECT_NEAR(counts[1].minX(), 0.625f * W, 1e-2);
}

TEST_F(HudTest, CentreMarkFollowsTheFlags) {
    struct Case {
        bool crosshair, marker, found;
        float t0;
        Rgba color;
    } cases[] = {
        {true, false, false, 0.0f, {1, 1, 1, 1}},
        {false, true, false, 0.125f, {0.5f, 0.5f, 1, 0.9f}},
        {false, true, true, 0.125f, {1, 0.5f, 0.5f, 0.9f}},
    };
    for (const Case& c : cases) {
        // Flags stay set until reset(); without it the crosshair of the first case would still be
        // on in the second, and more than one quad could come back.
        hud->reset();
        if (c.crosshair)
            hud->showCrosshair();
        if (c.marker)
            hud->showTargetMarker();
        if (c.found)
            hud->setTargetFound();
        auto quads = render();
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_NEAR(quads[0].minX(), pixelX(-0.1f), 1e-3);
        EXPECT_NEAR(quads[0].maxX(), pixelX(0.1f), 1e-3);
        EXPECT_NEAR(quads[0].minY(), pixelY(-0.12f), 1e-3);
        EXPECT_NEAR(quads[0].maxY(), pixelY(0.12f), 1e-3);
        EXPECT_FLOAT_EQ(quads[0].minS(), 0.0f);
        EXPECT_FLOAT_EQ(quads[0].minT(), c.t0);
        expectColor(quads[0], c.color, c.marker ? "marker" : "crosshair");
    }
}

TEST_F(HudTest, PowerBarFillsWithThePowerAndIsLabelled) {
    hud->showPowerBar();
    hud->setPower(0.5f);
    auto quads = render();
    auto bar = quadsAt(quads, pixelY(-0.5f));
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_NEAR(bar[0].minX(), pixelX(-0.25f), 1e-3);
    EXPECT_NEAR(bar[0].maxX(), pixelX(0.0f), 1e-3);
    EXPECT_NEAR(bar[0].maxY(), pixelY(-0.4f), 1e-3);
    expectColor(bar[0], {1, 0, 0, 0.8f}, "power bar");
    auto label = quadsAt(quads, 0.242f * H);
    EXPECT_EQ(glyphText(label), "Power");
    ASSERT_FALSE(label.empty());
    // Five letters of 0.0234375 * 1024 = 24 pixels make 120, so a centred label starts at 512 - 60
    // = 452.
    EXPECT_NEAR(label[0].minX(), (0.5f - 5 * 0.0234375f * 0.5f) * W, 1e-2);
}

TEST_F(HudTest, MessageIsDrawnForTwoSecondsThenCleared) {
    frameAt(50000);
    hud->showMessage("Hello");
    EXPECT_EQ(hud->getMessageStart(), 50000u);
    // The limit is inclusive: at 52000 the age is exactly 2000 ms and the text still shows, at
    // 52001 it is gone and both text and start time are back at their empty values.
    for (DWORD t : {50000u, 51000u, 52000u}) {
        frameAt(t);
        EXPECT_EQ(glyphText(quadsAt(render(), MESSAGE_BOTTOM)), "Hello") << t;
    }
    frameAt(52001);
    EXPECT_TRUE(render().empty());
    EXPECT_EQ(hud->getMessage(), "");
    EXPECT_EQ(hud->getMessageStart(), 0u);
}

TEST_F(HudTest, NewMessageReplacesTheOldAndRestartsItsTime) {
    frameAt(50000);
    hud->showMessage("first");
    frameAt(51500);
    hud->showMessage("second");
    // The second message is 2000 ms old here, but 3500 ms have passed since the first, so a start
    // time left over from the first would have hidden it.
    frameAt(53500);
    EXPECT_EQ(glyphText(quadsAt(render(), MESSAGE_BOTTOM)), "second");
    frameAt(53501);
    EXPECT_TRUE(quadsAt(render(), MESSAGE_BOTTOM).empty());
}

TEST_F(HudTest, MessageSurvivesTheTickCountWrapping) {
    frameAt(0xFFFFFF00u);
    hud->showMessage("wrap");
    // In 32-bit unsigned arithmetic 0x100 - 0xFFFFFF00 is 0x200, well under the limit. Widening
    // the ticks to 64 bits before subtracting would give a huge unsigned age and drop the message.
    frameAt(0x00000100u); // 512 ms later
    EXPECT_EQ(glyphText(quadsAt(render(), MESSAGE_BOTTOM)), "wrap");
}

TEST_F(HudTest, ResetClearsTheFrameButKeepsTheMessage) {
    frameAt(20000);
    hud->showMessage("kept");
    setSlots({1, 2});
    hud->showCrosshair();
    hud->showPowerBar();
    hud->setPower(0.7f);
    hud->setSelectedWeapon(1);
    hud->showTargetMarker();
    hud->setTargetFound();
    hud->reset();
    EXPECT_FALSE(hud->isCrosshairShown());
    EXPECT_FALSE(hud->isTargetMarkerShown());
    EXPECT_FALSE(hud->isTargetFound());
    EXPECT_FALSE(hud->isPowerBarShown());
    EXPECT_EQ(hud->getPower(), 0.0f);
    EXPECT_EQ(hud->getWeaponList(), nullptr);
    EXPECT_EQ(hud->getSelectedWeapon(), -1);
    EXPECT_EQ(hud->getMessage(), "kept");
    EXPECT_EQ(hud->getMessageStart(), 20000u);
    // Only the message is left to draw.
    auto quads = render();
    // The text is read from the whole frame and not from one row, so a hotkey or label surviving
    // the reset would add letters to it.
    EXPECT_EQ(glyphText(quads), "kept");
}

TEST_F(HudTest, RenderLeavesTheSceneStateOn) {
    // All four are switched off first to show that render() turns them on unconditionally. It
    // doesn't restore what it found, so a caller that wants one off must disable it again
    // afterwards.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    hud->showPowerBar();
    render();
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(HudTest, RegistersItselfAndTakesItsTextures) {
    EXPECT_EQ(g_moduleManager->getHud(), hud);
    EXPECT_EQ(scene->loader()->loads["hud"], 1);
    EXPECT_EQ(scene->loader()->loads["font"], 1) << "both fonts share the cached texture";
}

class HudWithoutAtlasTest : public HudTest {
protected:
    // Runs before SetUp(), which then builds the default scene: letters can still be drawn, but
    // the Hud gets no icon texture.
    HudWithoutAtlasTest() { withAtlas = false; }
};

TEST_F(HudWithoutAtlasTest, DrawsWhatNeedsNoTextureAndSkipsTheIcons) {
    frameAt(1000);
    hud->showMessage("Hi");
    hud->showCrosshair();
    hud->showPowerBar();
    hud->setPower(1.0f);
    setSlots({-1, 2});
    auto quads = render();
    EXPECT_TRUE(quadsAt(quads, ICON_BOTTOM).empty());
    // The crosshair comes from the same atlas as the icons, so it is left out although its flag is
    // set. The untextured bar and the texts don't depend on that atlas.
    EXPECT_TRUE(quadsAt(quads, pixelY(-0.12f)).empty()) << "no crosshair";
    EXPECT_EQ(quadsAt(quads, pixelY(-0.5f)).size(), 1u) << "power bar";
    EXPECT_EQ(glyphText(quadsAt(quads, 0.242f * H)), "Power");
    EXPECT_EQ(glyphText(quadsAt(quads, COUNT_BOTTOM)), "2");
    EXPECT_EQ(glyphText(quadsAt(quads, HOTKEY_BOTTOM)), "12");
    EXPECT_EQ(glyphText(quadsAt(quads, MESSAGE_BOTTOM)), "Hi");
}
} // namespace
