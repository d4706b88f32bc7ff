/*
 * Hands out textures by name: the map answers repeated requests, and the registry's TextureLoader
 * is asked on a miss. The registry must exist before the constructor runs, which stores itself
 * there.
 */
#include "render/TextureManager.h"

#include "core/DebugLog.h"
#include "core/ModuleManager.h"
#include "render/Texture.h"
#include "render/TextureLoader.h"

TextureManager::TextureManager() {
    g_moduleManager->setTextureManager(this);
    debugLog("TextureManager Konstruktor\n");
}

TextureManager::~TextureManager() {
    releaseAll();
    debugLog("TextureManager Destruktor\n");
}

bool TextureManager::releaseAll() {
    for (auto& entry : textures)
        delete entry.second;
    // Emptying the map after the deletes keeps getTexture from returning a dead pointer and lets
    // the destructor call releaseAll again.
    textures.clear();
    return true;
}

Texture* TextureManager::getTexture(std::string name) {
    auto found = textures.find(name);
    if (found != textures.end())
        return found->second;
    TextureLoader* loader = g_moduleManager->getTextureLoader();
    Texture* texture = loader ? loader->loadTexture(name) : nullptr;
    if (!texture) {
        debugLog(" TextureManager: couldnot get Texture : %s from TextureLoader \n", name.c_str());
        return nullptr;
    }
    debugLog(" TextureManager: storing Texture %s \n", name.c_str());
    textures[name] = texture;
    return texture;
}
