// The OpenGL renderer: a window with a GL context through the window-system
// layer, full screen with a windowed fallback the player may accept. It owns
// the window, device context and GL context from a successful createWindow to
// the next killWindow; the destructor releases nothing, so killWindow runs first.
#pragma once

#include "platform/Win32Api.h"
#include "render/Renderer.h"

#include <cstdint>
#include <string>

class GLRenderer : public Renderer {
public:
    GLRenderer(WNDPROC wndProc, HINSTANCE instance);
    ~GLRenderer() override;

    bool createWindow(bool fullscreen, unsigned width, unsigned height, unsigned bits,
                      std::string title) override;
    bool killWindow() override;
    bool toggleFullscreen() override;
    bool beginFrame() override;
    bool swapBuffers() override;
    void resize(int width, int height) override;
    float getWidth() override { return static_cast<float>(width); }
    float getHeight() override { return static_cast<float>(height); }
    bool toggleMipmapping() override;
    bool toggleLinearFiltering() override;
    bool toggleBlending() override;
    void applyTextureFilter() override;
    int cycleRenderMode() override;

    bool isVSyncOn();
    bool setVSync(bool on);
    bool isFullscreen() const { return fullscreen; }
    bool hasContext() const { return hRC != nullptr; }
    HWND getWindow() const { return hWnd; }
    bool isMipmapping() const { return mipmapping; }
    bool isLinearFiltering() const { return linearFiltering; }
    bool isBlending() const { return blending; }

private:
    bool enterFullscreenMode();
    bool createContext();
    bool failCreate(const char* message);
    void initSwapControl();
    bool swapControlUsable() const;
    void setInitialGLState();

    typedef BOOL (*SwapIntervalProc)(int);
    typedef int (*GetSwapIntervalProc)();

    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bits = 0;
    bool mipmapping = true;
    bool linearFiltering = true;
    bool blending = true;
    std::string title;
    WNDPROC wndProc;
    HGLRC hRC = nullptr;
    HINSTANCE hInstance;
    HWND hWnd = nullptr;
    HDC hDC = nullptr;
    bool fullscreen = false;
    SwapIntervalProc swapIntervalProc = nullptr;
    GetSwapIntervalProc getSwapIntervalProc = nullptr;
};
