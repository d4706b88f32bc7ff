// Starting SDL on demand, the test-run switch and the one-shot faults.
#include "platform/PlatformInternal.h"

#include <cstdlib>
#include <set>

namespace {
std::multiset<PlatformFault> g_faults;
} // namespace

void platformFailNext(PlatformFault fault) {
    g_faults.insert(fault);
}
void platformClearFaults() {
    g_faults.clear();
}

namespace platform {

bool consumeFault(PlatformFault fault) {
    auto it = g_faults.find(fault);
    if (it == g_faults.end())
        return false;
    g_faults.erase(it);
    return true;
}

bool isTestRun() {
    return std::getenv("KV_TEST") != nullptr;
}

bool ensureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    // Closing the window is the game's business (WM_CLOSE); SDL's own quit
    // event is kept for interrupts only.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

bool ensureEvents() {
    if (SDL_WasInit(SDL_INIT_EVENTS))
        return true;
    return SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
}

} // namespace platform
