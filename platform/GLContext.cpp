// Device contexts, pixel formats and GL contexts on SDL's GL windows, and the
// extension entry points.
#include "platform/ExtensionList.h"
#include "platform/PlatformInternal.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A context whose deletion failed stays open until the process ends, as on
// WGL; its record goes with the list then instead of leaking.
struct ContextList : std::vector<PlatformGLContext*> {
    ~ContextList() {
        for (PlatformGLContext* c : *this)
            delete c;
    }
};
// Holds every context from wglCreateContext until its deletion; isContext checks handles against
// it.
ContextList g_contexts;
// The layer's own record of the current context, which wglGetCurrentContext returns. It has to
// change together with SDL's, or the swap-interval calls would act on the wrong state.
PlatformGLContext* g_current = nullptr;

// Pixel format 1 is double buffered, 2 single buffered; colour and depth
// come from the descriptor when it is set.
const int FORMAT_DOUBLE = 1;
const int FORMAT_SINGLE = 2;

// A device context is a member of its window, so a pointer counts only if it is the very one that
// window holds.
bool isDC(HDC dc) {
    return dc && platform::isWindow(dc->window) && dc == &dc->window->dc;
}

// Compares pointers without reading through them, so a handle that was already deleted is refused
// without touching freed memory.
bool isContext(HGLRC context) {
    return context && std::find(g_contexts.begin(), g_contexts.end(), context) != g_contexts.end();
}

BOOL swapIntervalEXT(int interval) {
    // Counted before any refusal, so calls made without a current context show up in the counts as
    // well.
    platform::countSwapIntervalCall(g_current != nullptr);
    if (!g_current || interval < 0)
        return FALSE;
    // The emulation is tried first; SDL's driver call is reached only when it does not take the
    // interval.
    if (platform::setEmulatedSwapInterval(interval))
        return TRUE;
    return SDL_GL_SetSwapInterval(interval) == 0 ? TRUE : FALSE;
}

int getSwapIntervalEXT() {
    platform::countSwapIntervalCall(g_current != nullptr);
    if (!g_current)
        return 0;
    int interval = 0;
    if (platform::emulatedSwapInterval(&interval))
        return interval;
    return SDL_GL_GetSwapInterval();
}

bool canSetSwapInterval() {
    if (!g_current)
        return false;
    int interval = 0;
    if (platform::emulatedSwapInterval(&interval))
        return true;
    // Probes the driver by setting the interval it already reports, so asking does not change the
    // setting.
    interval = SDL_GL_GetSwapInterval();
    return SDL_GL_SetSwapInterval(interval) == 0;
}

struct EntryPoint {
    const char* name;
    const char* extension;
};

// The entry points the game asks for, with the extension each belongs to. GLX
// hands back a pointer for any name, so the extension string decides.
const EntryPoint ENTRY_POINTS[] = {
    {"glGenBuffersARB", "GL_ARB_vertex_buffer_object"},
    {"glBindBufferARB", "GL_ARB_vertex_buffer_object"},
    {"glBufferDataARB", "GL_ARB_vertex_buffer_object"},
    {"glBufferSubDataARB", "GL_ARB_vertex_buffer_object"},
    {"glDeleteBuffersARB", "GL_ARB_vertex_buffer_object"},
    {"glIsBufferARB", "GL_ARB_vertex_buffer_object"},
    {"glMapBufferARB", "GL_ARB_vertex_buffer_object"},
    {"glUnmapBufferARB", "GL_ARB_vertex_buffer_object"},
    {"glActiveTextureARB", "GL_ARB_multitexture"},
    {"glClientActiveTextureARB", "GL_ARB_multitexture"},
    {"glMultiTexCoord2fARB", "GL_ARB_multitexture"},
    {"glMultiTexCoord2fvARB", "GL_ARB_multitexture"},
};

} // namespace

namespace platform {

// SDL reads these attributes when a window or context is created, so they must be set just before.
// The reset clears what an earlier format left behind. A 16-bit format asks for 5, 6 and 5 bits of
// colour, a deeper one for 8 each.
void setGLAttributes(const PlatformPixelFormat& format) {
    SDL_GL_ResetAttributes();
    bool sixteen = format.colourBits <= 16;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, sixteen ? 5 : 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, sixteen ? 6 : 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, sixteen ? 5 : 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, format.doubleBuffer ? 1 : 0);
    // The game draws with the fixed-function pipeline of GL 1.1.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

// Must run while window->sdl still exists, since a current context is released through it. The
// contexts themselves stay listed until wglDeleteContext.
void forgetContextsOf(PlatformWindow* window) {
    for (PlatformGLContext* c : g_contexts) {
        if (c->window != window)
            continue;
        if (c == g_current) {
            SDL_GL_MakeCurrent(window->sdl, nullptr);
            g_current = nullptr;
        }
        // With no window the context can no longer be made current: wglMakeCurrent requires its
        // window to match that of the device context.
        c->window = nullptr;
    }
}

} // namespace platform

HDC GetDC(HWND window) {
    // The fault is asked for first, so a scripted one is used up even by a call whose arguments
    // would have failed anyway.
    if (platform::consumeFault(PlatformFault::GetDC) || !platform::isWindow(window))
        return nullptr;
    // Nothing is allocated: each call gives the same pointer into the window, and ReleaseDC has
    // nothing to free.
    return &window->dc;
}

