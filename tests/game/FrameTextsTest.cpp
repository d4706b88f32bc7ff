/*
 * Captures the quads that the on-screen texts produce and reads glyphs, positions and colours back
 * from them. The fixture needs the GL context first, then makes the team manager and the
 * FrameTexts under test; roundEnd wraps one drawRoundEnd call in a capture and hands back both its
 * verdict and its quads. Expected positions are fractions of a 1024 by 768 window, and a glyph is
 * 8 pixels wide and 16 high per size step.
 */
#include "game/FrameTexts.h"

#include "core/BoundingBox.h"
#include "core/InputControl.h"
#include "core/ModuleManager.h"
#include "game/Team.h"
#include "game/TeamManager.h"
#include "game/WinMain.h"
#include "support/FeedbackCapture.h"
#include "support/TextScene.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace {
const float W = 1024.0f;
const float H = 768.0f;

class FrameTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter text is a global buffer, so text left by another test has to be wiped.
        std::memset(g_fpsText, 0, sizeof g_fpsText);
        ASSERT_TRUE(scene.ok()) << "no GL context: run the tests under xvfb-run";
        new InputControl();
        teams = new TeamManager();
        texts = std::make_unique<FrameTexts>();
    }
    void TearDown() override { texts.reset(); }
    void addTeam(const std::string& name) {
        teams->addTeam(new Team(name, &levelBox, 1.0f, 1.0f, 1.0f, {}, 0));
    }
    std::vector<FeedbackQuad> roundEnd(bool* over) {
        FeedbackCapture feedback;
        *over = texts->drawRoundEnd(teams);
        return feedback.finish();
    }

    TextScene scene;
    // Teams are given a pointer to this box, so it must live as long as they do.
    BoundingBox levelBox;
    TeamManager* teams = nullptr;
    std::unique_ptr<FrameTexts> texts;
};

TEST_F(FrameTextsTest, CounterIsDrawnFaintAndRightAligned) {
    std::strcpy(g_fpsText, "120");
    FeedbackCapture feedback;
    texts->drawCounter();
    auto quads = feedback.finish();
    ASSERT_EQ(glyphText(quads), "120");
    float advance = 8.0f / W;
    // The text ends at 0.95 of the width: three glyphs take 24 pixels, so it starts at 972.8 - 24
    // = 948.8.
    EXPECT_NEAR(quads[0].minX(), (0.95f - 3 * advance) * W, 1e-2);
    EXPECT_NEAR(quads[0].minY(), 0.95f * H, 1e-2);
    EXPECT_NEAR(quads[0].maxY() - quads[0].minY(), 16.0f, 1e-3);
    EXPECT_NEAR(quads[0].first().a, 0.3f, 1e-3);
    EXPECT_NEAR(quads[0].first().r, 1.0f, 1e-3);
}

TEST_F(FrameTextsTest, RoundEndTextsFollowTheTeamCount) {
    struct Case {
        std::vector<std::string> names;
        const char* headline; // null: the round goes on
    } cases[] = {
        {{}, "You are all loosers!"},
        {{"Blue"}, "Team Blue win!"},
        {{"Blue", "Red"}, nullptr},
    };
    for (const Case& c : cases) {
        // The team manager is shared by all cases, so each begins by emptying it.
        teams->deleteAllTeams();
        for (const std::string& name : c.names)
            addTeam(name);
        bool over = false;
        auto quads = roundEnd(&over);
        EXPECT_EQ(over, c.headline != nullptr);
        if (!c.headline) {
            EXPECT_TRUE(quads.empty());
            continue;
        }
        auto headline = quadsAt(quads, 0.8f * H);
        EXPECT_EQ(glyphText(headline), c.headline);
        float width = std::strlen(c.headline) * 40.0f; // size 5: 40 pixels a character
        // "Team Blue win!" has 14 characters, so it is 560 pixels wide and starts at 512 - 280 =
        // 232.
        EXPECT_NEAR(headline.front().minX(), 0.5f * W - width * 0.5f, 1e-2);
        EXPECT_NEAR(headline.front().maxY() - headline.front().minY(), 80.0f, 1e-3);
        EXPECT_NEAR(headline.front().first().r, 1.0f, 1e-3);
        EXPECT_NEAR(headline.front().first().g, 0.0f, 1e-3);

        auto prompt = quadsAt(quads, 0.1f * H);
        EXPECT_EQ(glyphText(prompt), "Press ENTER for Next Round");
        // The prompt has 26 characters of 24 pixels (size 3), 624 in all, and starts at pixel 200.
        EXPECT_NEAR(prompt.front().minX(), 0.5f * W - 26 * 24.0f * 0.5f, 1e-2);
        EXPECT_NEAR(prompt.front().first().g, 1.0f, 1e-3);
        EXPECT_NEAR(prompt.front().first().a, 0.8f, 1e-3);
        // Drawing the result must not remove teams.
        EXPECT_EQ(teams->getTeamCount(), c.names.size());
    }
}

// "Team " and " win!" add 10 characters to the 200 of the name, and 127 of the 210 are kept.
TEST_F(FrameTextsTest, OverlongTeamNameIsCutToTheBuffer) {
    addTeam(std::string(200, 'x'));
    bool over = false;
    auto quads = roundEnd(&over);
    EXPECT_TRUE(over);
    // Most of the line lies off screen; the glyphs that are seen whole show
    // where it starts: centred on 127 characters, not on the 210 asked for.
    const float start = 0.5f * W - 127 * 40.0f * 0.5f;
    int whole = 0;
    for (const FeedbackQuad& q : quadsAt(quads, 0.8f * H)) {
        if (q.minX() <= 0.0f || q.maxX() >= W)
            continue;
        ++whole;
        // A start at -2028 puts glyph edges at 12, 52, 92 and so on. Centring on 210 characters
        // would shift that grid by 20 pixels, so the remainder tells the two apart.
        EXPECT_NEAR(std::fmod(q.minX() - start, 40.0f), 0.0f, 1e-2);
    }
    EXPECT_GT(whole, 10);
}

TEST_F(FrameTextsTest, NoTeamManagerIsNoRoundEnd) {
    FeedbackCapture feedback;
    EXPECT_FALSE(texts->drawRoundEnd(nullptr));
    EXPECT_TRUE(feedback.finish().empty());
}
} // namespace
