// Controls of the window-system and sound layer for tests and tools: a
// replaceable clock and sound backend, input pushed in as real SDL events, and
// read-outs of the state the layer keeps (cursor counter, display mode,
// windows). The game never calls them. Scripted message boxes, one-shot
// faults and the swap-interval emulation and counts exist only in the test
// back-end (kv_platform_test) that the test, benchmark and fuzz programs link.
#pragma once

#include "platform/Fmod.h"
#include "platform/Win32Api.h"

#include <string>
#include <vector>

// Replaces the source of GetTickCount; null restores the monotonic clock.
typedef DWORD (*TickSource)();
void platformSetTickSource(TickSource source);

// Replaces the sound library behind the FSOUND_ calls; null restores the real
// one (SDL_mixer).
struct FmodBackend {
    signed char (*init)(int mixRate, int maxSoftwareChannels, unsigned int flags);
    void (*close)();
    FSOUND_STREAM* (*streamOpen)(const char* name, unsigned int mode, int offset, int length);
    signed char (*streamSetMode)(FSOUND_STREAM* stream, unsigned int mode);
    int (*streamPlay)(int channel, FSOUND_STREAM* stream);
    signed char (*streamStop)(FSOUND_STREAM* stream);
    signed char (*streamClose)(FSOUND_STREAM* stream);
};
void platformSetFmodBackend(const FmodBackend* backend);
// The real library's output as opened (false while it is closed), and whether
// a stream of it is sounding now.
bool platformSoundOutput(int* mixRate, int* channels);
bool platformStreamPlaying(FSOUND_STREAM* stream);

// Message boxes of the test back-end, which never shows one. Scripted answers
// (IDYES, IDNO, IDOK, ...) are used one per box in order; without a script a
// box answers at once, IDNO to a yes/no question and IDOK otherwise, and
// writes itself to stderr.
struct PlatformMessageBox {
    std::string text;
    std::string caption;
    UINT type;
    int answer;
};
void platformScriptMessageBoxAnswer(int answer);
// Every box since the last clear, in the order shown.
const std::vector<PlatformMessageBox>& platformMessageBoxes();
// Forgets the shown boxes and any answers still scripted.
void platformClearMessageBoxes();

// Input pushed into SDL's event queue; PeekMessageA translates it like real
// input. Keys are named as SDL names them ("A", "1", "Space", "Return",
// "Keypad Enter", "Escape", "F10", "Left Alt"); false for an unknown name.
bool platformPushKey(const char* keyName, bool down, bool alt = false, bool repeat = false);
void platformPushMouseMotion(int dx, int dy);
void platformPushMouseButton(bool left, bool down);
enum class PlatformWindowEvent { Close, Minimise, Restore, Resize, FocusGained, FocusLost };
void platformPushWindowEvent(PlatformWindowEvent event, int width = 0, int height = 0);
// SDL's quit request, as an interrupt from the terminal sends it.
void platformPushQuitRequest();

// Test back-end: makes the next call of one kind fail once, for the
// renderer's error paths.
enum class PlatformFault {
    RegisterClass,
    UnregisterClass,
    CreateWindow,
    DestroyWindow,
    DisplayMode,
    GetDC,
    ReleaseDC,
    ChoosePixelFormat,
    SetPixelFormat,
    CreateContext,
    MakeCurrent,
    DeleteContext,
};
void platformFailNext(PlatformFault fault);
void platformClearFaults();

// What the layer holds now.
int platformCursorDisplayCount();
bool platformDisplayModeChanged();
HWND platformFocusWindow();
struct PlatformWindowInfo {
    std::string caption;
    int width;
    int height;
    bool fullscreen;
    bool visible;
    bool resizable;
};
bool platformWindowInfo(HWND window, PlatformWindowInfo* info);
bool platformIsClassRegistered(const char* className);
// Test back-end: lets the swap-interval entry points work on a driver without
// swap control (Xvfb's), keeping the interval in the layer, starting at the
// given one.
void platformEmulateSwapControl(bool on, int interval = 1);
// Calls of the swap-interval entry points, and how many of them came while no
// GL context was current.
int platformSwapIntervalCalls();
int platformSwapIntervalCallsWithoutContext();
