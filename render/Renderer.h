// The abstract renderer every drawing part reaches through the registry. It
// owns the window and its GL context, holds the window size the projections
// use and the render-state toggles of the debug keys. renderMode chooses how
// the terrain draws: 0 immediate, 1 vertex arrays, 2 vertex buffer objects.
#pragma once

#include <string>

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual bool createWindow(bool fullscreen, unsigned width, unsigned height, unsigned bits,
                              std::string title) = 0;
    virtual bool killWindow() = 0;
    virtual bool toggleFullscreen() = 0;
    virtual bool beginFrame() = 0;
    virtual bool swapBuffers() = 0;
    virtual void resize(int width, int height) = 0;
    virtual float getWidth() = 0;
    virtual float getHeight() = 0;
    virtual bool toggleMipmapping() = 0;
    virtual bool toggleLinearFiltering() = 0;
    virtual bool toggleBlending() = 0;
    virtual void applyTextureFilter() = 0;
    virtual int cycleRenderMode() = 0;

    int renderMode = 0;
};
