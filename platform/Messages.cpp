// The message queue and pump: posted messages and translated SDL events are
// taken in order without waiting and handed to the window's procedure.
#include "platform/PlatformInternal.h"

#include <algorithm>
#include <deque>

namespace platform {
// SDL_events translation lives beside the key table.
void translateEvent(const SDL_Event& event);
} // namespace platform

namespace {

std::deque<MSG> g_queue;
bool g_quitPosted = false;
int g_quitCode = 0;

void pumpSdl() {
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        platform::translateEvent(event);
}

bool matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax) {
    if (window && msg.hwnd != window)
        return false;
    return (filterMin == 0 && filterMax == 0) || (msg.message >= filterMin && msg.message <= filterMax);
}

LRESULT send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return platform::isWindow(window) ? window->proc(window, message, wParam, lParam) : 0;
}

} // namespace

namespace platform {

void postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg;
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    msg.pt = virtualCursor();
    g_queue.push_back(msg);
}

void dropMessagesOf(HWND window) {
    g_queue.erase(
        std::remove_if(g_queue.begin(), g_queue.end(), [window](const MSG& m) { return m.hwnd == window; }),
        g_queue.end());
}

} // namespace platform

BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg) {
    if (!msg)
        return FALSE;
    pumpSdl();
    auto it = std::find_if(g_queue.begin(), g_queue.end(),
                           [&](const MSG& m) { return matches(m, window, filterMin, filterMax); });
    if (it != g_queue.end()) {
        *msg = *it;
        if (removeMsg & PM_REMOVE)
            g_queue.erase(it);
        return TRUE;
    }
    // As on Windows, the quit message comes once the queue holds nothing else,
    // and only to a pump that is not filtering for one window.
    MSG quit = {};
    quit.message = WM_QUIT;
    if (g_quitPosted && !window && matches(quit, nullptr, filterMin, filterMax)) {
        quit.wParam = static_cast<WPARAM>(g_quitCode);
        quit.time = GetTickCount();
        quit.pt = platform::virtualCursor();
        *msg = quit;
        if (removeMsg & PM_REMOVE)
            g_quitPosted = false;
        return TRUE;
    }
    return FALSE;
}

// Nothing reads character messages, so none are made.
BOOL TranslateMessage(const MSG* msg) {
    return msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) ? TRUE : FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    return msg ? send(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

// The defaults the game leans on: Alt+F4 asks to close, a close request
// destroys the window unless the procedure handled it.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4)
            send(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE)
            send(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    default:
        return 0;
    }
}

void PostQuitMessage(int exitCode) {
    g_quitPosted = true;
    g_quitCode = exitCode;
}
