/*
 * Builds the registry, window, optional stub loader and texture manager in that order, since the
 * later ones rely on the registry.
 */
#include "support/TextScene.h"

#include "core/ModuleManager.h"
#include "render/TextureManager.h"

TextScene::TextScene(std::initializer_list<const char*> textures) {
    g_moduleManager = new ModuleManager();
    context = std::make_unique<GLTestContext>(1024, 768);
    if (textures.size() > 0) {
        stubLoader = new StubTextureLoader();
        for (const char* name : textures)
            stubLoader->provide(name);
    }
    new TextureManager();
}

TextScene::~TextScene() {
    context.reset();
    delete g_moduleManager;
    g_moduleManager = nullptr;
}

StubTexture* TextScene::stub(const char* name) const {
    // The cast is unchecked, so the name must be one that the stub loader provides.
    return static_cast<StubTexture*>(g_moduleManager->getTextureManager()->getTexture(name));
}
