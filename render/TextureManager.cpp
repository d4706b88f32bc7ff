#include "render/TextureManager.h"

#include "core/DebugLog.h"
#include "core/ModuleManager.h"
#include "render/Texture.h"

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
    textures.clear();
    return true;
}
