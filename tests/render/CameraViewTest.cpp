/*
 * Runs the camera against a real GL context and compares what it stores with what GL holds. A test
 * places and aims a camera, calls apply() directly or through render(), and only then reads the
 * matrices, the light position or the render counts of the nodes. The fixture supplies the context
 * and a registered renderer; the projection test opens its own context because it needs a known
 * window size.
 */
#include "core/Frustrum.h"
#include "core/ModuleManager.h"
#include "render/Camera.h"
#include "render/GLRenderer.h"
#include "support/GLTestContext.h"
#include "support/MathExpectations.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// Counts render calls instead of drawing. Its box reaches one unit to each side of its position,
// which gives the culling something to test.
struct CountingNode : SceneNode {
    explicit CountingNode(const char* name, float x, float y, float z) : SceneNode(name) {
        localBox->set(Vector3(-1, -1, -1), Vector3(1, 1, 1));
        setPosition(x, y, z);
    }
    void render() override { ++renders; }
    int renders = 0;
};

// The matrix is stored column by column, so one row is spread over every fourth element: row 1 is
// m[1], m[5], m[9]. In a view matrix the first rows are the camera's axes in world space.
Vector3 axisOf(const Matrix& m, int row) {
    return Vector3(m.m[row], m.m[4 + row], m.m[8 + row]);
}

Matrix currentMatrix(GLenum which) {
    Matrix m;
    // GL writes 16 floats here, so the argument has to be one of the matrix queries such as
    // GL_MODELVIEW_MATRIX, not a matrix mode.
    glGetFloatv(which, m.m);
    return m;
}

class CameraView : public GLTest {};

} // namespace

TEST_F(CameraView, ModelviewOfACameraOnAParentMapsTheEyeToTheOrigin) {
    SceneNode creature("wurm");
    Camera* camera = new Camera();
    creature.addChild(camera);
    creature.setPosition(10.0f, 0.0f, 5.0f);
    camera->setPosition(0.0f, 70.0f, 0.0f);
    // The small z part keeps the direction off the y axis. A direction parallel to up would leave
    // no side axis to derive from the two.
    camera->setDirection(Vector3(0.0f, -1.0f, 0.01f));
    camera->apply();
    const Matrix view = camera->getModelviewMatrix();
    expectVectorNear(view * Vector3(10, 70, 5), Vector3(0, 0, 0), 1e-4f);
    // Straight ahead of the eye lies on the view axis, in front of it.
    const float ahead = std::sqrt(1.0f + 0.0001f);
    expectVectorNear(view * Vector3(10, 69, 5.01f), Vector3(0, 0, -ahead), 1e-4f);

    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(currentMatrix(GL_MODELVIEW_MATRIX).m[i], view.m[i]) << i;
}

TEST_F(CameraView, AxesAreTheFirstTwoRowsOfTheView) {
    // The directions need not have unit length, but the expected axes do. In the last case the
    // camera looks 45 degrees down, so up has to lean forward to about (0, 0.707, -0.707) to stay
    // at a right angle to the view.
    const struct {
        Vector3 direction;
        Vector3 right;
        Vector3 up;
    } views[] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, -1, -1}, {1, 0, 0}, {0, std::sqrt(0.5f), -std::sqrt(0.5f)}},
    };
    Camera camera;
    camera.setPosition(4.0f, 5.0f, 6.0f); // the eye never tilts the axes
    for (const auto& view : views) {
        SCOPED_TRACE(testing::Message()
                     << view.direction.x << " " << view.direction.y << " " << view.direction.z);
        camera.setDirection(view.direction);
        camera.apply();
        expectVectorNear(axisOf(camera.getModelviewMatrix(), 0), view.right, 1e-5f);
        expectVectorNear(axisOf(camera.getModelviewMatrix(), 1), view.up, 1e-5f);
    }
}

