#include "game/Hud.h"

#include "core/DebugLog.h"
#include "core/ModuleManager.h"
#include "core/Timer.h"

Hud::Hud() {
    debugLog("Hud Constructed\n");
    g_moduleManager->setHud(this);
    reset();
}

Hud::~Hud() {
    debugLog("Hud Destructed\n");
}

void Hud::reset() {
    power = 0.0f;
    crosshair = false;
    powerBar = false;
    targetMarker = false;
    targetFound = false;
    weaponList = nullptr;
    selectedWeapon = -1;
}

void Hud::showCrosshair() {
    crosshair = true;
    targetMarker = false;
}

void Hud::showTargetMarker() {
    targetMarker = true;
    crosshair = false;
}

void Hud::showMessage(std::string text) {
    message = std::move(text);
    messageStart = g_moduleManager->getTimer()->getLastTicks();
}

void Hud::render() {}
