// A window with a current GL 1.x context for tests that draw: a real, windowed
// GLRenderer with its fixed GL state, registered in the registry (created and
// deleted again when there is none; else the renderer slot is put back). One
// at a time, as the renderer's window class is one. Needs a display (xvfb-run).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>

class GLRenderer;
class ModuleManager;

class GLTestContext {
public:
    explicit GLTestContext(unsigned width = 320, unsigned height = 240);
    ~GLTestContext();
    GLTestContext(const GLTestContext&) = delete;
    GLTestContext& operator=(const GLTestContext&) = delete;

    // True when the window and its current context exist.
    bool ok() const;
    GLRenderer* renderer() const { return glRenderer; }
    unsigned width() const { return w; }
    unsigned height() const { return h; }

    // The pixel at (x, y) of the back buffer, origin bottom left, as RGBA
    // bytes. Read before swapBuffers: the back buffer is undefined after it.
    std::array<uint8_t, 4> readPixel(int x, int y) const;

private:
    ModuleManager* ownedRegistry = nullptr;
    class Renderer* previousRenderer = nullptr;
    GLRenderer* glRenderer = nullptr;
    unsigned w;
    unsigned h;
};

// A test fixture with a fresh GLTestContext for each test; fails the test at
// once when there is no display or no context.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    GLTestContext& gl() { return *context; }

private:
    std::unique_ptr<GLTestContext> context;
};
