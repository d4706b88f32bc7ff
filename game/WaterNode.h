// The sea around and below the terrain: a 6000-unit square at the node's
// height, drawn with two drifting layers of the texture "water" through two
// texture units. Without the multitexture entry points it draws one layer.
// The textures are borrowed from the texture manager; the timer from the
// registry. No collision and no update of its own.
#pragma once

#include "core/SceneNode.h"

#include <array>
#include <cstdint>

class Texture;
class Timer;

class WaterNode : public SceneNode {
public:
    WaterNode();
    ~WaterNode() override;

    void render() override;

    struct Corner {
        float x, z;   // position; y is 0
        float s0, t0; // texture unit 0
        float s1, t1; // texture unit 1
    };
    // The quad at a frame tick, counter-clockwise seen from above.
    static std::array<Corner, 4> corners(int32_t ticks, float halfSize);
    bool hasMultitexture() const { return activeTexture && multiTexCoord2f; }

protected:
    typedef void (*ActiveTextureProc)(unsigned int unit);
    typedef void (*MultiTexCoord2fProc)(unsigned int unit, float s, float t);

    void drawQuad(const std::array<Corner, 4>& quad) const;

    Texture* layer0 = nullptr;
    Texture* layer1 = nullptr;
    Timer* timer;
    MultiTexCoord2fProc multiTexCoord2f = nullptr;
    ActiveTextureProc activeTexture = nullptr;
    float halfSize = 3000.0f;
};
