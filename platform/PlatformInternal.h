// State shared by the sources of the window-system layer: the windows and
// their SDL counterparts, the message queue, the virtual cursor, and the hooks
// of the test back-end. Only this folder includes it; it is where SDL shows.
#pragma once

#include "platform/PlatformControl.h"
#include "platform/Win32Api.h"
#include "platform/testing/TestHooks.h"

#include <SDL.h>

#include <string>

struct PlatformInstance {
    int unused;
};

// What SetPixelFormat asked for; the SDL window is made with it.
struct PlatformPixelFormat {
    int colourBits = 32;
    int depthBits = 16;
    int stencilBits = 0;
    bool doubleBuffer = true;
    bool operator==(const PlatformPixelFormat& o) const {
        return colourBits == o.colourBits && depthBits == o.depthBits && stencilBits == o.stencilBits &&
               doubleBuffer == o.doubleBuffer;
    }
};

struct PlatformDC {
    PlatformWindow* window = nullptr;
    int pixelFormat = 0;
};

struct PlatformWindow {
    SDL_Window* sdl = nullptr;
    Uint32 sdlId = 0;
    Uint32 sdlFlags = 0;
    WNDPROC proc = nullptr;
    std::string className;
    std::string caption;
    int x = 0, y = 0, width = 0, height = 0;
    DWORD style = 0;
    bool minimised = false;
    PlatformPixelFormat format;
    PlatformDC dc;
};

struct PlatformGLContext {
    SDL_GLContext sdl = nullptr;
    PlatformWindow* window = nullptr;
};

namespace platform {

// SDL's video system, started on first use; false when there is no display.
bool ensureVideo();
// Events alone, for pushed input without a display.
bool ensureEvents();

bool isWindow(HWND window);
PlatformWindow* windowFromSdlId(Uint32 id);
// The window that receives input and the cursor's own moves; null when none.
PlatformWindow* focusWindow();
void setFocusWindow(PlatformWindow* window);
// Recreates the SDL window of a hidden window with a new pixel format (X11
// fixes a window's visual when it is made).
bool remakeWindow(PlatformWindow* window, const PlatformPixelFormat& format);
void setGLAttributes(const PlatformPixelFormat& format);
// A GL context loses its window when the window goes.
void forgetContextsOf(PlatformWindow* window);

void postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void dropMessagesOf(HWND window);

void moveVirtualCursor(int dx, int dy);
POINT virtualCursor();
// Hides or shows the system cursor (and relative mouse mode) from the counter.
void applyCursorMode();

// What a box closed with Escape answers: no to a question, else OK.
int escapeAnswer(UINT type);
// "[caption] text", for a box nobody can see.
void writeBoxToStderr(const char* text, const char* caption);

} // namespace platform
