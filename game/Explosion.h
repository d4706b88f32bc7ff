// The explosion sprite: a camera-facing square at the blast point that plays
// the 25 cells of a 5 x 5 sheet in 1000 ms, starts the explosion sound once and
// then deletes itself from the scene root. The sheet is borrowed from the
// texture manager and may be missing.
#pragma once

#include "core/SceneNode.h"
#include "core/Vector2.h"
#include "core/Vector3.h"

#include <cstdint>
#include <string>

class Texture;

// The corners of a camera-facing square of half size 1 in world directions, in
// the order right-bottom, right-top, left-top, left-bottom (counter-clockwise
// as the viewer sees it), spanned by the active camera's axes. The smoke uses
// them too.
void billboardCorners(Vector3 corners[4]);
// Around a batch of billboard quads: lighting and depth writes off (the depth
// test stays), the texture bound when there is one; both back on afterwards.
void beginBillboards(Texture* texture);
void endBillboards();

class Explosion : public SceneNode {
public:
    static constexpr int FRAME_COUNT = 25;
    static constexpr int32_t DURATION_MS = 1000;

    Explosion(std::string textureName, Vector3 position, float size);
    ~Explosion() override;

    void update() override;
    void render() override;

    // The sheet cell shown now, from the frame tick.
    int currentFrame() const;

    Vector3 position;
    Texture* texture;
    uint32_t startTick;
    Vector2 frames[FRAME_COUNT];
    float size;
};
