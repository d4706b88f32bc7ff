/*
 * Prints text and captures the resulting quads to check where glyphs land, how large they are,
 * which texture cell and colour they carry, and what GL state a print leaves behind. Text
 * positions go in as fractions of the window, while the captured corners come back in pixels. Each
 * test builds a Font on the scene's live context and prints through capture(). The stub texture
 * counts its binds, which shows whether and how often a print touched it.
 */
#include "render/Font.h"

#include "platform/Win32Api.h"
#include "render/GLRenderer.h"
#include "support/FeedbackCapture.h"
#include "support/TextScene.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
// Window size in pixels, used to turn the fractions given to a print into the captured
// coordinates.
const float W = 1024.0f;
const float H = 768.0f;

class FontTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scene.ok()) << "no GL context: run the tests under xvfb-run"; }
    StubTexture* fontTexture() { return scene.stub("font"); }
    std::vector<FeedbackQuad> capture(Font& font, float x, float y, const char* text, int align = 0) {
        // The capture has to be open before the print starts, and finish() must follow it to hand
        // over the quads.
        FeedbackCapture feedback;
        font.printAligned(x, y, text, align);
        return feedback.finish();
    }

    TextScene scene;
};

TEST_F(FontTest, SizeSetsGlyphSizeAndAdvanceAtTheGameWindow) {
    // The advance is a fraction of the window width: 0.0078125 * 1024 = 8 pixels at size 1 and 24
    // at size 3. A glyph is 16 pixels wide per unit of size, so neighbouring quads overlap by
    // half.
    struct Case {
        float size, glyphSize, advance;
    } cases[] = {{1.0f, 1.0f, 0.0078125f}, {3.0f, 3.0f, 0.0234375f}, {5.0f, 5.0f, 0.0390625f}};
    for (const Case& c : cases) {
        Font font("font", c.size);
        EXPECT_FLOAT_EQ(font.getScale(), 1.0f);
        EXPECT_FLOAT_EQ(font.getGlyphSize(), c.glyphSize) << c.size;
        EXPECT_FLOAT_EQ(font.getAdvance(), c.advance) << c.size;
        auto quads = capture(font, 0.0f, 0.0f, "AB");
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_FLOAT_EQ(quads[0].maxX() - quads[0].minX(), 16.0f * c.size);
        EXPECT_FLOAT_EQ(quads[0].maxY() - quads[0].minY(), 16.0f * c.size);
        EXPECT_FLOAT_EQ(quads[1].minX() - quads[0].minX(), 8.0f * c.size) << "pen advance";
    }
}

TEST_F(FontTest, AbAtTheCentreStartsThereWithTheirGlyphs) {
    Font font("font", 1.0f);
    auto quads = capture(font, 0.5f, 0.5f, "AB");
    ASSERT_EQ(quads.size(), 2u);
    // 0.5 * 1024 = 512 and 0.5 * 768 = 384 give the lower left corner of the first glyph. The
    // second starts one advance of 8 pixels further, at 520.
    EXPECT_FLOAT_EQ(quads[0].minX(), 512.0f);
    EXPECT_FLOAT_EQ(quads[0].minY(), 384.0f);
    EXPECT_FLOAT_EQ(quads[0].maxX(), 528.0f);
    EXPECT_FLOAT_EQ(quads[0].maxY(), 400.0f);
    EXPECT_FLOAT_EQ(quads[1].minX(), 520.0f);
    EXPECT_FLOAT_EQ(quads[1].minY(), 384.0f);
    EXPECT_EQ(quads[0].glyphCode(), 'A');
    EXPECT_EQ(quads[1].glyphCode(), 'B');
}

TEST_F(FontTest, AlignmentMovesTheStartByTheTextWidth) {
    Font font("font", 1.0f);
    const float advance = font.getAdvance();
    // Alignment 0 starts at x, 1 ends there and 2 is centred on it. Three glyphs are 24 pixels
    // wide, so from x = 972.8 the text starts at 972.8, 948.8 or 960.8.
    struct Case {
        int align;
        float startFraction;
    } cases[] = {{0, 0.95f}, {1, 0.95f - 3 * advance}, {2, 0.95f - 1.5f * advance}};
    for (const Case& c : cases) {
        auto quads = capture(font, 0.95f, 0.95f, "100", c.align);
        ASSERT_EQ(quads.size(), 3u) << c.align;
        EXPECT_NEAR(quads[0].minX(), c.startFraction * W, 1e-3) << c.align;
        EXPECT_NEAR(quads[0].minY(), 0.95f * H, 1e-3) << "y never moves";
    }
}

