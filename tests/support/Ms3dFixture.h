// Test bed for the model and mesh tests: a scratch data folder made the
// working directory (with mesh/ and textures/), a registry of its own with a
// Timer on a hand-set clock and a TextureManager whose loader only records the
// names asked for. Everything is torn down and the old directory restored.
#pragma once

#include "core/Vector3.h"
#include "render/Texture.h"
#include "support/GLTestContext.h"
#include "support/TempDir.h"
#include "tools/Ms3dWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

class ModuleManager;
class MS3DModel;
class Timer;

// A texture that counts its binds; with a GL texture object set it also binds that.
class Ms3dFakeTexture : public Texture {
public:
    explicit Ms3dFakeTexture(const std::string& textureName) { name = textureName; }
    bool bind() override;
    int binds = 0;
    unsigned glName = 0;
};

class Ms3dFixture : public ::testing::Test {
public:
    // Texture names the loader can load, and every name it was asked for.
    static std::set<std::string>& loadableTextures();
    static std::vector<std::string>& requestedTextures();

protected:
    void SetUp() override;
    void TearDown() override;

    // Writes mesh/<name>.ms3d (and mesh/<name>.ani when the writer lists animations).
    void writeModel(const std::string& name, const Ms3dWriter& writer) const;
    void writeMeshFile(const std::string& relative, const std::string& bytes) const;
    // Moves the hand-set clock and ends a frame, so Timer::getLastTicks reads `ticks`.
    void setFrameTicks(unsigned ticks);

    // Where the vertex is drawn: through its joint's final matrix when bound.
    static Vector3 skinned(const MS3DModel& model, int vertex);

    TempDir dir;
    Timer* timer = nullptr;

private:
    std::string previousDirectory;
    ModuleManager* previousRegistry = nullptr;
};

// Adds a current GL context (under Xvfb) with an orthographic view in which a
// window pixel is 0.01 world units, the origin at the window's centre, and no
// face culling, so every triangle drawn can be read back through feedback.
class Ms3dGLFixture : public Ms3dFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    struct Corner {
        Vector3 position; // x and y back in world units; z is 0
        float s, t;
    };
    // The corners of every triangle `draw` sends, in order, without rasterising.
    std::vector<Corner> recordTriangles(void (*draw)(void*), void* subject) const;
    template <typename T> std::vector<Corner> record(T& node) const {
        return recordTriangles([](void* p) { static_cast<T*>(p)->render(); }, &node);
    }

    // A 1 x 1 GL texture of one colour for a fake texture to bind.
    static unsigned solidTexture(unsigned char r, unsigned char g, unsigned char b);
    const GLTestContext& gl() const { return *context; }

private:
    std::unique_ptr<GLTestContext> context;
};

// A model of one triangle, its three vertices unbound, with one textured group.
Ms3dWriter ms3dTriangleModel();