int ReleaseDC(HWND window, HDC dc) {
    if (platform::consumeFault(PlatformFault::ReleaseDC) || !platform::isWindow(window) || dc != &window->dc)
        return 0;
    return 1;
}

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
    if (platform::consumeFault(PlatformFault::ChoosePixelFormat) || !isDC(dc) || !descriptor)
        return 0;
    DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    // Only window drawing, OpenGL support and RGBA are required here. Colour, depth and stencil
    // sizes are not judged; SetPixelFormat takes them from its own descriptor.
    if ((descriptor->dwFlags & needed) != needed || descriptor->iPixelType != PFD_TYPE_RGBA)
        return 0;
    return (descriptor->dwFlags & PFD_DOUBLEBUFFER) ? FORMAT_DOUBLE : FORMAT_SINGLE;
}

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor) {
    if (platform::consumeFault(PlatformFault::SetPixelFormat) || !isDC(dc))
        return FALSE;
    // As on Windows, a window's pixel format is set once.
    if (dc->pixelFormat != 0 || (format != FORMAT_DOUBLE && format != FORMAT_SINGLE))
        return FALSE;
    PlatformPixelFormat wanted;
    wanted.doubleBuffer = format == FORMAT_DOUBLE;
    if (descriptor) {
        // A colour depth of 0 means 32, while 0 for depth or stencil is passed on as it is.
        // Without a descriptor the defaults of PlatformPixelFormat stand.
        wanted.colourBits = descriptor->cColorBits ? descriptor->cColorBits : 32;
        wanted.depthBits = descriptor->cDepthBits;
        wanted.stencilBits = descriptor->cStencilBits;
    }
    // SDL ties the GL format to the window when it is created, so the window has to be remade. The
    // format number is recorded only afterwards, which lets a failed call be tried again.
    if (!platform::remakeWindow(dc->window, wanted))
        return FALSE;
    dc->pixelFormat = format;
    return TRUE;
}

BOOL SwapBuffers(HDC dc) {
    if (!isDC(dc))
        return FALSE;
    SDL_GL_SwapWindow(dc->window->sdl);
    return TRUE;
}

HGLRC wglCreateContext(HDC dc) {
    // SetPixelFormat has to succeed first: until then pixelFormat is 0 and no context is made.
    if (platform::consumeFault(PlatformFault::CreateContext) || !isDC(dc) || dc->pixelFormat == 0)
        return nullptr;
    // Repeats the attributes the window was made with, so that the context is asked for in the
    // same format.
    platform::setGLAttributes(dc->window->format);
    SDL_GLContext sdl = SDL_GL_CreateContext(dc->window->sdl);
    if (!sdl)
        return nullptr;
    // SDL makes the new context current; WGL leaves the current one alone.
    if (g_current)
        SDL_GL_MakeCurrent(g_current->window->sdl, g_current->sdl);
    else
        SDL_GL_MakeCurrent(dc->window->sdl, nullptr);
    auto* context = new PlatformGLContext;
    context->sdl = sdl;
    context->window = dc->window;
    g_contexts.push_back(context);
    return context;
}

BOOL wglMakeCurrent(HDC dc, HGLRC context) {
    if (platform::consumeFault(PlatformFault::MakeCurrent))
        return FALSE;
    // A null context releases the current one whatever dc is, and succeeds even if none was
    // current.
    if (!context) {
        if (g_current && g_current->window)
            SDL_GL_MakeCurrent(g_current->window->sdl, nullptr);
        g_current = nullptr;
        return TRUE;
    }
    if (!isDC(dc) || !isContext(context) || context->window != dc->window)
        return FALSE;
    // The record changes only after SDL agrees, so a failed switch leaves the former context on
    // record.
    if (SDL_GL_MakeCurrent(dc->window->sdl, context->sdl) != 0)
        return FALSE;
    g_current = context;
    return TRUE;
}

BOOL wglDeleteContext(HGLRC context) {
    if (platform::consumeFault(PlatformFault::DeleteContext) || !isContext(context))
        return FALSE;
    if (context == g_current)
        wglMakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(context->sdl);
    // isContext has already found the handle in the list, so find cannot return end, which erase
    // must not be given.
    g_contexts.erase(std::find(g_contexts.begin(), g_contexts.end(), context));
    delete context;
    return TRUE;
}

HGLRC wglGetCurrentContext() {
    return g_current;
}

const char* wglGetExtensionsStringEXT() {
    // Uses the same probe as wglGetProcAddress, so the extension is listed just when its entry
    // points can be had. Without a current context the list is empty.
    return canSetSwapInterval() ? "WGL_EXT_swap_control" : "";
}

PROC wglGetProcAddress(LPCSTR name) {
    if (!g_current || !name)
        return nullptr;
    if (std::strcmp(name, "wglSwapIntervalEXT") == 0 || std::strcmp(name, "wglGetSwapIntervalEXT") == 0) {
        if (!canSetSwapInterval())
            return nullptr;
        // Both names start with "wgl", so the character at index 3 tells them apart: 'S' for the
        // setter, 'G' for the getter.
        return name[3] == 'S' ? reinterpret_cast<PROC>(&swapIntervalEXT)
                              : reinterpret_cast<PROC>(&getSwapIntervalEXT);
    }
    // glGetString may return null; extensionListHas then answers false and the entry point is
    // refused.
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    for (const EntryPoint& entry : ENTRY_POINTS)
        if (std::strcmp(name, entry.name) == 0)
            return extensionListHas(extensions, entry.extension)
                       ? reinterpret_cast<PROC>(SDL_GL_GetProcAddress(name))
                       : nullptr;
    // A name outside the table gets null even if the driver has it, so a new entry point needs a
    // row there.
    return nullptr;
}
