#include "game/Weapon.h"

#include "core/DebugLog.h"
#include "core/ModuleManager.h"

Weapon::Weapon(Team* weaponOwner)
    : SceneNode("<no name>"), owner(weaponOwner), inputControl(g_moduleManager->getInputControl()) {
    debugLog("Weapon constructed\n");
}

Weapon::~Weapon() {
    debugLog("Weapon destructed\n");
}

void Weapon::resetTurnState() {
    shotsFired = 0;
    turnEnding = false;
    projectilesFinished = 0;
}
