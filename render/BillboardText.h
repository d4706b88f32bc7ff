// A line of text in the scene, drawn as camera-facing quads centred on the
// node's world position along the active camera's right and up axes: the
// creatures' floating labels. The "font" texture is borrowed from the texture
// manager; the node belongs to its parent like any other.
#pragma once

#include "core/SceneNode.h"
#include "core/Vector2.h"

#include <string>

class Texture;

class BillboardText : public SceneNode {
public:
    BillboardText();

    void setText(std::string value) { text = std::move(value); }
    const std::string& getText() const { return text; }
    void setColor(const float rgba[4]);
    void setColor(float r, float g, float b, float a);
    const float* getColor() const { return color; }
    const Vector2& getGlyph(unsigned char code) const { return glyphs[code]; }

    void render() override;

private:
    void initGlyphs();

    Texture* texture;
    std::string text;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Vector2 glyphs[256];
};
