/*
 * Opens and closes the window together with its GL context, and keeps the switches for filtering,
 * blending and vertical sync. createWindow() registers the class, changes the display mode if
 * asked, makes the window and context and then sets the GL state; killWindow() takes all this down
 * in reverse dependency order. Failures after the class and mode steps go through failCreate(),
 * which uses the same teardown. The fullscreen flag ties the two halves together, as it decides
 * what has to be undone.
 */
#include "render/GLRenderer.h"

#include "core/DebugLog.h"
#include "core/ModuleManager.h"
#include "platform/ExtensionList.h"

#include <GL/gl.h>

namespace {

const char* const CLASS_NAME = "OpenGL";

void errorBox(const char* text) {
    MessageBoxA(nullptr, text, "ERROR", MB_OK | MB_ICONEXCLAMATION);
}
void shutdownBox(const char* text) {
    MessageBoxA(nullptr, text, "SHUTDOWN ERROR", MB_OK | MB_ICONINFORMATION);
}

void setLight(GLenum light, GLenum name, GLfloat a, GLfloat b, GLfloat c, GLfloat d) {
    const GLfloat v[4] = {a, b, c, d};
    glLightfv(light, name, v);
}

// Only front faces get a material, since setInitialGLState() has back faces culled.
void setMaterial(GLenum name, GLfloat a, GLfloat b, GLfloat c, GLfloat d) {
    const GLfloat v[4] = {a, b, c, d};
    glMaterialfv(GL_FRONT, name, v);
}

} // namespace

// Registers itself with the module manager, which must already exist; no GL call is made before
// createWindow().
GLRenderer::GLRenderer(WNDPROC proc, HINSTANCE instance) : wndProc(proc), hInstance(instance) {
    g_moduleManager->setRenderer(this);
    debugLog("GLRenderer Konstruktor\n");
}

GLRenderer::~GLRenderer() {
    debugLog("GLRenderer Destruktor\n");
}

bool GLRenderer::createWindow(bool fullscreenWanted, unsigned w, unsigned h, unsigned colourBits,
                              std::string caption) {
    width = w;
    height = h;
    bits = colourBits;
    fullscreen = fullscreenWanted;
    title = std::move(caption);
    // Fetched on each call because killWindow() clears the handle; the class must be unregistered
    // with the same one.
    hInstance = GetModuleHandleA(nullptr);

    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    wc.lpfnWndProc = wndProc;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = CLASS_NAME;
    if (!RegisterClassA(&wc)) {
        errorBox("Failed to register the window class.");
        return false;
    }

    if (fullscreen && !enterFullscreenMode())
        return false;

    DWORD exStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
    DWORD style = WS_OVERLAPPEDWINDOW;
    // Tests the member and not the argument: enterFullscreenMode() clears it when the player
    // accepts a window instead.
    if (fullscreen) {
        exStyle = WS_EX_APPWINDOW;
        style = WS_POPUP;
        // Paired with ShowCursor(TRUE) in killWindow(), which depends on the same flag.
        ShowCursor(FALSE);
    }
    // The rectangle grows by the frame so that the client area keeps the wanted size. With borders
    // of 4 on both sides, 800 becomes -4 to 804, a width of 808.
    RECT rect = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    hWnd =
        CreateWindowExA(exStyle, CLASS_NAME, title.c_str(), style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                        rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, hInstance, nullptr);
    if (!hWnd)
        return failCreate("Window creation error.");
    if (!createContext())
        return false;

    ShowWindow(hWnd, SW_SHOW);
    SetForegroundWindow(hWnd);
    SetFocus(hWnd);
    // From here on the calls need the current context made by createContext(). The modelview is
    // identity after this, which the light position set below relies on.
    resize(static_cast<int>(width), static_cast<int>(height));
    initSwapControl();
    setInitialGLState();
    return true;
}

