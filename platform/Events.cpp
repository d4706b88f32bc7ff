// SDL events turned into window messages with Windows virtual-key codes, and
// the pushes that let tests feed real SDL events in.
#include "platform/PlatformInternal.h"

namespace {

// Pairs a key position with the code the window procedure receives. Only keys that virtualKey
// cannot work out by arithmetic need a row.
struct KeyCode {
    SDL_Scancode scancode;
    int vk;
};

// Left and right Shift, Ctrl and Alt share one code, as do the two Enter keys, so the side is lost
// here. Keypad digits count up from VK_NUMPAD0.
const KeyCode NAMED_KEYS[] = {
    {SDL_SCANCODE_SPACE, VK_SPACE},      {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},  {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_TAB, VK_TAB},          {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_LEFT, VK_LEFT},        {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},      {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},     {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},    {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LALT, VK_MENU},        {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0},     {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1},
    {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2}, {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3},
    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4}, {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6}, {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7},
    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8}, {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9},
};

// Letters follow the layout, as Windows names them by their label; digits
// follow the key position, so the weapon keys sit on the top row everywhere.
int virtualKey(const SDL_Keysym& key) {
    // SDL's letter keycodes run without gaps, so the offset carries over: SDLK_c is 2 past SDLK_a
    // and gives 'C'.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z)
        return 'A' + (key.sym - SDLK_a);
    // SDL orders the digit scancodes 1 to 9 and then 0, the reverse of ASCII at that end, so 0
    // needs its own test below. Scancode 4 is 3 past scancode 1 and gives '4'.
    if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9)
        return '1' + (key.scancode - SDL_SCANCODE_1);
    if (key.scancode == SDL_SCANCODE_0)
        return '0';
    if (key.scancode >= SDL_SCANCODE_F1 && key.scancode <= SDL_SCANCODE_F12)
        return VK_F1 + (key.scancode - SDL_SCANCODE_F1);
    for (const KeyCode& k : NAMED_KEYS)
        if (k.scancode == key.scancode)
            return k.vk;
    // Reached by a letter position whose layout yields no Latin letter, such as a Cyrillic one.
    // The position then names the key, so letter keys still work there.
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
        return 'A' + (key.scancode - SDL_SCANCODE_A);
    // Zero means the key has no code, and translateKey drops the event.
    return 0;
}

// An id that matches no window falls back to the focus window, so the result is null only when
// that is missing too.
HWND targetOf(Uint32 windowId) {
    PlatformWindow* w = platform::windowFromSdlId(windowId);
    return w ? w : platform::focusWindow();
}

// Packs the virtual cursor, not the event's own coordinates, so mouse messages agree with
// GetCursorPos. MAKELPARAM keeps 16 bits of each: x in the low half, y in the high half.
LPARAM cursorLParam() {
    POINT p = platform::virtualCursor();
    return MAKELPARAM(p.x, p.y);
}

void translateKey(const SDL_KeyboardEvent& e) {
    int vk = virtualKey(e.keysym);
    if (vk == 0)
        return;
    bool down = e.type == SDL_KEYDOWN;
    bool alt = (e.keysym.mod & KMOD_ALT) != 0;
    // Alt combinations, Alt itself and F10 are system keys on Windows.
    bool system = alt || vk == VK_MENU || vk == VK_F10;
    // The modifiers are those at the time of this event. If Alt is let go before the other key,
    // that key goes down as WM_SYSKEYDOWN but comes up as WM_KEYUP.
    UINT message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    // The layout is that of Windows: repeat count 1 in the low word, bit 29 for Alt held, bit 30
    // for a key that was already down, bit 31 for a release. Releasing a key without Alt sets bits
    // 0, 30 and 31, which is 0xC0000001 in the low 32 bits.
    LPARAM lParam = 1;
    if (alt)
        lParam |= LPARAM(1) << 29;
    if (!down || e.repeat)
        lParam |= LPARAM(1) << 30;
    if (!down)
        lParam |= LPARAM(1u) << 31;
    platform::postMessage(targetOf(e.windowID), message, static_cast<WPARAM>(vk), lParam);
}

void translateButton(const SDL_MouseButtonEvent& e) {
    bool down = e.type == SDL_MOUSEBUTTONDOWN;
    UINT message;
    if (e.button == SDL_BUTTON_LEFT)
        message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    else if (e.button == SDL_BUTTON_RIGHT)
        message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    else
        return;
    platform::postMessage(targetOf(e.windowID), message, 0, cursorLParam());
}

