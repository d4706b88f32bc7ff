/*
 * Checks the shape, texture coordinates, colour and GL state of a BillboardText by capturing the
 * vertices it draws instead of reading pixels. setAxes gives the camera a view matrix, draw places
 * the label and records one render, and worldX and worldY turn the captured window coordinates
 * back into world units. The camera is handed over through g_moduleManager, so the fixture sets it
 * there before the label is made. The projection set in SetUp and the constants used by worldX and
 * worldY must stay in step.
 */
#include "render/BillboardText.h"

#include "core/ModuleManager.h"
#include "render/Camera.h"
#include "support/FeedbackCapture.h"
#include "support/TextScene.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
// An orthographic view of the world's x-y plane: x -16..16, y -2..22.
const float LEFT = -16.0f, RIGHT = 16.0f, BOTTOM = -2.0f, TOP = 22.0f;

// Reverses the projection for a viewport 1024 wide: window x 512 gives -16 + 0.5 * 32 = 0.
float worldX(float windowX) {
    return LEFT + windowX / 1024.0f * (RIGHT - LEFT);
}
// GL window y grows upwards, so there is no flip: 384 gives -2 + 0.5 * 24 = 10, the height at
// which the glyph tests place the label.
float worldY(float windowY) {
    return BOTTOM + windowY / 768.0f * (TOP - BOTTOM);
}

class BillboardTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scene.ok()) << "no GL context: run the tests under xvfb-run";
        camera = new Camera();
        g_moduleManager->setCamera(camera);
        label = new BillboardText();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(LEFT, RIGHT, BOTTOM, TOP, -50.0, 50.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Culling stays on: the quads must face the viewer to be seen.
        glEnable(GL_CULL_FACE);
    }
    void TearDown() override {
        // The label goes first, and the manager lets go of the camera before it is deleted, so the
        // global keeps no dangling pointer. scene is a member and outlasts all of this.
        delete label;
        g_moduleManager->setCamera(nullptr);
        delete camera;
    }
    // Camera axes as the view matrix holds them: right in row 0, up in row 1.
    void setAxes(Vector3 right, Vector3 up) {
        // The matrix is stored by columns, so row 0 is m[0], m[4], m[8]. Row 2 is right cross up:
        // x and y as axes give (0, 0, 1), pointing back at the viewer.
        Matrix view;
        view.m[0] = right.x, view.m[4] = right.y, view.m[8] = right.z;
        view.m[1] = up.x, view.m[5] = up.y, view.m[9] = up.z;
        Vector3 back = right.cross(up);
        view.m[2] = back.x, view.m[6] = back.y, view.m[10] = back.z;
        camera->setModelviewMatrix(view);
    }
    std::vector<FeedbackQuad> draw(const std::string& text, float x, float y, float z) {
        label->setText(text);
        label->setPosition(x, y, z);
        label->update();
        // The capture begins after update and spans only render, so nothing but the label's own
        // quads ends up in it.
        FeedbackCapture feedback;
        label->render();
        return feedback.finish();
    }

    TextScene scene;
    Camera* camera = nullptr;
    BillboardText* label = nullptr;
};

TEST_F(BillboardTextTest, QuadsSpanTheCameraAxesCentredOnTheNode) {
    struct Case {
        Vector3 right, up;
    } cases[] = {
        {Vector3(1, 0, 0), Vector3(0, 1, 0)},
        {Vector3(0.6f, 0.8f, 0), Vector3(-0.8f, 0.6f, 0)},
    };
    for (const Case& c : cases) {
        setAxes(c.right, c.up);
        auto quads = draw("AB", 0.0f, 10.0f, 0.0f);
        ASSERT_EQ(quads.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            // The centres lie 1 to either side of the node along the right axis. With the tilted
            // axes the first is (0, 10) - (0.6, 0.8) = (-0.6, 9.2). Glyphs are 2 apart but 4 wide,
            // so neighbours overlap.
            Vector3 centre = Vector3(0, 10, 0) + c.right * (i == 0 ? -1.0f : 1.0f);
            const FeedbackQuad& q = quads[i];
            ASSERT_EQ(q.corners.size(), 4u);
            float cx = 0, cy = 0;
            for (const FeedbackVertex& v : q.corners) {
                cx += worldX(v.x) / 4;
                cy += worldY(v.y) / 4;
                // Each corner is (+-R +-U) * 2 from the centre.
                Vector3 offset(worldX(v.x) - centre.x, worldY(v.y) - centre.y, 0);
                // abs accepts the corners in whatever order they are drawn; the averaged centre
                // below shows that they lie on both sides.
                EXPECT_NEAR(std::abs(offset.dot(c.right)), 2.0f, 1e-3);
                EXPECT_NEAR(std::abs(offset.dot(c.up)), 2.0f, 1e-3);
            }
            EXPECT_NEAR(cx, centre.x, 1e-3) << "glyph " << i;
            EXPECT_NEAR(cy, centre.y, 1e-3) << "glyph " << i;
        }
    }
}