// The display mode is changed before the window exists. A refusal is the
// player's choice: a window of the same size, or the end of the program.
bool GLRenderer::enterFullscreenMode() {
    DEVMODEA mode = {};
    mode.dmSize = sizeof(mode);
    mode.dmPelsWidth = width;
    mode.dmPelsHeight = height;
    mode.dmBitsPerPel = bits;
    // Only the fields named here count; the refresh rate is left to the system.
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    if (ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL)
        return true;
    if (MessageBoxA(
            nullptr,
            "The Required Fullscreen Mode ist not supported by\n your viedeo card. Use Window mode instead?",
            "GL", MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
        fullscreen = false;
        return true;
    }
    // The program ends here, so nothing of this attempt may stay behind.
    UnregisterClassA(CLASS_NAME, hInstance);
    // Cleared so that a later killWindow() does not restore a mode that was never set or show a
    // cursor that was never hidden.
    fullscreen = false;
    MessageBoxA(nullptr, "Programm will now close", "ERROR", MB_OK | MB_ICONSTOP);
    return false;
}

bool GLRenderer::createContext() {
    hDC = GetDC(hWnd);
    if (!hDC)
        return failCreate("Can't create a GL device context.");

    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = static_cast<BYTE>(bits);
    pfd.cDepthBits = 16;
    pfd.iLayerType = PFD_MAIN_PLANE;
    // Picks the closest format on offer, so the colour and depth bits above are wishes and not
    // guarantees.
    int format = ChoosePixelFormat(hDC, &pfd);
    if (!format)
        return failCreate("Can't find a suitable pixel format.");
    if (!SetPixelFormat(hDC, format, &pfd))
        return failCreate("Can't set the pixel format.");
    hRC = wglCreateContext(hDC);
    if (!hRC)
        return failCreate("Can't create a GL render context.");
    if (!wglMakeCurrent(hDC, hRC))
        return failCreate("Can't activate the GL render context.");
    return true;
}

// Works from whichever step failed, since killWindow() skips handles that are still null. The
// teardown comes first, so the display mode is already restored when the message appears. The
// result is false so that callers can return it directly.
bool GLRenderer::failCreate(const char* message) {
    killWindow();
    errorBox(message);
    return false;
}

// Without the swap-control extension the driver keeps its own setting. This
// layer lists the window-system extensions apart from the GL string, so both
// are searched.
void GLRenderer::initSwapControl() {
    const char* glList = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensionListHas(glList, "WGL_EXT_swap_control") ||
        extensionListHas(wglGetExtensionsStringEXT(), "WGL_EXT_swap_control")) {
        swapIntervalProc = reinterpret_cast<SwapIntervalProc>(wglGetProcAddress("wglSwapIntervalEXT"));
        getSwapIntervalProc =
            reinterpret_cast<GetSwapIntervalProc>(wglGetProcAddress("wglGetSwapIntervalEXT"));
    }
    // The game runs as fast as it can.
    if (swapControlUsable() && getSwapIntervalProc() > 0)
        swapIntervalProc(0);
}

// Both entry points must be there and our context must be current on the calling thread. Testing
// hRC itself keeps two null handles from counting as a match. Callers test this first, so the
// pointers are never called while null.
bool GLRenderer::swapControlUsable() const {
    return swapIntervalProc && getSwapIntervalProc && hRC && wglGetCurrentContext() == hRC;
}

