// Message boxes: a real SDL box for the person at the screen, scripted or
// immediate answers in tests so that nothing ever waits.
#include "platform/PlatformInternal.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

namespace {

std::deque<int> g_script;
std::vector<PlatformMessageBox> g_shown;

bool personAtScreen() {
    if (platform::isTestRun())
        return false;
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

int immediateAnswer(UINT type) {
    return (type & MB_YESNO) == MB_YESNO ? IDNO : IDOK;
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
    bool question = (type & MB_YESNO) == MB_YESNO;
    SDL_MessageBoxData box = {};
    box.flags = iconFlags(type);
    box.title = caption;
    box.message = text;
    box.numbuttons = question ? 2 : 1;
    box.buttons = question ? yesNo : ok;
    int answer = 0;
    if (SDL_ShowMessageBox(&box, &answer) != 0 || answer <= 0)
        return immediateAnswer(type);
    return answer;
}

} // namespace

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    const char* body = text ? text : "";
    const char* title = caption ? caption : "";
    int answer;
    if (!g_script.empty()) {
        answer = g_script.front();
        g_script.pop_front();
    } else if (personAtScreen()) {
        answer = showSdlBox(body, title, type);
    } else {
        answer = immediateAnswer(type);
        std::fprintf(stderr, "[%s] %s\n", title, body);
    }
    g_shown.push_back({body, title, type, answer});
    return answer;
}

void platformScriptMessageBoxAnswer(int answer) {
    g_script.push_back(answer);
}
const std::vector<PlatformMessageBox>& platformMessageBoxes() {
    return g_shown;
}

void platformClearMessageBoxes() {
    g_script.clear();
    g_shown.clear();
}
