/*
 * Takes a real window through the WGL steps and checks each one: pixel format, context, entry
 * points and swap interval. The fixture opens the window and gets its device context before each
 * test, and the tests keep the order that WGL needs: choose a format, set it, create a context,
 * make it current. makeCurrentContext runs that chain for tests that only need its outcome, and a
 * context stored in the fixture is deleted in TearDown. What a driver offers differs between
 * machines, so function lookups are compared with the extension string rather than with a fixed
 * answer.
 */
#include "platform/PlatformControl.h"
#include "platform/Win32Api.h"
#include "support/PlatformTestWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

PIXELFORMATDESCRIPTOR descriptor(DWORD flags) {
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    pfd.dwFlags = flags;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cDepthBits = 16;
    return pfd;
}

const DWORD GL_WINDOW = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;

class GLContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = testWindow.get();
        // gtest skips the test body after a fatal failure in SetUp, so the tests can use window
        // and dc unchecked.
        ASSERT_NE(window, nullptr) << "no display: run the tests under xvfb-run";
        dc = GetDC(window);
        ASSERT_NE(dc, nullptr);
    }
    void TearDown() override {
        // context stays null in tests that create none. testWindow is a member and is destroyed
        // after TearDown, so the window still exists when its device context is released.
        if (context)
            wglDeleteContext(context);
        ReleaseDC(window, dc);
    }
    // A failed ASSERT in here leaves this helper only. The test is marked as failed, but the
    // caller carries on after the call.
    void makeCurrentContext() {
        PIXELFORMATDESCRIPTOR pfd = descriptor(GL_WINDOW);
        int format = ChoosePixelFormat(dc, &pfd);
        ASSERT_NE(format, 0);
        ASSERT_TRUE(SetPixelFormat(dc, format, &pfd));
        context = wglCreateContext(dc);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(wglMakeCurrent(dc, context));
    }
    PlatformTestWindow testWindow{"GLContextTest"};
    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
};

// Needs a current context: without one glGetString returns null, and each name then counts as not
// listed.
bool extensionListed(const char* name) {
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return list && std::strstr(list, name);
}

} // namespace

TEST_F(GLContextTest, PixelFormatNeedsAGLWindowAndIsSetOnce) {
    // Differs from the descriptor below only by the missing PFD_SUPPORT_OPENGL, so that flag is
    // what decides between 0 and a format.
    PIXELFORMATDESCRIPTOR noGL = descriptor(PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER);
    EXPECT_EQ(ChoosePixelFormat(dc, &noGL), 0);
    PIXELFORMATDESCRIPTOR pfd = descriptor(GL_WINDOW);
    int format = ChoosePixelFormat(dc, &pfd);
    ASSERT_NE(format, 0);
    EXPECT_TRUE(SetPixelFormat(dc, format, &pfd));
    // Refused although the format is the same one: the window keeps the first it was given.
    EXPECT_FALSE(SetPixelFormat(dc, format, &pfd));
}

TEST_F(GLContextTest, ContextIsCurrentOnlyAfterMakeCurrentAndDoubleBuffered) {
    PIXELFORMATDESCRIPTOR pfd = descriptor(GL_WINDOW);
    ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd));
    context = wglCreateContext(dc);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    EXPECT_EQ(wglGetCurrentContext(), context);
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_EQ(doubleBuffered, GL_TRUE);
    GLint depth = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    // 16 is what descriptor asks for. A driver may give more, such as 24, so the test is for at
    // least that many.
    EXPECT_GE(depth, 16);
    // Fixed-function GL 1.1 works: the call leaves no error behind.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // One vertex makes no triangle. GL drops the incomplete primitive without an error, so this
    // tests the calls and draws nothing.
    glBegin(GL_TRIANGLES);
    glVertex3f(0, 0, 0);
    glEnd();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
}

TEST_F(GLContextTest, EntryPointsWithoutAContextAreNull) {
    EXPECT_EQ(wglGetProcAddress("glGenBuffersARB"), nullptr);
    EXPECT_EQ(wglGetProcAddress("wglSwapIntervalEXT"), nullptr);
    EXPECT_STREQ(wglGetExtensionsStringEXT(), "");
}

TEST_F(GLContextTest, EntryPointsFollowTheExtensionString) {
    makeCurrentContext();
    struct Entry {
        const char* name;
        const char* extension;
    };
    const Entry entries[] = {{"glGenBuffersARB", "GL_ARB_vertex_buffer_object"},
                             {"glBindBufferARB", "GL_ARB_vertex_buffer_object"},
                             {"glBufferDataARB", "GL_ARB_vertex_buffer_object"},
                             {"glDeleteBuffersARB", "GL_ARB_vertex_buffer_object"},
                             {"glActiveTextureARB", "GL_ARB_multitexture"},
                             {"glMultiTexCoord2fARB", "GL_ARB_multitexture"}};
    // Comparing the two bools fits drivers with and without the extension. It fails on a pointer
    // for an unlisted extension as well as on a null for a listed one.
    for (const Entry& e : entries)
        EXPECT_EQ(wglGetProcAddress(e.name) != nullptr, extensionListed(e.extension)) << e.name;
    // GLX would hand back a pointer for any name; the layer does not.
    EXPECT_EQ(wglGetProcAddress("glNoSuchFunctionARB"), nullptr);
}

TEST_F(GLContextTest, SwapIntervalEntryPointsDriveSdlsSwapInterval) {
    makeCurrentContext();
    bool listed = std::strstr(wglGetExtensionsStringEXT(), "WGL_EXT_swap_control") != nullptr;
    auto set = reinterpret_cast<BOOL (*)(int)>(wglGetProcAddress("wglSwapIntervalEXT"));
    auto get = reinterpret_cast<int (*)()>(wglGetProcAddress("wglGetSwapIntervalEXT"));
    // Checked before the skip, so a driver without swap control still has to return null for both
    // names.
    ASSERT_EQ(set != nullptr, listed);
    ASSERT_EQ(get != nullptr, listed);
    if (!listed)
        GTEST_SKIP() << "this GL driver cannot set the swap interval";
    EXPECT_TRUE(set(1));
    EXPECT_EQ(get(), 1);
    EXPECT_TRUE(set(0));
    EXPECT_EQ(get(), 0);
}

TEST_F(GLContextTest, EmulatedSwapControlKeepsTheIntervalWhileAContextIsCurrent) {
    // Switched on before the context is made. The 1 is the interval that get reports below before
    // set is called.
    platformEmulateSwapControl(true, 1);
    makeCurrentContext();
    EXPECT_STREQ(wglGetExtensionsStringEXT(), "WGL_EXT_swap_control");
    auto set = reinterpret_cast<BOOL (*)(int)>(wglGetProcAddress("wglSwapIntervalEXT"));
    auto get = reinterpret_cast<int (*)()>(wglGetProcAddress("wglGetSwapIntervalEXT"));
    ASSERT_NE(set, nullptr);
    ASSERT_NE(get, nullptr);
    EXPECT_EQ(get(), 1);
    EXPECT_TRUE(set(0));
    EXPECT_EQ(get(), 0);
    // The counter may already hold calls from earlier in the process, so only its growth is
    // checked.
    int withoutBefore = platformSwapIntervalCallsWithoutContext();
    wglMakeCurrent(nullptr, nullptr);
    EXPECT_FALSE(set(1));
    EXPECT_EQ(platformSwapIntervalCallsWithoutContext(), withoutBefore + 1);
    platformEmulateSwapControl(false);
}
