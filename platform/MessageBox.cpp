// Message boxes: SDL's own box for the person at the screen. A box SDL cannot
// show (no display, or none of its ways to draw one works there) goes to
// stderr and takes the answer that lets the player go on, so the game never
// ends without a word over a question nobody saw. Test programs answer every
// box in their back-end instead and never reach SDL.
#include "platform/PlatformInternal.h"

#include <cstdio>

namespace {

bool isQuestion(UINT type) {
    return (type & MB_YESNO) == MB_YESNO;
}

// The one question the game asks offers a window instead of ending: yes.
int unshownBoxAnswer(const char* text, const char* caption, UINT type) {
    platform::writeBoxToStderr(text, caption);
    return isQuestion(type) ? IDYES : IDOK;
}

Uint32 iconFlags(UINT type) {
    switch (type & 0xF0) {
    case MB_ICONSTOP:
        return SDL_MESSAGEBOX_ERROR;
    case MB_ICONEXCLAMATION:
        return SDL_MESSAGEBOX_WARNING;
    default:
        return SDL_MESSAGEBOX_INFORMATION;
    }
}

int showSdlBox(const char* text, const char* caption, UINT type) {
    const SDL_MessageBoxButtonData yesNo[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"},
    };
    const SDL_MessageBoxButtonData ok[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"},
    };
    bool question = isQuestion(type);
    SDL_MessageBoxData box = {};
    box.flags = iconFlags(type);
    box.title = caption;
    box.message = text;
    box.numbuttons = question ? 2 : 1;
    box.buttons = question ? yesNo : ok;
    int answer = 0;
    if (SDL_ShowMessageBox(&box, &answer) != 0)
        return unshownBoxAnswer(text, caption, type);
    // Closed without a button: taken as the Escape key's answer.
    return answer > 0 ? answer : platform::escapeAnswer(type);
}

} // namespace

namespace platform {

int escapeAnswer(UINT type) {
    return isQuestion(type) ? IDNO : IDOK;
}

void writeBoxToStderr(const char* text, const char* caption) {
    std::fprintf(stderr, "[%s] %s\n", caption, text);
}

} // namespace platform

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    const char* body = text ? text : "";
    const char* title = caption ? caption : "";
    int answer;
    if (platform::answerBoxInTest(body, title, type, &answer))
        return answer;
    return showSdlBox(body, title, type);
}
