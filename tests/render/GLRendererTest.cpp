/*
 * Opens, switches and closes the renderer's window and checks the GL state, the message boxes and
 * what remains on the desktop. Tests on GLTest start with an open window, while those on
 * RendererTest start with an unopened renderer, so that a fault can be arranged first. A fault or
 * an answer to a box is set up before the call it is meant for, because that call meets it before
 * it returns. The cursor count, the window class, the display mode and the current context then
 * show whether everything was released.
 */
#include "render/GLRenderer.h"

#include "core/ModuleManager.h"
#include "platform/PlatformControl.h"
#include "support/GLTestContext.h"

#include <GL/gl.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Gives every message the default treatment, so the test windows do nothing of their own.
LRESULT CALLBACK quietProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// Joins caption and text of each box in the order shown, so one comparison covers the number, the
// order and the wording.
std::vector<std::string> boxTexts() {
    std::vector<std::string> out;
    for (const PlatformMessageBox& box : platformMessageBoxes())
        out.push_back(box.caption + ": " + box.text);
    return out;
}

// Compared character by character, line break included. The part before the colon is the caption
// of the box.
const char* const REFUSAL_QUESTION =
    "GL: The Required Fullscreen Mode ist not supported by\n your viedeo card. Use Window mode instead?";

// A registry with an unopened renderer; the registry deletes it.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Boxes and faults belong to the platform layer, not to the fixture, so anything left by
        // an earlier test would be counted here.
        platformClearMessageBoxes();
        platformClearFaults();
        g_moduleManager = new ModuleManager;
        // The constructor enters the renderer in the global registry, so the registry has to exist
        // first.
        renderer = new GLRenderer(quietProc, nullptr);
        // Taken as a baseline: the tests compare the count with this value instead of assuming a
        // fixed number.
        cursorCount = platformCursorDisplayCount();
    }
    void TearDown() override {
        // A renderer with nothing open is left alone, because another kill would only fail to
        // unregister the class and raise a box. This has to come before the registry is deleted,
        // as the renderer goes with it.
        if (renderer->hasContext() || renderer->getWindow())
            renderer->killWindow();
        delete g_moduleManager;
        g_moduleManager = nullptr;
        platformClearFaults();
        platformClearMessageBoxes();
        platformEmulateSwapControl(false);
    }
    // The window is opened in windowed mode first, since the toggle reuses the size, depth and
    // title given to createWindow(). Only the result of the toggle is returned.
    bool openFullscreen() {
        renderer->createWindow(false, 1024, 768, 32, "Kelvastor");
        return renderer->toggleFullscreen();
    }
    GLRenderer* renderer = nullptr;
    int cursorCount = 0;
};

struct CreateFailure {
    PlatformFault fault;
    const char* message;
};
class RendererCreateFailureTest : public RendererTest, public ::testing::WithParamInterface<CreateFailure> {};
// GoogleTest finds this through the namespace of the argument, so it must stay beside the type. A
// failing case is then named by its message instead of a dump of bytes.
void PrintTo(const CreateFailure& c, std::ostream* out) {
    *out << c.message;
}

struct KillFailure {
    PlatformFault fault;
    // A list, because one failed step can make a later one fail as well. It must not be empty: the
    // printer below takes its first entry.
    std::vector<std::string> messages;
};
class RendererKillFailureTest : public RendererTest, public ::testing::WithParamInterface<KillFailure> {};
void PrintTo(const KillFailure& c, std::ostream* out) {
    *out << c.messages.front();
}

GLint integer(GLenum name) {
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

std::vector<GLfloat> floats(GLenum name, int n) {
    // GL writes as many floats as the queried name has, up to 16 for a matrix, and knows nothing
    // of the buffer's size. The full buffer is passed for that reason and cut to n afterwards for
    // the comparison.
    std::vector<GLfloat> v(16, 0.0f);
    glGetFloatv(name, v.data());
    v.resize(n);
    return v;
}

std::vector<GLfloat> light(GLenum name) {
    // Four floats fit the colours and the position. A light parameter with a single value would
    // fill just the first.
    std::vector<GLfloat> v(4, 0.0f);
    glGetLightfv(GL_LIGHT0, name, v.data());
    return v;
}

std::vector<GLfloat> material(GLenum name) {
    std::vector<GLfloat> v(4, 0.0f);
    glGetMaterialfv(GL_FRONT, name, v.data());
    return v;
}

using V = std::vector<GLfloat>;

} // namespace

