// A texture file as a level or model names it: the cache asks the TGA loader,
// which reads, checks and uploads it with its mipmaps.
#include "fuzz/FuzzHarness.h"

#include "core/ModuleManager.h"
#include "render/Texture.h"
#include "render/TextureManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzHarness& harness = FuzzHarness::get();
    harness.write("textures/fuzz.tga", data, size);
    TextureManager* textures = g_moduleManager->getTextureManager();
    if (Texture* texture = textures->getTexture("fuzz"))
        texture->bind();
    textures->releaseAll();
    return 0;
}
