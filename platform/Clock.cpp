// The tick count and the C runtime's random generator the game was written for.
#include "platform/PlatformControl.h"
#include "platform/Win32Api.h"

#include <chrono>

namespace {
TickSource g_tickSource = nullptr;
// Seed 1 until crtSrand, as the runtime starts.
unsigned int g_randState = 1;
} // namespace

void platformSetTickSource(TickSource source) {
    g_tickSource = source;
}

DWORD GetTickCount() {
    if (g_tickSource)
        return g_tickSource();
    // The monotonic clock counts from boot, not from our start, so the seed the
    // game takes from it differs from run to run; the cast keeps the 32-bit wrap.
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void crtSrand(unsigned int seed) {
    g_randState = seed;
}

// The runtime's linear congruential generator with its 15-bit result: the drop
// points divide by 32767.0, so glibc's 31-bit rand would throw them far off.
int crtRand() {
    g_randState = g_randState * 214013u + 2531011u;
    return static_cast<int>((g_randState >> 16) & 0x7fff);
}
