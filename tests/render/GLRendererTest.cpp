#include "render/GLRenderer.h"

#include "core/ModuleManager.h"
#include "platform/PlatformControl.h"
#include "support/GLTestContext.h"

#include <GL/gl.h>

TEST_F(GLTest, ContextIsDoubleBufferedWithDepth) {
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_EQ(doubleBuffered, GL_TRUE);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 16);
    EXPECT_EQ(g_moduleManager->getRenderer(), gl().renderer());
}

TEST_F(GLTest, BeginFrameClearsToTheSkyColour) {
    gl().renderer()->beginFrame();
    auto px = gl().readPixel(10, 10);
    EXPECT_NEAR(px[0], 158, 1);
    EXPECT_NEAR(px[1], 184, 1);
    EXPECT_NEAR(px[2], 232, 1);
}