// The high word reports the minimised state, so a caller that changes w->minimised must do it
// before calling.
void postActivate(PlatformWindow* w, bool active) {
    platform::postMessage(w, WM_ACTIVATE, MAKEWPARAM(active ? WA_ACTIVE : WA_INACTIVE, w->minimised ? 1 : 0),
                          0);
}

void translateWindow(const SDL_WindowEvent& e) {
    // There is no fallback to the focus window here: a close or resize for an unknown window must
    // not reach another one.
    PlatformWindow* w = platform::windowFromSdlId(e.windowID);
    if (!w)
        return;
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        platform::postMessage(w, WM_CLOSE, 0, 0);
        break;
    // SDL sends this for every change of size, whether the user or the program made it; data1 is
    // the width and data2 the height.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        platform::postMessage(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(e.data1, e.data2));
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        w->minimised = true;
        postActivate(w, false);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        // Leaving the maximised state also arrives as a restore. Only a window that was minimised
        // is activated again; otherwise nothing is posted.
        if (w->minimised) {
            w->minimised = false;
            postActivate(w, true);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        postActivate(w, true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        postActivate(w, false);
        break;
    default:
        break;
    }
}

Uint32 focusSdlId() {
    PlatformWindow* w = platform::focusWindow();
    return w ? w->sdlId : 0;
}

// SDL copies the event into its queue, so callers can pass a local. A result other than 1 means
// the event was filtered out or failed.
bool push(SDL_Event& event) {
    return platform::ensureEvents() && SDL_PushEvent(&event) == 1;
}

} // namespace

namespace platform {

void translateEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        translateKey(event.key);
        break;
    case SDL_MOUSEMOTION:
        // The cursor moves first, because both the lParam and the point that postMessage stamps on
        // the message are read from it.
        moveVirtualCursor(event.motion.xrel, event.motion.yrel);
        postMessage(targetOf(event.motion.windowID), WM_MOUSEMOVE,
                    (event.motion.state & SDL_BUTTON_LMASK) ? MK_LBUTTON : 0, cursorLParam());
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        translateButton(event.button);
        break;
    case SDL_WINDOWEVENT:
        translateWindow(event.window);
        break;
    case SDL_QUIT:
        // An interrupt closes the game the way its window's close box does.
        if (focusWindow())
            postMessage(focusWindow(), WM_CLOSE, 0, 0);
        else
            PostQuitMessage(0);
        break;
    default:
        break;
    }
}

} // namespace platform

bool platformPushKey(const char* keyName, bool down, bool alt, bool repeat) {
    SDL_Scancode scancode = keyName ? SDL_GetScancodeFromName(keyName) : SDL_SCANCODE_UNKNOWN;
    if (scancode == SDL_SCANCODE_UNKNOWN)
        return false;
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = focusSdlId();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    // Takes the keycode from the current layout, so a pushed key goes through virtualKey just as a
    // typed one does.
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    // Only the modifier bit is set; no press of the Alt key itself is queued.
    event.key.keysym.mod = alt ? KMOD_LALT : KMOD_NONE;
    return push(event);
}

void platformPushMouseMotion(int dx, int dy) {
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = focusSdlId();
    // Only the relative motion is filled in, since translateEvent reads no absolute position. The
    // button state stays 0, so the message never carries MK_LBUTTON.
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    push(event);
}

void platformPushMouseButton(bool left, bool down) {
    SDL_Event event = {};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = focusSdlId();
    event.button.button = left ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    push(event);
}

void platformPushWindowEvent(PlatformWindowEvent which, int width, int height) {
    // Indexed by PlatformWindowEvent, so the order must match that enum: Close, Minimise, Restore,
    // Resize, FocusGained, FocusLost.
    static const SDL_WindowEventID IDS[] = {SDL_WINDOWEVENT_CLOSE,        SDL_WINDOWEVENT_MINIMIZED,
                                            SDL_WINDOWEVENT_RESTORED,     SDL_WINDOWEVENT_SIZE_CHANGED,
                                            SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST};
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = focusSdlId();
    event.window.event = IDS[static_cast<int>(which)];
    event.window.data1 = width;
    event.window.data2 = height;
    push(event);
}

void platformPushQuitRequest() {
    SDL_Event event = {};
    event.type = SDL_QUIT;
    push(event);
}
