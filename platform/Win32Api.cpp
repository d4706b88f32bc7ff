// Minimal first cut of the window-system layer; the SDL2 implementation
// replaces it.
#include "platform/Win32Api.h"

#include <chrono>

int MessageBoxA(HWND, LPCSTR, LPCSTR, UINT type) { return (type & MB_YESNO) ? IDNO : IDOK; }

DWORD GetTickCount() {
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace {
unsigned int g_randState = 1;
}

void crtSrand(unsigned int seed) { g_randState = seed; }

int crtRand() {
    g_randState = g_randState * 214013u + 2531011u;
    return static_cast<int>((g_randState >> 16) & 0x7fff);
}

namespace {
POINT g_cursor = {0, 0};
int g_cursorCounter = 0;
} // namespace

BOOL GetCursorPos(POINT* point) {
    *point = g_cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    g_cursor.x = x;
    g_cursor.y = y;
    return TRUE;
}

int ShowCursor(BOOL show) { return g_cursorCounter += show ? 1 : -1; }

PROC wglGetProcAddress(LPCSTR) { return nullptr; }
