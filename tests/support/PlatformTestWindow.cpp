/*
 * Registers a window class and opens one window of it; the destructor goes in reverse, since Win32
 * won't unregister a class that still has a window.
 */
#include "PlatformTestWindow.h"

PlatformTestWindow::PlatformTestWindow(const char* className, WNDPROC proc, DWORD style, int width,
                                       int height)
    : name(className) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = proc ? proc : DefWindowProcA;
    wc.lpszClassName = name.c_str();
    // If registration fails, no window is tried and get() stays null.
    if (RegisterClassA(&wc))
        window = CreateWindowExA(0, name.c_str(), name.c_str(), style, 0, 0, width, height, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
}

PlatformTestWindow::~PlatformTestWindow() {
    if (window)
        DestroyWindow(window);
    UnregisterClassA(name.c_str(), GetModuleHandleA(nullptr));
}