TEST_F(CameraView, RenderCullsWhatIsBehindTheCamera) {
    SceneNode root("root");
    // The default camera sits at the origin and looks along -z. This box spans z from -21 to -19
    // and is in view, while the one at -4000 lies beyond the far distance of 3500.
    CountingNode* ahead = new CountingNode("ahead", 0, 0, -20);
    CountingNode* behind = new CountingNode("behind", 0, 0, 20);
    CountingNode* farAway = new CountingNode("far", 0, 0, -4000);
    root.addChild(ahead);
    root.addChild(behind);
    root.addChild(farAway);
    root.update();
    Camera camera;
    camera.render(&root);
    EXPECT_EQ(ahead->renders, 1);
    EXPECT_EQ(behind->renders, 0);
    EXPECT_EQ(farAway->renders, 0);
    // The same box as the node at z = 20, asked for directly by its corners.
    EXPECT_FALSE(camera.boxInFrustum(-1, -1, 19, 1, 1, 21));

    g_frustumCullingEnabled = false;
    camera.render(&root);
    // The switch is global, so it is set back at once; otherwise later tests would run without
    // culling.
    g_frustumCullingEnabled = true;
    EXPECT_EQ(behind->renders, 1);
}

TEST_F(CameraView, LightStandsAtItsWorldPointAfterTheView) {
    Camera camera;
    camera.setPosition(30.0f, 2.0f, -7.0f);
    camera.setDirection(Vector3(1.0f, 0.0f, 0.0f));
    camera.apply();
    GLfloat light[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, light);
    // GL multiplies a light position by the modelview matrix current when it is set and returns
    // the result in eye space. The world point (0, 1000, 0) therefore has to go through the view
    // before the two can be compared.
    expectVectorNear(Vector3(light[0], light[1], light[2]), camera.getModelviewMatrix() * Vector3(0, 1000, 0),
                     1e-2f);
    EXPECT_FLOAT_EQ(light[3], 1.0f);
}

TEST(CameraProjection, WidthOverHeightComesFromTheRenderersWindowSize) {
    GLTestContext gl(1024, 768);
    ASSERT_TRUE(gl.ok());
    Camera camera;
    camera.apply();
    // The focal factor is 1 / tan(fov / 2), about 2.4142 for the default 45 degrees. The x scale
    // is that times 768 / 1024, about 1.8107.
    const float focal = float(1.0 / std::tan(22.5 * 3.14159265358979 / 180.0));
    Matrix projection = camera.getProjectionMatrix();
    EXPECT_NEAR(projection.m[5], focal, 1e-5f);
    EXPECT_NEAR(projection.m[0], focal * 768.0f / 1024.0f, 1e-5f);
    EXPECT_NEAR(projection.m[10], -(3500.0f + 0.1f) / (3500.0f - 0.1f), 1e-5f);
    // A new window size changes the viewport only, never the stored size.
    gl.renderer()->resize(800, 100);
    camera.apply();
    EXPECT_FLOAT_EQ(camera.getProjectionMatrix().m[0], projection.m[0]);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(currentMatrix(GL_PROJECTION_MATRIX).m[i], projection.m[i]) << i;
}

TEST_F(CameraView, WithoutARendererTheProjectionStaysIdentity) {
    Renderer* renderer = g_moduleManager->getRenderer();
    // The slot is empty only while the camera is constructed. The renderer is back before setFov()
    // and apply(), so an identity matrix at the end shows that neither of them builds the
    // projection later.
    g_moduleManager->setRenderer(nullptr);
    Camera camera;
    g_moduleManager->setRenderer(renderer);
    camera.setFov(80.0f);
    camera.apply();
    const Matrix identity;
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(camera.getProjectionMatrix().m[i], identity.m[i]) << i;
}

TEST_F(CameraView, RenderAppliesThroughTheVirtualCall) {
    struct CountingCamera : Camera {
        void apply() override {
            ++applies;
            Camera::apply();
        }
        int applies = 0;
    } camera;
    SceneNode root("root");
    camera.render(&root);
    EXPECT_EQ(camera.applies, 1);
}
