// Window classes, windows and the full-screen display mode on SDL windows.
#include "platform/PlatformInternal.h"

#include <algorithm>
#include <map>
#include <vector>

struct PlatformIcon {
    int unused;
};
struct PlatformCursor {
    int unused;
};

namespace {

// desc.lpszClassName points into name, so a filled entry must not be copied or moved out of the
// map.
struct WindowClass {
    WNDCLASSA desc;
    std::string name;
};

PlatformInstance g_instance;
PlatformIcon g_stockIcon;
PlatformCursor g_stockCursor;
std::map<std::string, WindowClass> g_classes;
// The live windows in creation order. The list owns them until DestroyWindow, and being in it is
// what makes a handle valid.
std::vector<PlatformWindow*> g_windows;
PlatformWindow* g_focus = nullptr;
// Incremented before use, so the first atom is 0xC001; 0 is kept for failure.
WORD g_nextAtom = 0xC000;

// The mode ChangeDisplaySettingsA set; a pop-up window made while it holds
// covers the screen in it.
bool g_modeChanged = false;
// Meaningful only while g_modeChanged is true.
SDL_DisplayMode g_mode;

// Windows counts a 32-bit mode for what X11 calls depth 24 in 4-byte pixels.
int modeBits(Uint32 format) {
    return SDL_BYTESPERPIXEL(format) == 4 ? 32 : static_cast<int>(SDL_BITSPERPIXEL(format));
}

// Searches the first display only and takes the first match, whatever its refresh rate. When SDL
// reports an error as a negative count, the loop does not run and the answer is false.
bool findMode(int width, int height, int bits, SDL_DisplayMode* found) {
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0)
            continue;
        if (mode.w == width && mode.h == height && modeBits(mode.format) == bits) {
            *found = mode;
            return true;
        }
    }
    return false;
}

// The flags are worked out once, at creation, so a display mode must be set before its pop-up
// window is made. WS_POPUP wins over WS_THICKFRAME; WS_OVERLAPPEDWINDOW contains the WS_THICKFRAME
// bit and so gives a resizable window.
Uint32 sdlFlagsFor(DWORD style) {
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (style & WS_POPUP)
        flags |= g_modeChanged ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_BORDERLESS;
    else if (style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    return flags;
}

// The GL attributes must be set first because SDL reads them while creating the window. sdlId
// changes only on success, which lets remakeWindow fall back to the old window with its id still
// right.
bool makeSdlWindow(PlatformWindow* w) {
    platform::setGLAttributes(w->format);
    w->sdl = SDL_CreateWindow(w->caption.c_str(), w->x, w->y, std::max(w->width, 1), std::max(w->height, 1),
                              w->sdlFlags);
    if (!w->sdl)
        return false;
    // Ties the window to the exact mode that was found, instead of one SDL would match from the
    // window's size.
    if (w->sdlFlags & SDL_WINDOW_FULLSCREEN)
        SDL_SetWindowDisplayMode(w->sdl, &g_mode);
    w->sdlId = SDL_GetWindowID(w->sdl);
    return true;
}

} // namespace

namespace platform {

// Compares the pointer without following it, so a handle whose window is already deleted can be
// tested.
bool isWindow(HWND window) {
    return window && std::find(g_windows.begin(), g_windows.end(), window) != g_windows.end();
}

PlatformWindow* windowFromSdlId(Uint32 id) {
    for (PlatformWindow* w : g_windows)
        if (w->sdlId == id)
            return w;
    return nullptr;
}

PlatformWindow* focusWindow() {
    return g_focus;
}
void setFocusWindow(PlatformWindow* window) {
    g_focus = window;
}

// The old SDL window is destroyed only once the new one exists. The new one starts hidden and has
// a new SDL id, while the HWND stays the same for the caller.
bool remakeWindow(PlatformWindow* window, const PlatformPixelFormat& format) {
    if (window->format == format)
        return true;
    SDL_Window* old = window->sdl;
    window->format = format;
    if (!makeSdlWindow(window)) {
        window->sdl = old;
        return false;
    }
    SDL_DestroyWindow(old);
    return true;
}

} // namespace platform

HINSTANCE GetModuleHandleA(LPCSTR moduleName) {
    return moduleName ? nullptr : &g_instance;
}

WORD RegisterClassA(const WNDCLASSA* windowClass) {
    if (platform::consumeFault(PlatformFault::RegisterClass))
        return 0;
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc)
        return 0;
    std::string name = windowClass->lpszClassName;
    if (g_classes.count(name))
        return 0;
    // The caller's name text need not outlive the call.
    WindowClass& stored = g_classes[name];
    stored.desc = *windowClass;
    stored.name = name;
    // The struct copy brought the caller's pointer along; this aims it at the stored string, whose
    // address holds until the class is erased because map nodes do not move.
    stored.desc.lpszClassName = stored.name.c_str();
    return ++g_nextAtom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    if (platform::consumeFault(PlatformFault::UnregisterClass) || !className)
        return FALSE;
    auto it = g_classes.find(className);
    if (it == g_classes.end())
        return FALSE;
    // A class still used by a window stays registered, so destroy its windows first.
    for (PlatformWindow* w : g_windows)
        if (w->className == it->first)
            return FALSE;
    g_classes.erase(it);
    return TRUE;
}

