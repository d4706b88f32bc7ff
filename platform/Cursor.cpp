// The virtual cursor: SDL's relative motion moves it, so pinning it to a
// screen point turns the view without limit, full screen and windowed alike.
#include "platform/PlatformInternal.h"

namespace {
POINT g_cursor = {0, 0};
// Windows starts the display counter at 0 with a mouse present; below 0 hides.
int g_displayCount = 0;
} // namespace

namespace platform {

void moveVirtualCursor(int dx, int dy) {
    g_cursor.x += dx;
    g_cursor.y += dy;
}

POINT virtualCursor() {
    return g_cursor;
}

void applyCursorMode() {
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    bool hidden = g_displayCount < 0;
    SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE);
    // Relative mode grabs the pointer, which keeps it in the window.
    if (GRAB_POINTER)
        SDL_SetRelativeMouseMode(hidden && focusWindow() ? SDL_TRUE : SDL_FALSE);
}

} // namespace platform

BOOL GetCursorPos(POINT* point) {
    if (!point)
        return FALSE;
    *point = g_cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    g_cursor.x = x;
    g_cursor.y = y;
    // Placing the cursor makes one more move message, as on Windows.
    if (PlatformWindow* w = platform::focusWindow())
        platform::postMessage(w, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    return TRUE;
}

int ShowCursor(BOOL show) {
    g_displayCount += show ? 1 : -1;
    platform::applyCursorMode();
    return g_displayCount;
}

int platformCursorDisplayCount() {
    return g_displayCount;
}
