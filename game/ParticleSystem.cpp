#include "game/ParticleSystem.h"

#include "core/DebugLog.h"
#include "core/ModuleManager.h"
#include "core/Timer.h"
#include "game/Explosion.h"
#include "platform/Win32Api.h"
#include "render/TextureManager.h"

#include <GL/gl.h>

namespace {

const int32_t EMIT_SPACING_MS = 50;
const int32_t IDLE_LIFETIME_MS = 5000;
const float GROWN_HALF_SIZE = 3.0f;

Timer* timer() {
    return g_moduleManager->getTimer();
}

int32_t ticksSince(uint32_t tick) {
    return static_cast<int32_t>(timer()->getLastTicks() - tick);
}

float jitter() {
    return static_cast<float>(0.5 * (crtRand() / 32767.0 - 0.5));
}

} // namespace

ParticleSystem::ParticleSystem(std::string textureName)
    : SceneNode(textureName), emitted(0), next(0), capacity(CAPACITY) {
    debugLog("Construction Particle System");
    TextureManager* textures = g_moduleManager->getTextureManager();
    texture = textures ? textures->getTexture(textureName) : nullptr;
    life = new float[capacity]();
    positions = new Vector3[capacity];
    lastEmitTick = timer()->getLastTicks();
    // The puffs are in world coordinates wherever the rocket went.
    localBox->set(Vector3(-1000.0f, -1000.0f, -1000.0f), Vector3(1000.0f, 1000.0f, 1000.0f));
}

ParticleSystem::~ParticleSystem() {
    debugLog("Destruction Particle System");
    if (feeder)
        *feeder = nullptr;
    delete[] life;
    delete[] positions;
}

void ParticleSystem::emit(Vector3 position) {
    if (ticksSince(lastEmitTick) <= EMIT_SPACING_MS)
        return;
    life[next] = 1.0f;
    // The draws go z, y, x; the shared random sequence depends on it.
    float jz = jitter();
    float jy = jitter();
    float jx = jitter();
    positions[next] = position + Vector3(jx, jy, jz);
    next = (next + 1) % capacity;
    ++emitted;
    lastEmitTick = timer()->getLastTicks();
}

void ParticleSystem::update() {
    float dt = timer()->getDelta();
    for (int i = 0; i < capacity; ++i) {
        life[i] -= dt;
        if (life[i] <= 0.0f)
            life[i] = 0.0f;
    }
    SceneNode::update();
    // A rocket that still flies keeps its trail, even across a frame longer
    // than the idle time; once it is gone the trail fades and goes.
    if (!feeder && emitted != 0 && ticksSince(lastEmitTick) > IDLE_LIFETIME_MS)
        g_moduleManager->getSceneRoot()->deleteChild(this);
}

void ParticleSystem::render() {
    static const float TEX_COORDS[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Vector3 corners[4];
    billboardCorners(corners);
    beginBillboards(texture);
    // Spent slots draw too, fully transparent: the batch never changes size.
    for (int i = 0; i < capacity; ++i) {
        glColor4f(1.0f, 1.0f, 1.0f, life[i]);
        float half = (1.0f - life[i]) * GROWN_HALF_SIZE;
        for (int c = 0; c < 4; ++c) {
            Vector3 p = positions[i] + corners[c] * half;
            glTexCoord2f(TEX_COORDS[c][0], TEX_COORDS[c][1]);
            glVertex3f(p.x, p.y, p.z);
        }
    }
    endBillboards();
}
