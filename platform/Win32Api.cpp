// Minimal first cut of the window-system layer; the SDL2 implementation
// replaces it.
#include "platform/PlatformControl.h"
#include "platform/Win32Api.h"

#include <chrono>

namespace {
TickSource g_tickSource = nullptr;
// Null until a backend is set; the sound calls then answer with their failure values: 0, null, or
// -1 for a play.
const FmodBackend* g_fmod = nullptr;
} // namespace

void platformSetTickSource(TickSource source) { g_tickSource = source; }
void platformSetFmodBackend(const FmodBackend* backend) { g_fmod = backend; }

signed char FSOUND_Init(int rate, int channels, unsigned int flags) {
    return g_fmod ? g_fmod->init(rate, channels, flags) : 0;
}
void FSOUND_Close() {
    if (g_fmod)
        g_fmod->close();
}
FSOUND_STREAM* FSOUND_Stream_Open(const char* name, unsigned int mode, int offset, int length) {
    return g_fmod ? g_fmod->streamOpen(name, mode, offset, length) : nullptr;
}
signed char FSOUND_Stream_SetMode(FSOUND_STREAM* s, unsigned int mode) {
    return g_fmod ? g_fmod->streamSetMode(s, mode) : 0;
}
int FSOUND_Stream_Play(int channel, FSOUND_STREAM* s) { return g_fmod ? g_fmod->streamPlay(channel, s) : -1; }
signed char FSOUND_Stream_Stop(FSOUND_STREAM* s) { return g_fmod ? g_fmod->streamStop(s) : 0; }
signed char FSOUND_Stream_Close(FSOUND_STREAM* s) { return g_fmod ? g_fmod->streamClose(s) : 0; }

// Nothing is shown: a box with the MB_YESNO bit is answered IDNO, others IDOK.
int MessageBoxA(HWND, LPCSTR, LPCSTR, UINT type) { return (type & MB_YESNO) ? IDNO : IDOK; }

DWORD GetTickCount() {
    if (g_tickSource)
        return g_tickSource();
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the count wraps about every 49.7 days; compare times by
    // unsigned subtraction.
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace {
unsigned int g_randState = 1;
}

void crtSrand(unsigned int seed) { g_randState = seed; }

// A linear congruential step modulo 2^32; bits 16 to 30 form the result, so it stays within 0 to
// 32767. From state 1 the new state is 2745024, and 2745024 >> 16 gives 41.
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

// Returns the counter after the change: a first ShowCursor(FALSE) gives -1.
int ShowCursor(BOOL show) { return g_cursorCounter += show ? 1 : -1; }

PROC wglGetProcAddress(LPCSTR) { return nullptr; }
