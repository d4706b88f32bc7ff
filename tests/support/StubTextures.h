// Stand-ins for the texture loader and its textures, for tests that draw
// without image files: the loader answers only the names it was given and
// registers itself like the real one (the registry owns it). A stub texture
// counts its binds and binds the GL texture it was handed, if any.
#pragma once

#include "render/Texture.h"
#include "render/TextureLoader.h"

#include <GL/gl.h>
#include <map>
#include <string>

class StubTexture : public Texture {
public:
    explicit StubTexture(GLuint glName = 0) : glName(glName) {}
    bool bind() override;

    int bindCount = 0;
    GLuint glName;
};

class StubTextureLoader : public TextureLoader {
public:
    StubTextureLoader();
    // The next loadTexture(name) makes a stub bound to glName (0: binds nothing).
    void provide(const std::string& name, GLuint glName = 0) { available[name] = glName; }
    Texture* loadTexture(std::string name) override;
    void setPath(std::string value) override { path = std::move(value); }

    std::map<std::string, int> loads;
    std::string path;

private:
    std::map<std::string, GLuint> available;
};
