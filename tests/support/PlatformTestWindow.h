// A window class of its own and one window of it, made straight through the
// window-system layer (no renderer, no GL context) and gone with the object.
// The window stays unmapped unless shown, so the X server sends it nothing.
#pragma once

#include "platform/Win32Api.h"

#include <string>

class PlatformTestWindow {
public:
    // A null procedure means the default one.
    PlatformTestWindow(const char* className, WNDPROC proc = nullptr, DWORD style = WS_OVERLAPPEDWINDOW,
                       int width = 64, int height = 48);
    ~PlatformTestWindow();
    PlatformTestWindow(const PlatformTestWindow&) = delete;
    PlatformTestWindow& operator=(const PlatformTestWindow&) = delete;

    // Null when there is no display.
    HWND get() const { return window; }
    // For a test that destroyed the window itself.
    void forget() { window = nullptr; }

private:
    std::string name;
    HWND window = nullptr;
};
