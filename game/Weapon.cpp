/*
 * Carries a weapon through its holder's turn. An update passes beginUpdate, which sets the HUD,
 * then runs aim and the weapon's fire action until shotsFired reaches maxShots, a count the fire
 * action must raise itself. From then on runTurnEnd waits for the projectiles' reports and a pause
 * before passTurn frees the hand and starts the next team. The button flags and turn fields live
 * across frames, so a step sees what an earlier one left.
 */
#include "game/Weapon.h"

#include "collision/CollisionDetection.h"
#include "collision/CollisionPacket.h"
#include "core/DebugLog.h"
#include "core/InputControl.h"
#include "core/ModuleManager.h"
#include "core/SoundControl.h"
#include "core/Timer.h"
#include "game/Hud.h"
#include "game/Projectile.h"
#include "game/Team.h"
#include "game/TeamManager.h"
#include "game/WeaponSlot.h"
#include "game/Wurm.h"
#include "render/Camera.h"
#include "render/MS3DModel.h"

#include <algorithm>

namespace {

const float MUZZLE_DISTANCE = 3.0f;
const float AIM_REACH = 1000.0f;

} // namespace

Weapon::Weapon(Team* weaponOwner)
    : SceneNode("<no name>"), owner(weaponOwner), inputControl(g_moduleManager->getInputControl()) {
    debugLog("Weapon constructed\n");
}

Weapon::~Weapon() {
    debugLog("Weapon destructed\n");
    // Whatever still flies ends later and must not report to this weapon.
    for (Projectile* projectile : inFlight)
        projectile->detachWeapon();
    inFlight.clear();
    // Held when its team goes: the hand must not keep a freed weapon.
    if (SceneNode* hand = getParent()) {
        if (Wurm* wurm = hand->asWurm(); wurm && wurm->currentWeapon == this)
            wurm->currentWeapon = nullptr;
        hand->removeChild(this);
    }
}

void Weapon::resetTurnState() {
    shotsFired = 0;
    turnEnding = false;
    projectilesFinished = 0;
}

void Weapon::trackProjectile(Projectile* projectile) {
    inFlight.push_back(projectile);
}

void Weapon::untrackProjectile(Projectile* projectile) {
    // Changes nothing for a projectile that is not listed.
    inFlight.erase(std::remove(inFlight.begin(), inFlight.end(), projectile), inFlight.end());
}

void Weapon::loadModel(const char* modelName) {
    model = new MS3DModel("<MilkShape Model>");
    // A model that does not load draws nothing; the weapon works all the same.
    model->load(modelName);
    addChild(model);
}

// Goes by the team's current creature, not by the scene parent, so the answer changes as soon as
// the team moves on to its next creature.
Wurm* Weapon::holder() const {
    return owner ? owner->getCurrentWurm() : nullptr;
}

Vector3 Weapon::muzzle() const {
    Vector3 base = worldMatrix.getTranslation();
    Wurm* wurm = holder();
    // Without a holder the shot starts at the weapon itself.
    return wurm ? base + wurm->lookDirection * MUZZLE_DISTANCE : base;
}

bool Weapon::buttonDown() const {
    return inputControl && inputControl->isLeftButtonDown();
}

uint32_t Weapon::now() {
    Timer* timer = g_moduleManager->getTimer();
    return timer ? timer->getLastTicks() : 0;
}

int32_t Weapon::since(uint32_t tick) {
    // The unsigned difference survives a wrap of the tick counter: from 0xFFFFFFF0 to 0x10 gives
    // 32.
    return static_cast<int32_t>(now() - tick);
}

void Weapon::playSound(const char* file, bool loop, int channel) {
    if (SoundControl* sound = g_moduleManager->getSoundControl())
        sound->play(file, loop, channel);
}

CollisionPacket* Weapon::newAimPacket() {
    CollisionPacket* packet = new CollisionPacket();
    // The size of a creature's body: the target is where one would stand.
    packet->ellipsoidRadius = Vector3(2.0f, 5.0f, 2.0f);
    return packet;
}

bool Weapon::beginUpdate(int slot, Sight sight) {
    SceneNode::update();
    Hud* hud = g_moduleManager->getHud();
    if (hud)
        hud->setSelectedWeapon(slot);
    Camera* camera = g_moduleManager->getCamera();
    Wurm* wurm = holder();
    if (sight == Sight::TargetMarker) {
        if (!camera || !wurm)
            return false;
        if (hud && camera == wurm->overheadCamera)
            hud->showTargetMarker();
        return true;
    }
    if (hud && wurm && camera && camera == wurm->firstPersonCamera) {
        hud->showCrosshair();
        if (sight == Sight::CrosshairAndPower) {
            hud->showPowerBar();
            // Reset in each such update before fire runs, so a weapon that charges must set its
            // level again there.
            hud->setPower(0.0f);
        }
    }
    return true;
}

bool Weapon::aim(CollisionPacket* aimPacket) {
    Camera* camera = g_moduleManager->getCamera();
    CollisionDetection* collision = g_moduleManager->getCollisionDetection();
    SceneNode* root = g_moduleManager->getSceneRoot();
    if (!camera || !collision || !root)
        return false;
    Vector3 view = camera->direction;
    view.normalize();
    aimPacket->worldPosition = camera->worldMatrix.getTranslation();
    // A sweep of 1000 units from the camera; on a hit, the packet's world position is where the
    // body stopped.
    aimPacket->worldVelocity = view * AIM_REACH;
    collision->collideAndStop(aimPacket, root);
    if (!aimPacket->foundCollision)
        return false;
    if (Hud* hud = g_moduleManager->getHud())
        hud->setTargetFound();
    return true;
}

void Weapon::releaseWhenButtonUp() {
    // A release while only pressed is set clears nothing, so a fire action that charges while the
    // button is held can still act on it.
    if (!buttonDown() && fired && pressed) {
        fired = false;
        pressed = false;
    }
}

void Weapon::runTurnEnd(int slot) {
    if (!turnEnding) {
        // With two shots the first report leaves 1 of 2 and the update returns; the second starts
        // the wait, which ends in the first update more than 2000 ticks later.
        if (projectilesFinished >= maxShots) {
            projectilesFinished = 0;
            turnEndStart = now();
            turnEnding = true;
            // Counted when the wait starts, not at the shot; unlimited (-1)
            // and empty (0) stay as they are.
            if (owner && slot < static_cast<int>(owner->weaponSlots.size()) &&
                owner->weaponSlots[slot]->ammo > 0)
                --owner->weaponSlots[slot]->ammo;
        }
        return;
    }
    if (since(turnEndStart) > TURN_END_WAIT_MS)
        passTurn();
}

void Weapon::passTurn() {
    shotsFired = 0;
    turnEnding = false;
    // Reports that come in from now on count toward the next use.
    if (Wurm* wurm = holder()) {
        // Must come before nextWurm: with one team left, nextTeam returns this same team, and
        // holder could then name another creature.
        wurm->setActive(false);
        wurm->currentWeapon = nullptr;
        wurm->removeChild(this);
    }
    TeamManager* teams = g_moduleManager->getTeamManager();
    if (Team* next = teams ? teams->nextTeam() : nullptr)
        next->nextWurm();
}
