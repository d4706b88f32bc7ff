#include "core/ModuleManager.h"

#include "collision/CollisionDetection.h"
#include "core/DebugLog.h"
#include "core/InputControl.h"
#include "core/SceneNode.h"
#include "core/SoundControl.h"
#include "core/Timer.h"
#include "game/Hud.h"
#include "game/TeamManager.h"
#include "render/Renderer.h"
#include "render/TextureLoader.h"
#include "render/TextureManager.h"

ModuleManager* g_moduleManager = nullptr;

ModuleManager::ModuleManager() { debugLog("ModuleManager Konstruktor\n"); }

namespace {
// Each slot is cleared right after its object is gone, so a destructor that
// runs in a later step and asks for an earlier module gets null.
template <typename T> void release(T*& slot) {
    delete slot;
    slot = nullptr;
}
} // namespace

ModuleManager::~ModuleManager() {
    debugLog("ModuleManager Destruktor\n");
    release(soundControl);
    release(hud);
    release(sceneRoot);
    release(teamManager);
    release(textureLoader);
    release(textureManager);
    release(renderer);
    // The active camera is a child node of a creature, which owns it and clears
    // this slot when it is destroyed; the registry only forgets it.
    camera = nullptr;
    release(inputControl);
    release(timer);
    release(collisionDetection);
}
