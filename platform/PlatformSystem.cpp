// Starting SDL on demand.
#include "platform/PlatformInternal.h"

namespace platform {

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