TEST_F(FontTest, UnknownAlignmentDrawsNothingAndTouchesNoState) {
    Font font("font", 1.0f);
    int bindsBefore = fontTexture()->bindCount;
    // Both switches go off first because a print with a known alignment leaves them on. Finding
    // them still off shows that the call returned before it changed any state.
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    for (int align : {3, -1, 7}) {
        EXPECT_TRUE(capture(font, 0.5f, 0.5f, "AB", align).empty()) << align;
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    }
    EXPECT_EQ(fontTexture()->bindCount, bindsBefore);
}

TEST_F(FontTest, GlyphCornersTakeTheirCellOfTheGrid) {
    Font font("font", 1.0f);
    // The texture is a grid of 16 by 16 cells, with the row counted from the top but t from the
    // bottom. Code 65 is 4 * 16 + 1, so s starts at 1/16 and t at (15 - 4)/16 = 11/16. Code 200
    // also covers the upper half, where a signed char would be negative.
    struct Case {
        const char* text;
        float s0, t0; // lower left corner of the cell in texture space
    } cases[] = {
        {"A", 1.0f / 16, 11.0f / 16},   // column 1, row 4 from the top
        {"\xC8", 8.0f / 16, 3.0f / 16}, // 200: column 8, row 12
        {"\x01", 1.0f / 16, 15.0f / 16},
    };
    for (const Case& c : cases) {
        auto quads = capture(font, 0.0f, 0.0f, c.text);
        ASSERT_EQ(quads.size(), 1u);
        for (const FeedbackVertex& v : quads[0].corners) {
            // Each corner is classified by its position, so the test does not depend on the order
            // in which the corners were drawn.
            bool right = v.x > quads[0].minX();
            bool top = v.y > quads[0].minY();
            EXPECT_FLOAT_EQ(v.s, c.s0 + (right ? 1.0f / 16 : 0.0f)) << c.text[0] + 0;
            EXPECT_FLOAT_EQ(v.t, c.t0 + (top ? 1.0f / 16 : 0.0f)) << c.text[0] + 0;
        }
    }
}

TEST_F(FontTest, PrintLeavesLightingDepthAndMatricesAsTheSceneNeedsThem) {
    Font font("font", 1.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The two matrices get different offsets, x in the projection and y in the modelview, so that
    // a lost or swapped matrix shows up in elements 12 and 13 below.
    glTranslatef(0.25f, 0.0f, 0.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.5f, 0.0f);
    GLint projectionDepth = 0, modelviewDepth = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelviewDepth);

    for (const char* text : {"AB", "", static_cast<const char*>(nullptr)}) {
        // Both are off before the print and expected on afterwards: a print switches them on
        // instead of restoring what it found. This holds for empty and null text too, which draw
        // no glyph.
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        auto quads = capture(font, 0.1f, 0.1f, text);
        // A std::string must not be built from a null pointer, hence the separate case.
        EXPECT_EQ(quads.size(), text ? std::string(text).size() : 0u);
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        GLint mode = 0, depth = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, modelviewDepth);
        glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, projectionDepth);
        GLfloat m[16];
        glGetFloatv(GL_PROJECTION_MATRIX, m);
        EXPECT_FLOAT_EQ(m[12], 0.25f);
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        EXPECT_FLOAT_EQ(m[13], 0.5f);
    }
}

TEST_F(FontTest, ColourAndAlphaReachEveryGlyphAndTheTextureIsBound) {
    Font font("font", 1.0f);
    font.setColor(0.25f, 0.5f, 0.75f, 0.3f);
    int bindsBefore = fontTexture()->bindCount;
    auto quads = capture(font, 0.2f, 0.2f, "Hi");
    ASSERT_EQ(quads.size(), 2u);
    for (const FeedbackQuad& q : quads) {
        EXPECT_NEAR(q.first().r, 0.25f, 1e-3);
        EXPECT_NEAR(q.first().g, 0.5f, 1e-3);
        EXPECT_NEAR(q.first().b, 0.75f, 1e-3);
        EXPECT_NEAR(q.first().a, 0.3f, 1e-3);
    }
    // Two glyphs but one more bind: the texture is bound once for the whole text.
    EXPECT_EQ(fontTexture()->bindCount, bindsBefore + 1);
}

TEST_F(FontTest, FontWithoutItsTextureStillDraws) {
    Font font("no such texture", 1.0f);
    // A name without a texture must not stop the print; both glyphs are still captured.
    EXPECT_EQ(capture(font, 0.5f, 0.5f, "AB").size(), 2u);
}

TEST_F(FontTest, OutlivingTheWindowIsHarmless) {
    // The display's fonts go with the registry, after the window has closed.
    auto font = std::make_unique<Font>("font", 1.0f);
    scene.gl().renderer()->killWindow();
    ASSERT_EQ(wglGetCurrentContext(), nullptr);
    font.reset();
}
} // namespace
