/*
 * Puts a GL window around each drawing test. The fixture builds the context in SetUp and drops it
 * in TearDown. The context makes sure a module registry exists before it builds the renderer, and
 * its destructor takes one of two paths depending on whether it created that registry itself.
 */
#include "GLTestContext.h"

#include "core/ModuleManager.h"
#include "platform/PlatformControl.h"
#include "render/GLRenderer.h"

#include <GL/gl.h>

namespace {
LRESULT CALLBACK testWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}
} // namespace

GLTestContext::GLTestContext(unsigned width, unsigned height) : w(width), h(height) {
    if (!g_moduleManager)
        g_moduleManager = ownedRegistry = new ModuleManager;
    previousRenderer = g_moduleManager->getRenderer();
    glRenderer = new GLRenderer(testWindowProc, GetModuleHandleA(nullptr));
    glRenderer->createWindow(false, width, height, 32, "Kelvastor test");
}

GLTestContext::~GLTestContext() {
    glRenderer->killWindow();
    if (ownedRegistry) {
        delete ownedRegistry;
        g_moduleManager = nullptr;
        return;
    }
    // The slot is restored before the delete, so a registry that outlives this object is not left
    // pointing to the deleted renderer.
    if (g_moduleManager->getRenderer() == glRenderer)
        g_moduleManager->setRenderer(previousRenderer);
    delete glRenderer;
}

bool GLTestContext::ok() const {
    return glRenderer->hasContext() && wglGetCurrentContext() != nullptr;
}

std::array<uint8_t, 4> GLTestContext::readPixel(int x, int y) const {
    std::array<uint8_t, 4> rgba = {};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

void GLTest::SetUp() {
    context = std::make_unique<GLTestContext>();
    // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
    ASSERT_TRUE(context->ok()) << "no GL context: run the tests under xvfb-run";
}

void GLTest::TearDown() {
    context.reset();
}
