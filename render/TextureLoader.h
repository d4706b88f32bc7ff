// Makes textures from files under a directory prefix. Registers itself; the
// registry owns it. A loaded texture is handed to the caller (the manager).
#pragma once

#include <string>

class Texture;

class TextureLoader {
public:
    virtual ~TextureLoader() = default;
    virtual Texture* loadTexture(std::string name) = 0;
    virtual void setPath(std::string path) = 0;
};
