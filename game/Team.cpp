#include "game/Team.h"

#include "collision/CollisionDetection.h"
#include "collision/CollisionPacket.h"
#include "core/BoundingBox.h"
#include "core/InputControl.h"
#include "core/ModuleManager.h"
#include "game/Airstrike.h"
#include "game/Bazooka.h"
#include "game/Beam.h"
#include "game/DeferredDeletion.h"
#include "game/Dynamite.h"
#include "game/Hud.h"
#include "game/Shotgun.h"
#include "game/TeamManager.h"
#include "game/Weapon.h"
#include "game/WeaponSlot.h"
#include "game/Wurm.h"
#include "platform/Win32Api.h"

#include <algorithm>

namespace {

const float NO_GROUND_HEIGHT = -10.0f;

double randomFraction() {
    return crtRand() / 32767.0;
}

} // namespace

Team::Team(std::string teamName, const BoundingBox* levelBox, float r, float g, float b,
           std::vector<std::string> wurmNames, unsigned count)
    : color{r, g, b, 1.0f}, name(std::move(teamName)), input(g_moduleManager->getInputControl()) {
    if (levelBox)
        dropWurms(*levelBox, wurmNames, count);
    createWeaponSlots();
}

Team::~Team() {
    wurms.clear();
    for (WeaponSlot* slot : weaponSlots) {
        delete slot->weapon;
        delete slot;
    }
    weaponSlots.clear();
}

void Team::dropWurms(const BoundingBox& levelBox, const std::vector<std::string>& wurmNames, unsigned count) {
    SceneNode* root = g_moduleManager->getSceneRoot();
    CollisionDetection* collision = g_moduleManager->getCollisionDetection();
    // Names go by index, so without names there is nothing to call a creature.
    if (wurmNames.empty() || !root || !collision)
        return;
    CollisionPacket packet;
    packet.ellipsoidRadius = Vector3(2.0f, 5.0f, 2.0f);
    packet.worldVelocity = Vector3(0.0f, -10000.0f, 0.0f);
    float top = levelBox.max.y + 20.0f;
    Vector3 extent = levelBox.max - levelBox.min;

    for (unsigned i = 0; i < count; ++i) {
        // A point over a hole is drawn again; a level without ground gives up.
        for (int attempt = 0; attempt < MAX_DROP_ATTEMPTS; ++attempt) {
            // The three draws stay in this order: x, z, then the facing.
            float x = static_cast<float>(randomFraction() * extent.x + levelBox.min.x);
            float z = static_cast<float>(randomFraction() * extent.z + levelBox.min.z);
            float angle = static_cast<float>(2.0 * (randomFraction() * 3.14));
            packet.worldPosition = Vector3(x, top, z);
            collision->collideAndStop(&packet, root);
            if (packet.worldPosition.y < NO_GROUND_HEIGHT)
                continue;
            Wurm* wurm = new Wurm(wurmNames[i % wurmNames.size()], this);
            wurm->setPosition(packet.worldPosition.x, packet.worldPosition.y, packet.worldPosition.z);
            wurm->setRotationY(angle);
            root->addChild(wurm);
            // Later drops of this and every later team can land on it.
            root->update();
            wurms.push_back(wurm);
            break;
        }
    }
}

void Team::createWeaponSlots() {
    // Hotkey order 1 to 5: bazooka, shotgun, dynamite, beam, air strike; -1
    // is unlimited.
    Weapon* const weapons[] = {new Bazooka(this), new Shotgun(this), new Dynamite(this), new Beam(this),
                               new Airstrike(this)};
    static const int startAmmo[] = {-1, 2, 1, 1, 1};
    for (int i = 0; i < 5; ++i) {
        WeaponSlot* slot = new WeaponSlot();
        slot->weapon = weapons[i];
        slot->ammo = startAmmo[i];
        weaponSlots.push_back(slot);
    }
}

Wurm* Team::getCurrentWurm() const {
    return wurms.empty() ? nullptr : wurms.front();
}

void Team::handleWeaponKeys() {
    for (size_t i = 0; i < weaponSlots.size(); ++i) {
        // Held, not pressed: the selection repeats every frame the key is down.
        if (!input || !input->isKeyDown('1' + static_cast<int>(i)))
            continue;
        Wurm* wurm = getCurrentWurm();
        if (!wurm)
            continue;
        // A weapon that has fired stays in hand until it ends the turn.
        if (wurm->currentWeapon && wurm->currentWeapon->getShotsFired() != 0)
            continue;
        WeaponSlot* slot = weaponSlots[i];
        if (slot->ammo <= 0 && slot->ammo != -1)
            continue;
        selectWeapon(slot);
    }
}

void Team::selectWeapon(WeaponSlot* slot) {
    // An empty slot has nothing to put in the creature's hand.
    if (!slot->weapon)
        return;
    Wurm* wurm = getCurrentWurm();
    if (wurm->currentWeapon)
        wurm->removeChild(wurm->currentWeapon);
    wurm->addChild(slot->weapon);
    wurm->currentWeapon = slot->weapon;
}

void Team::nextWurm() {
    if (wurms.empty())
        return;
    Wurm* front = wurms.front();
    if (front)
        front->setActive(false);
    wurms.pop_front();
    wurms.push_back(front);
    if (wurms.front())
        wurms.front()->setActive(true);
}

void Team::removeWurm(Wurm* wurm) {
    bool wasActive = wurm->isActive();
    auto it = std::find(wurms.begin(), wurms.end(), wurm);
    if (it != wurms.end()) {
        wurms.erase(it);
        wurm->setActive(false);
        if (Weapon* weapon = wurm->currentWeapon) {
            weapon->resetTurnState();
            wurm->removeChild(weapon);
            wurm->currentWeapon = nullptr;
        }
        // The creature may be dying inside its own update (or a nested one);
        // it leaves the scene now and is freed after the scene update.
        if (SceneNode* parent = wurm->getParent())
            parent->removeChild(wurm);
        DeferredDeletion::add(wurm);
    }
    TeamManager* manager = g_moduleManager->getTeamManager();
    if (wasActive) {
        if (Hud* hud = g_moduleManager->getHud())
            hud->setWeaponList(nullptr);
        Team* next = manager ? manager->nextTeam() : nullptr;
        if (next)
            next->nextWurm();
    }
    if (wurms.empty() && manager)
        manager->removeTeam(this);
}
