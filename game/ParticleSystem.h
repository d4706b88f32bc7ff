// The rocket's smoke trail: a ring of 200 camera-facing puffs that grow and
// fade over a second. The rocket feeds it one puff at a time; the system
// deletes itself from the scene root once nothing has been fed for more than
// 5000 ms. It owns its two arrays; the texture is borrowed and may be missing.
// While a rocket is linked to it (link()), it stays, and it clears that
// rocket's pointer to it if it goes first.
#pragma once

#include "core/SceneNode.h"
#include "core/Vector3.h"

#include <cstdint>
#include <string>

class Texture;

class ParticleSystem : public SceneNode {
public:
    static constexpr int CAPACITY = 200;

    explicit ParticleSystem(std::string textureName);
    ~ParticleSystem() override;

    void emit(Vector3 position);
    void update() override;
    void render() override;

    // The feeder's own pointer to this system: cleared here when the system
    // is destroyed first. Null unlinks.
    void link(ParticleSystem** feederPointer) { feeder = feederPointer; }
    bool isLinked() const { return feeder != nullptr; }

    Vector3* positions;
    float* life;
    Texture* texture;
    uint32_t lastEmitTick;
    int emitted;
    int next;
    int capacity;

private:
    ParticleSystem** feeder = nullptr;
};
