#include "render/GLTexture.h"

#include "core/DebugLog.h"
#include "core/ModuleManager.h"
#include "render/Renderer.h"

GLTexture::GLTexture(std::string textureName) {
    setName(std::move(textureName));
    debugLog("GLTexture %s \n", name.c_str());
}

GLTexture::~GLTexture() {
    debugLog("GLTexture destruct %s \n", name.c_str());
    // At shutdown the context is already gone; GL then ignores the call.
    if (id != 0)
        glDeleteTextures(1, &id);
}

bool GLTexture::bind() {
    glBindTexture(GL_TEXTURE_2D, id);
    if (Renderer* renderer = g_moduleManager ? g_moduleManager->getRenderer() : nullptr)
        renderer->applyTextureFilter();
    return true;
}
