// The test back-end of the window-system layer: one-shot faults for the
// renderer's error paths, the swap-interval calls counted and, on a driver
// without swap control (Xvfb's), the interval kept here, and message boxes
// that answer from a script or at once and never wait. Only the test, benchmark
// and fuzz programs get it (library kv_platform_test, built with
// KV_TEST_BACKEND); in the game's build every hook is an inline no-op, so the
// program that ships carries none of it and reads no switch.
#pragma once

#include "platform/PlatformControl.h"
#include "platform/Win32Api.h"

namespace platform {

#ifdef KV_TEST_BACKEND
bool consumeFault(PlatformFault fault);
void countSwapIntervalCall(bool withContext);
// True, with the interval kept by the layer, while swap control is emulated.
bool emulatedSwapInterval(int* interval);
bool setEmulatedSwapInterval(int interval);
// Answers every box of a test run (and records it) without showing it.
bool answerBoxInTest(const char* text, const char* caption, UINT type, int* answer);
// Test programs share one X server and would wait on each other's pointer
// grabs; the virtual cursor does not need one.
constexpr bool GRAB_POINTER = false;
#else
inline bool consumeFault(PlatformFault) {
    return false;
}
inline void countSwapIntervalCall(bool) {}
inline bool emulatedSwapInterval(int*) {
    return false;
}
inline bool setEmulatedSwapInterval(int) {
    return false;
}
inline bool answerBoxInTest(const char*, const char*, UINT, int*) {
    return false;
}
constexpr bool GRAB_POINTER = true;
#endif

} // namespace platform
