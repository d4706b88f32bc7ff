// What every text-drawing test stands on: a registry with a GL window of the
// game's 1024 x 768 (so fonts scale by 1 and pixels match window fractions),
// a stub texture loader that knows the given names (none: the test brings its
// own loader) and a texture manager. The window closes before the registry is
// deleted, as at the game's shutdown.
#pragma once

#include "support/GLTestContext.h"
#include "support/StubTextures.h"

#include <initializer_list>
#include <memory>

class TextScene {
public:
    explicit TextScene(std::initializer_list<const char*> textures = {"font"});
    ~TextScene();
    TextScene(const TextScene&) = delete;
    TextScene& operator=(const TextScene&) = delete;

    bool ok() const { return context->ok(); }
    GLTestContext& gl() { return *context; }
    // Null when no names were given. The registry owns it.
    StubTextureLoader* loader() const { return stubLoader; }
    // The stub behind a provided name, loaded through the cache.
    StubTexture* stub(const char* name) const;

private:
    std::unique_ptr<GLTestContext> context;
    StubTextureLoader* stubLoader = nullptr;
};