HICON LoadIconA(HINSTANCE, LPCSTR) {
    return &g_stockIcon;
}
HCURSOR LoadCursorA(HINSTANCE, LPCSTR) {
    return &g_stockCursor;
}

// The window manager draws any frame outside the client area, so the window
// rectangle handed to CreateWindowExA is the client rectangle.
BOOL AdjustWindowRectEx(RECT* rect, DWORD, BOOL, DWORD) {
    return rect ? TRUE : FALSE;
}

// The window starts hidden and without focus; ShowWindow gives it both. The class is looked up
// before ensureVideo, so an unknown name does not start SDL.
HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND, HMENU, HINSTANCE, void*) {
    if (platform::consumeFault(PlatformFault::CreateWindow) || !className)
        return nullptr;
    auto cls = g_classes.find(className);
    if (cls == g_classes.end() || !platform::ensureVideo())
        return nullptr;
    auto* w = new PlatformWindow;
    w->proc = cls->second.desc.lpfnWndProc;
    w->className = cls->first;
    w->caption = windowName ? windowName : "";
    w->x = x;
    w->y = y;
    w->width = width;
    w->height = height;
    w->style = style;
    w->sdlFlags = sdlFlagsFor(style);
    // The device context lives inside the window and points back at it, so it ends with the window
    // and the window must not be copied.
    w->dc.window = w;
    if (!makeSdlWindow(w)) {
        delete w;
        return nullptr;
    }
    g_windows.push_back(w);
    return w;
}

// Returns whether the window was visible before, not whether the call worked. Showing also moves
// the focus here; hiding leaves the focus as it was.
BOOL ShowWindow(HWND window, int command) {
    if (!platform::isWindow(window))
        return FALSE;
    BOOL wasVisible = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) ? TRUE : FALSE;
    if (command == SW_HIDE) {
        SDL_HideWindow(window->sdl);
    } else {
        SDL_ShowWindow(window->sdl);
        g_focus = window;
        platform::applyCursorMode();
    }
    return wasVisible;
}

BOOL SetForegroundWindow(HWND window) {
    if (!platform::isWindow(window))
        return FALSE;
    SDL_RaiseWindow(window->sdl);
    g_focus = window;
    return TRUE;
}

// An invalid or null handle leaves the focus unchanged, and the previous holder is returned either
// way.
HWND SetFocus(HWND window) {
    HWND previous = g_focus;
    if (platform::isWindow(window))
        g_focus = window;
    return previous;
}

// Contexts and queued messages let go of the window while it still exists, and it leaves the list
// before it is deleted, so later lookups cannot reach freed memory.
BOOL DestroyWindow(HWND window) {
    if (platform::consumeFault(PlatformFault::DestroyWindow) || !platform::isWindow(window))
        return FALSE;
    platform::forgetContextsOf(window);
    platform::dropMessagesOf(window);
    g_windows.erase(std::find(g_windows.begin(), g_windows.end(), window));
    // Focus falls to the newest remaining window: with A, B and C made in that order, destroying a
    // focused C selects B.
    if (g_focus == window)
        g_focus = g_windows.empty() ? nullptr : g_windows.back();
    SDL_DestroyWindow(window->sdl);
    delete window;
    platform::applyCursorMode();
    return TRUE;
}

// A null mode ends the changed mode and takes full-screen windows out of it. This path comes
// before the fault check, so it does not use up a pending DisplayMode fault.
LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD) {
    if (!mode) {
        g_modeChanged = false;
        for (PlatformWindow* w : g_windows)
            if (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_FULLSCREEN)
                SDL_SetWindowFullscreen(w->sdl, 0);
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (platform::consumeFault(PlatformFault::DisplayMode) || !platform::ensureVideo())
        return DISP_CHANGE_FAILED;
    DWORD needed = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    // Size and depth must all be flagged; a request with only width and height is a bad mode.
    if ((mode->dmFields & needed) != needed)
        return DISP_CHANGE_BADMODE;
    // Only a mode the display really offers counts; the caller asks the player
    // about a refusal, so nothing here falls back to a near one.
    SDL_DisplayMode found;
    if (!findMode(static_cast<int>(mode->dmPelsWidth), static_cast<int>(mode->dmPelsHeight),
                  static_cast<int>(mode->dmBitsPerPel), &found))
        return DISP_CHANGE_BADMODE;
    // Only recorded here; the screen follows when a pop-up window is made with this mode and
    // shown.
    g_mode = found;
    g_modeChanged = true;
    return DISP_CHANGE_SUCCESSFUL;
}

bool platformDisplayModeChanged() {
    return g_modeChanged;
}
HWND platformFocusWindow() {
    return g_focus;
}
bool platformIsClassRegistered(const char* className) {
    return className && g_classes.count(className) != 0;
}

// Read live from SDL, so the size can differ from the width and height stored at creation.
bool platformWindowInfo(HWND window, PlatformWindowInfo* info) {
    if (!platform::isWindow(window) || !info)
        return false;
    Uint32 flags = SDL_GetWindowFlags(window->sdl);
    info->caption = SDL_GetWindowTitle(window->sdl);
    SDL_GetWindowSize(window->sdl, &info->width, &info->height);
    info->fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    info->visible = (flags & SDL_WINDOW_SHOWN) != 0;
    info->resizable = (flags & SDL_WINDOW_RESIZABLE) != 0;
    return true;
}
