/*
 * Counts binds and load requests for drawing tests; g_moduleManager must exist before a loader is
 * built.
 */
#include "support/StubTextures.h"

#include "core/ModuleManager.h"

bool StubTexture::bind() {
    ++bindCount;
    if (glName)
        glBindTexture(GL_TEXTURE_2D, glName);
    return true;
}

StubTextureLoader::StubTextureLoader() {
    g_moduleManager->setTextureLoader(this);
}

Texture* StubTextureLoader::loadTexture(std::string name) {
    // Counted before the lookup, so names never provided show up too.
    ++loads[name];
    auto found = available.find(name);
    if (found == available.end())
        return nullptr;
    StubTexture* texture = new StubTexture(found->second);
    texture->setName(name);
    return texture;
}
