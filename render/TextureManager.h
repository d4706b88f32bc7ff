// The texture cache by name (case-sensitive). It owns every texture; callers
// keep borrowed pointers for the rest of the run. A name that failed to load is
// tried again on every request. Registers itself; the registry owns it.
#pragma once

#include <map>
#include <string>

class Texture;

class TextureManager {
public:
    TextureManager();
    ~TextureManager();
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    Texture* getTexture(std::string name);
    bool releaseAll();

private:
    std::map<std::string, Texture*> textures;
};