void GLRenderer::setInitialGLState() {
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glClearColor(0.62f, 0.72f, 0.91f, 0.5f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    // Pushes filled polygons slightly back in depth, so lines drawn on the same surface are not
    // hidden by it.
    glPolygonOffset(1.0f, 1.0f);
    glEnable(GL_POLYGON_OFFSET_FILL);
    setLight(GL_LIGHT0, GL_AMBIENT, 0.5f, 0.5f, 0.5f, 1.0f);
    setLight(GL_LIGHT0, GL_DIFFUSE, 1.0f, 1.0f, 1.0f, 1.0f);
    setLight(GL_LIGHT0, GL_SPECULAR, 1.0f, 1.0f, 1.0f, 1.0f);
    // GL transforms the position by the current modelview, here identity; Camera::apply() sets it
    // again after each view.
    setLight(GL_LIGHT0, GL_POSITION, 0.0f, 1000.0f, 0.0f, 1.0f);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    setMaterial(GL_AMBIENT, 0.0f, 0.0f, 0.0f, 1.0f);
    setMaterial(GL_DIFFUSE, 1.0f, 1.0f, 1.0f, 1.0f);
    setMaterial(GL_SPECULAR, 1.0f, 1.0f, 1.0f, 1.0f);
    glMaterialf(GL_FRONT, GL_SHININESS, 100.0f);
    setMaterial(GL_EMISSION, 0.0f, 0.0f, 0.0f, 1.0f);
}

// A failed step is reported but does not stop the later ones, and the result is true in either
// case. Handles are set to null as they go, so none is released twice.
bool GLRenderer::killWindow() {
    // The desktop gets its vertical sync back, while the context is still ours.
    if (swapControlUsable() && getSwapIntervalProc() <= 0)
        swapIntervalProc(1);
    // The entry points belong to the context that goes now.
    swapIntervalProc = nullptr;
    getSwapIntervalProc = nullptr;
    // The flag still describes the window being closed; toggleFullscreen() inverts it only after
    // this call.
    if (fullscreen) {
        ChangeDisplaySettingsA(nullptr, 0);
        ShowCursor(TRUE);
    }
    if (hRC) {
        // The context is detached from the thread before it is deleted.
        if (!wglMakeCurrent(nullptr, nullptr))
            shutdownBox("Release of RC and DC failed.");
        if (!wglDeleteContext(hRC))
            shutdownBox("Release Rendering Context Failed.");
        hRC = nullptr;
    }
    // Releasing the device context needs the window handle, so it comes before DestroyWindow.
    if (hDC) {
        if (!ReleaseDC(hWnd, hDC))
            shutdownBox("Release Device Context Failed.");
        hDC = nullptr;
    }
    if (hWnd) {
        if (!DestroyWindow(hWnd))
            shutdownBox("Could not release hWnd.");
        hWnd = nullptr;
    }
    // The class can go only when no window uses it any more, and it must go before createWindow()
    // can register it again.
    if (!UnregisterClassA(CLASS_NAME, hInstance))
        shutdownBox("Could not unregister class.");
    hInstance = nullptr;
    return true;
}

// Size, depth and title survive killWindow() and are used again. The new context shares nothing
// with the old one, so textures and display lists have to be created anew by their users.
bool GLRenderer::toggleFullscreen() {
    killWindow();
    return createWindow(!fullscreen, width, height, bits, title);
}

bool GLRenderer::beginFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    return true;
}

bool GLRenderer::swapBuffers() {
    SwapBuffers(hDC);
    return true;
}

// A height of 0 becomes 1. The projection is left alone, as Camera::apply() builds it for each
// view.
void GLRenderer::resize(int w, int h) {
    glViewport(0, 0, w, h == 0 ? 1 : h);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Only the flag changes here; a texture gets the new filter when its next bind calls
// applyTextureFilter().
bool GLRenderer::toggleMipmapping() {
    return mipmapping = !mipmapping;
}

bool GLRenderer::toggleLinearFiltering() {
    return linearFiltering = !linearFiltering;
}

// Unlike the filter switches this changes GL at once, so it needs a current context.
bool GLRenderer::toggleBlending() {
    if (blending)
        glDisable(GL_BLEND);
    else
        glEnable(GL_BLEND);
    return blending = !blending;
}

// Filters belong to the bound texture, so this must follow glBindTexture. Magnification uses no
// mipmaps: with mipmapping on and linear filtering off, the pair is GL_LINEAR_MIPMAP_NEAREST and
// GL_NEAREST.
void GLRenderer::applyTextureFilter() {
    GLint minFilter;
    if (mipmapping)
        minFilter = linearFiltering ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
    else
        minFilter = linearFiltering ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linearFiltering ? GL_LINEAR : GL_NEAREST);
}

// Runs 0, 1, 2 and back to 0, returning the new mode.
int GLRenderer::cycleRenderMode() {
    return renderMode = (renderMode + 1) % 3;
}

bool GLRenderer::isVSyncOn() {
    return swapControlUsable() && getSwapIntervalProc() > 0;
}

// False means that swap control is not usable or that the driver refused the interval.
bool GLRenderer::setVSync(bool on) {
    return swapControlUsable() && swapIntervalProc(on ? 1 : 0);
}
