#include "core/ModuleManager.h"

#include "core/DebugLog.h"

ModuleManager* g_moduleManager = nullptr;

ModuleManager::ModuleManager() {
    debugLog("ModuleManager Konstruktor\n");
}

ModuleManager::~ModuleManager() {
    debugLog("ModuleManager Destruktor\n");
    // Each slot is cleared right after its object is gone, so a destructor that
    // runs in a later step and asks for an earlier module gets null.
    soundControl.release();
    hud.release();
    sceneRoot.release();
    teamManager.release();
    textureLoader.release();
    textureManager.release();
    renderer.release();
    // The active camera is a child node of a creature, which owns it and clears
    // this slot when it is destroyed; the registry only forgets it.
    camera = nullptr;
    inputControl.release();
    timer.release();
    collisionDetection.release();
}
