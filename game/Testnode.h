// A textured cube centred on the node's origin, the body of an object that has
// no model (the grenade's). The texture is named like the node and borrowed
// from the texture manager; it may be missing.
#pragma once

#include "core/SceneNode.h"

#include <string>

class Texture;

class Testnode : public SceneNode {
public:
    Testnode(std::string name, float halfSize);
    ~Testnode() override;

    void render() override;

    Texture* getTexture() const { return texture; }
    float getHalfSize() const { return halfSize; }

private:
    Texture* texture;
    float halfSize;
};