TEST_F(BillboardTextTest, GlyphsTakeTheirCellWithTheWiderSpan) {
    setAxes(Vector3(1, 0, 0), Vector3(0, 1, 0));
    struct Case {
        const char* text;
        float u, v;
    } cases[] = {{"A", 1.0f / 16, 4.0f / 16}, {"\xC8", 8.0f / 16, 12.0f / 16}};
    for (const Case& c : cases) {
        // Where char is signed, \xC8 is negative and has to become 200 before it can be a glyph
        // code. 200 = 12 * 16 + 8 means column 8, row 12; A is 65 = 4 * 16 + 1, column 1, row 4.
        unsigned char code = static_cast<unsigned char>(c.text[0]);
        EXPECT_FLOAT_EQ(label->getGlyph(code).x, c.u);
        EXPECT_FLOAT_EQ(label->getGlyph(code).y, c.v);
        auto quads = draw(c.text, 0.0f, 10.0f, 0.0f);
        ASSERT_EQ(quads.size(), 1u) << code;
        for (const FeedbackVertex& v : quads[0].corners) {
            bool right = worldX(v.x) > 0.0f;
            bool top = worldY(v.y) > 10.0f;
            // The span of 0.065 is a little more than the cell width of 1/16 = 0.0625.
            EXPECT_FLOAT_EQ(v.s, c.u + (right ? 0.065f : 0.0f)) << code;
            // Rows count from the top while t grows upwards, hence the 1 - v. For A the top edge
            // is at 0.75 and the bottom edge at 0.685.
            EXPECT_FLOAT_EQ(v.t, 1.0f - c.v - (top ? 0.0f : 0.065f)) << code;
        }
    }
}

TEST_F(BillboardTextTest, EmptyTextDrawsNoQuad) {
    setAxes(Vector3(1, 0, 0), Vector3(0, 1, 0));
    EXPECT_TRUE(draw("", 0.0f, 10.0f, 0.0f).empty());
}

TEST_F(BillboardTextTest, DrawsInItsColourAndRestoresLightingAndDepthWrites) {
    setAxes(Vector3(1, 0, 0), Vector3(0, 1, 0));
    const float team[4] = {0.2f, 0.9f, 0.4f, 0.7f};
    label->setColor(team);
    // Off before the draw, so finding it on afterwards shows that render itself enables it.
    glDisable(GL_LIGHTING);
    // An equal stack depth before and after shows that each matrix push has its pop.
    GLint depthBefore = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
    auto quads = draw("x", 3.0f, 5.0f, 0.0f);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].first().r, 0.2f, 1e-3);
    EXPECT_NEAR(quads[0].first().g, 0.9f, 1e-3);
    EXPECT_NEAR(quads[0].first().b, 0.4f, 1e-3);
    EXPECT_NEAR(quads[0].first().a, 0.7f, 1e-3);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE);
    GLint depthAfter = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    EXPECT_EQ(depthAfter, depthBefore);
}

TEST_F(BillboardTextTest, BoxIsFixedAroundTheNodeWhateverTheText) {
    label->setText("a very long creature name 100");
    EXPECT_EQ(label->localBox->min, Vector3(-100, -100, -100));
    EXPECT_EQ(label->localBox->max, Vector3(100, 100, 100));
    EXPECT_EQ(label->getName(), "<no name>");
    // Still 1 after setText: a new text does not load the font again.
    EXPECT_EQ(scene.loader()->loads["font"], 1);
}
} // namespace