TEST_F(GLTest, FixedStateAfterCreationMatchesTheGame) {
    for (GLenum cap : {GL_TEXTURE_2D, GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE, GL_POLYGON_OFFSET_FILL,
                       GL_LIGHTING, GL_LIGHT0})
        EXPECT_TRUE(glIsEnabled(cap)) << std::hex << cap;
    EXPECT_EQ(integer(GL_SHADE_MODEL), GL_SMOOTH);
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(integer(GL_PERSPECTIVE_CORRECTION_HINT), GL_NICEST);
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_EQ(floats(GL_POLYGON_OFFSET_FACTOR, 1), V{1.0f});
    EXPECT_EQ(floats(GL_POLYGON_OFFSET_UNITS, 1), V{1.0f});
    EXPECT_EQ(floats(GL_COLOR_CLEAR_VALUE, 4), (V{0.62f, 0.72f, 0.91f, 0.5f}));
    EXPECT_EQ(floats(GL_DEPTH_CLEAR_VALUE, 1), V{1.0f});
    EXPECT_EQ(light(GL_AMBIENT), (V{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(light(GL_DIFFUSE), (V{1, 1, 1, 1}));
    EXPECT_EQ(light(GL_SPECULAR), (V{1, 1, 1, 1}));
    // The light's position is stored in eye space, under the identity here.
    EXPECT_EQ(light(GL_POSITION), (V{0, 1000, 0, 1}));
    EXPECT_EQ(material(GL_AMBIENT), (V{0, 0, 0, 1}));
    EXPECT_EQ(material(GL_DIFFUSE), (V{1, 1, 1, 1}));
    EXPECT_EQ(material(GL_SPECULAR), (V{1, 1, 1, 1}));
    EXPECT_EQ(material(GL_EMISSION), (V{0, 0, 0, 1}));
    GLfloat shininess = 0;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_EQ(shininess, 100.0f);
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(floats(GL_VIEWPORT, 4), (V{0, 0, 320, 240}));
    // GL keeps an error until it is asked for, so this last check also catches one raised during
    // creation or by a query above.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLTest, ContextIsDoubleBufferedWithDepth) {
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_EQ(doubleBuffered, GL_TRUE);
    // A lower bound, because the driver may choose a deeper buffer than requested.
    EXPECT_GE(integer(GL_DEPTH_BITS), 16);
    EXPECT_EQ(g_moduleManager->getRenderer(), gl().renderer());
}

TEST_F(GLTest, BeginFrameClearsToTheSkyColourAndResetsTheMatrix) {
    // Moves the matrix on purpose, so that element 12, the x offset, would still be 1 if the frame
    // start did not reset it.
    glTranslatef(1, 2, 3);
    gl().renderer()->beginFrame();
    auto px = gl().readPixel(10, 10);
    // The clear colour scaled to bytes: 0.62 * 255 is about 158, 0.72 * 255 about 184 and 0.91 *
    // 255 about 232. One step of tolerance covers the rounding.
    EXPECT_NEAR(px[0], 158, 1);
    EXPECT_NEAR(px[1], 184, 1);
    EXPECT_NEAR(px[2], 232, 1);
    EXPECT_EQ(floats(GL_MODELVIEW_MATRIX, 16)[12], 0.0f);
    // The swap comes after the pixel was read, since the content of the back buffer is undefined
    // once it has been swapped.
    EXPECT_TRUE(gl().renderer()->swapBuffers());
}

TEST_F(GLTest, ResizeSetsTheViewportButKeepsTheCreatedSize) {
    // A height of 0 is raised to 1 for the viewport. The stored size stays at 320 by 240, the
    // values from creation.
    gl().renderer()->resize(800, 0);
    EXPECT_EQ(floats(GL_VIEWPORT, 4), (V{0, 0, 800, 1}));
    EXPECT_EQ(gl().renderer()->getWidth(), 320.0f);
    EXPECT_EQ(gl().renderer()->getHeight(), 240.0f);
}

TEST_F(GLTest, TogglesFlipTheirFlagsAndBlendingFollowsGL) {
    GLRenderer* r = gl().renderer();
    // A toggle returns the new state. The flags start switched on, so the first call gives false
    // and the second true.
    EXPECT_FALSE(r->toggleMipmapping());
    EXPECT_TRUE(r->toggleMipmapping());
    EXPECT_FALSE(r->toggleLinearFiltering());
    EXPECT_TRUE(r->toggleLinearFiltering());
    EXPECT_FALSE(r->toggleBlending());
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(r->toggleBlending());
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // Starting from 0 the mode runs 1, 2 and back to 0, so the fourth call ends on 1.
    std::vector<int> modes;
    for (int i = 0; i < 4; ++i)
        modes.push_back(r->cycleRenderMode());
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(r->renderMode, 1);
}

TEST_F(GLTest, TextureFilterFollowsTheTwoFlags) {
    // The linear flag alone decides the magnification filter, and without mipmapping the
    // minification filter equals it. With mipmapping on, the flag selects between blending two
    // levels and taking the nearest one; inside a level the filter stays linear.
    struct Case {
        bool mipmapping, linear;
        GLint minFilter, magFilter;
    };
    const Case cases[] = {{true, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
                          {true, false, GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST},
                          {false, true, GL_LINEAR, GL_LINEAR},
                          {false, false, GL_NEAREST, GL_NEAREST}};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // Filter settings belong to the bound texture, so one has to be bound before they are applied
    // and read back.
    glBindTexture(GL_TEXTURE_2D, texture);
    GLRenderer* r = gl().renderer();
    for (const Case& c : cases) {
        // The renderer offers toggles rather than setters, so a flag is flipped only when it
        // differs from what the case needs.
        if (r->isMipmapping() != c.mipmapping)
            r->toggleMipmapping();
        if (r->isLinearFiltering() != c.linear)
            r->toggleLinearFiltering();
        r->applyTextureFilter();
        GLint minFilter = 0, magFilter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        EXPECT_EQ(minFilter, c.minFilter) << c.mipmapping << c.linear;
        EXPECT_EQ(magFilter, c.magFilter) << c.mipmapping << c.linear;
    }
    glDeleteTextures(1, &texture);
}

TEST_F(RendererTest, ConstructionRegistersWithDefaults) {
    EXPECT_EQ(g_moduleManager->getRenderer(), renderer);
    EXPECT_EQ(renderer->renderMode, 0);
    EXPECT_TRUE(renderer->isMipmapping());
    EXPECT_TRUE(renderer->isLinearFiltering());
    EXPECT_TRUE(renderer->isBlending());
    EXPECT_FALSE(renderer->hasContext());
}

TEST_F(RendererTest, ToggleFullscreenOpensTheScreenSizedWindow) {
    ASSERT_TRUE(openFullscreen());
    EXPECT_TRUE(renderer->isFullscreen());
    EXPECT_TRUE(platformDisplayModeChanged());
    PlatformWindowInfo info;
    ASSERT_TRUE(platformWindowInfo(renderer->getWindow(), &info));
    EXPECT_TRUE(info.fullscreen);
    EXPECT_TRUE(info.visible);
    EXPECT_EQ(info.width, 1024);
    EXPECT_EQ(info.height, 768);
    EXPECT_EQ(info.caption, "Kelvastor");
    // One below the baseline means that the cursor was hidden once, and the kill has to undo
    // exactly that.
    EXPECT_EQ(platformCursorDisplayCount(), cursorCount - 1);
    EXPECT_TRUE(boxTexts().empty());
    // Leaving full screen restores the mode and shows the cursor again.
    renderer->killWindow();
    EXPECT_FALSE(platformDisplayModeChanged());
    EXPECT_EQ(platformCursorDisplayCount(), cursorCount);
}

TEST_F(RendererTest, RefusedModeAcceptedGivesAWindowOfTheSameSize) {
    renderer->createWindow(false, 1024, 768, 32, "Kelvastor");
    // The fault hits the change of display mode inside the toggle. The answer to the question is
    // queued beforehand too, because the box appears before the toggle returns.
    platformFailNext(PlatformFault::DisplayMode);
    platformScriptMessageBoxAnswer(IDYES);
    ASSERT_TRUE(renderer->toggleFullscreen());
    EXPECT_EQ(boxTexts(), std::vector<std::string>{REFUSAL_QUESTION});
    EXPECT_FALSE(renderer->isFullscreen());
    EXPECT_TRUE(renderer->hasContext());
    PlatformWindowInfo info;
    ASSERT_TRUE(platformWindowInfo(renderer->getWindow(), &info));
    EXPECT_FALSE(info.fullscreen);
    EXPECT_TRUE(info.resizable); // the overlapped-window style
    EXPECT_EQ(info.width, 1024);
    EXPECT_EQ(info.height, 768);
    EXPECT_EQ(platformCursorDisplayCount(), cursorCount);
}

TEST_F(RendererTest, RefusedModeDeclinedEndsWithNothingLeftBehind) {
    renderer->createWindow(false, 1024, 768, 32, "Kelvastor");
    platformFailNext(PlatformFault::DisplayMode);
    platformScriptMessageBoxAnswer(IDNO);
    EXPECT_FALSE(renderer->toggleFullscreen());
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{REFUSAL_QUESTION, "ERROR: Programm will now close"}));
    // Index 1 is the closing notice; the question about window mode came first.
    EXPECT_EQ(platformMessageBoxes()[1].type, UINT(MB_OK | MB_ICONSTOP));
    EXPECT_FALSE(renderer->getWindow());
    EXPECT_FALSE(renderer->hasContext());
    EXPECT_FALSE(renderer->isFullscreen());
    // The class name must be free again, as registering a name that is still taken would fail.
    EXPECT_FALSE(platformIsClassRegistered("OpenGL"));
    EXPECT_EQ(platformCursorDisplayCount(), cursorCount);
}

TEST_P(RendererCreateFailureTest, ReportsTheFailureAfterReleasingEverything) {
    const CreateFailure& c = GetParam();
    platformFailNext(c.fault);
    // Full screen is chosen so that there is most to undo: besides the window and the context, the
    // display mode and the cursor have to be back as they were, however far the creation got.
    EXPECT_FALSE(renderer->createWindow(true, 1024, 768, 32, "Kelvastor"));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{std::string("ERROR: ") + c.message});
    EXPECT_EQ(platformMessageBoxes()[0].type, UINT(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_FALSE(renderer->getWindow());
    EXPECT_FALSE(renderer->hasContext());
    EXPECT_FALSE(platformDisplayModeChanged());
    EXPECT_FALSE(platformIsClassRegistered("OpenGL"));
    EXPECT_EQ(platformCursorDisplayCount(), cursorCount);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
}

// The cases follow the order in which a GL window is built, from the window class to the current
// context. Each later case leaves one more thing behind that has to be released.
INSTANTIATE_TEST_SUITE_P(
    Steps, RendererCreateFailureTest,
    ::testing::Values(CreateFailure{PlatformFault::RegisterClass, "Failed to register the window class."},
                      CreateFailure{PlatformFault::CreateWindow, "Window creation error."},
                      CreateFailure{PlatformFault::GetDC, "Can't create a GL device context."},
                      CreateFailure{PlatformFault::ChoosePixelFormat, "Can't find a suitable pixel format."},
                      CreateFailure{PlatformFault::SetPixelFormat, "Can't set the pixel format."},
                      CreateFailure{PlatformFault::CreateContext, "Can't create a GL render context."},
                      CreateFailure{PlatformFault::MakeCurrent, "Can't activate the GL render context."}));

TEST_P(RendererKillFailureTest, ReportsAFailedReleaseAndGoesOn) {
    const KillFailure& c = GetParam();
    ASSERT_TRUE(renderer->createWindow(false, 320, 240, 32, "Kelvastor"));
    // Saved beforehand, because the renderer drops its handle even if the window could not be
    // destroyed.
    HWND window = renderer->getWindow();
    platformFailNext(c.fault);
    // The result is true despite the failed step. Failures are reported by boxes, and the
    // remaining steps still run.
    EXPECT_TRUE(renderer->killWindow());
    std::vector<std::string> expected;
    for (const std::string& m : c.messages)
        expected.push_back("SHUTDOWN ERROR: " + m);
    EXPECT_EQ(boxTexts(), expected);
    EXPECT_EQ(platformMessageBoxes()[0].type, UINT(MB_OK | MB_ICONINFORMATION));
    EXPECT_FALSE(renderer->hasContext());
    EXPECT_FALSE(renderer->getWindow());
    PlatformWindowInfo info;
    // The window may outlive the kill only if destroying it was the step that failed.
    EXPECT_EQ(platformWindowInfo(window, &info), c.fault == PlatformFault::DestroyWindow);
    if (c.fault == PlatformFault::DestroyWindow)
        DestroyWindow(window);
    // Removes a class that the failed kill left registered. The surviving window has to be
    // destroyed before this, because a class in use cannot be unregistered. If the class is
    // already gone, the call fails without effect.
    UnregisterClassA("OpenGL", GetModuleHandleA(nullptr));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RendererKillFailureTest,
    ::testing::Values(KillFailure{PlatformFault::MakeCurrent, {"Release of RC and DC failed."}},
                      KillFailure{PlatformFault::DeleteContext, {"Release Rendering Context Failed."}},
                      KillFailure{PlatformFault::ReleaseDC, {"Release Device Context Failed."}},
                      // A class with a window left cannot go either.
                      KillFailure{PlatformFault::DestroyWindow,
                                  {"Could not release hWnd.", "Could not unregister class."}},
                      KillFailure{PlatformFault::UnregisterClass, {"Could not unregister class."}}));

TEST_F(RendererTest, SecondKillOnlyRetriesTheClassAndReportsIt) {
    ASSERT_TRUE(renderer->createWindow(false, 320, 240, 32, "Kelvastor"));
    renderer->killWindow();
    EXPECT_TRUE(boxTexts().empty());
    // Window and context are gone by now, so the only step left to try is unregistering the class.
    // That fails, since the first kill already did it, and gives the single box expected below.
    renderer->killWindow();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"SHUTDOWN ERROR: Could not unregister class."});
}

TEST_F(RendererTest, SwapControlTurnsVSyncOffAndBackOnForTheDesktop) {
    // Has to be set before the window is created, because the swap functions are looked up during
    // creation. The 1 is the interval the desktop starts with.
    platformEmulateSwapControl(true, 1);
    ASSERT_TRUE(renderer->createWindow(false, 320, 240, 32, "Kelvastor"));
    // The state is off right after creation although the desktop interval was 1.
    EXPECT_FALSE(renderer->isVSyncOn());
    EXPECT_TRUE(renderer->setVSync(false));
    renderer->killWindow();
    // Interval 0 was left, so the desktop got 1 back while the context was current.
    EXPECT_EQ(platformSwapIntervalCallsWithoutContext(), 0);
    int calls = platformSwapIntervalCalls();
    // Without a context the request is refused and the flag stays off. The unchanged counter shows
    // that the driver was not called either.
    EXPECT_FALSE(renderer->setVSync(true));
    EXPECT_FALSE(renderer->isVSyncOn());
    EXPECT_EQ(platformSwapIntervalCalls(), calls);
}

TEST_F(RendererTest, WithoutSwapControlNoSwapIntervalCallIsMade) {
    // Counted before the creation, so a swap call made while the window opens would be noticed as
    // well.
    int calls = platformSwapIntervalCalls();
    ASSERT_TRUE(renderer->createWindow(false, 320, 240, 32, "Kelvastor"));
    // Emulation is off here, so the answer depends on the real driver. One that offers the
    // extension cannot show the missing case, and the test is skipped.
    if (std::string(wglGetExtensionsStringEXT()).find("WGL_EXT_swap_control") != std::string::npos)
        GTEST_SKIP() << "this driver has swap control";
    EXPECT_FALSE(renderer->setVSync(false));
    EXPECT_FALSE(renderer->isVSyncOn());
    renderer->killWindow();
    EXPECT_EQ(platformSwapIntervalCalls(), calls);
}

TEST_F(RendererTest, KillAfterAFailureBeforeTheSwapLookupMakesNoSwapCall) {
    platformEmulateSwapControl(true, 0);
    int calls = platformSwapIntervalCalls();
    // The context fails before the swap functions are looked up, so neither the cleanup inside
    // createWindow() nor the explicit kill after it may call one.
    platformFailNext(PlatformFault::CreateContext);
    EXPECT_FALSE(renderer->createWindow(false, 320, 240, 32, "Kelvastor"));
    renderer->killWindow();
    EXPECT_EQ(platformSwapIntervalCalls(), calls);
}
