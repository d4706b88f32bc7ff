/*
 * Builds a small running game around a GL window and drives it one frame at a time from a clock
 * that the test moves by hand. The constructor fills the registry behind g_moduleManager, and the
 * other methods reach the timer, input, scene and teams through it, so a call is good only while
 * the world lives. Helpers that add terrain or teams update the scene without moving the clock,
 * while placing a creature runs real frames and costs game time. Teardown goes from the scene to
 * the teams to the window, and deferred deletions are flushed between the steps.
 */
#include "support/WeaponTestWorld.h"
#include "support/EngineModules.h"

#include "support/CsgFixtures.h"

#include "collision/CollisionDetection.h"
#include "collision/CollisionPacket.h"
#include "core/BoundingBox.h"
#include "core/InputControl.h"
#include "core/ModuleManager.h"
#include "core/SceneNode.h"
#include "core/SoundControl.h"
#include "core/Timer.h"
#include "csg/csgObject.h"
#include "game/DeferredDeletion.h"
#include "game/Hud.h"
#include "game/Team.h"
#include "game/TeamManager.h"
#include "game/Weapon.h"
#include "game/WeaponSlot.h"
#include "game/Wurm.h"
#include "platform/PlatformControl.h"
#include "render/GLTextureLoader.h"
#include "render/TextureManager.h"

// Static because the tick source is a plain function with no object to read from. All worlds
// therefore share one clock, and the constructor sets it back so that each test starts at the same
// time.
uint32_t WeaponTestWorld::clock = 100000;

namespace {

DWORD scriptedTicks() {
    return WeaponTestWorld::clock;
}

} // namespace

WeaponTestWorld::WeaponTestWorld() {
    clock = 100000;
    platformSetTickSource(&scriptedTicks);
    // The context makes and owns the registry; the modules join it.
    context = std::make_unique<GLTestContext>();
    registerEngineModules();
    // The pointer is not kept here; hud() fetches the object back through the registry.
    new Hud();
    g_moduleManager->setSceneRoot(new SceneNode("root"));
}

WeaponTestWorld::~WeaponTestWorld() {
    DeferredDeletion::flush();
    // The game's order: the scene (creatures hand back their weapons), then the teams.
    delete g_moduleManager->getSceneRoot();
    // Cleared at once, so nothing that runs during the rest of the teardown can reach the deleted
    // root through the registry.
    g_moduleManager->setSceneRoot(nullptr);
    DeferredDeletion::flush();
    delete g_moduleManager->getTeamManager();
    g_moduleManager->setTeamManager(nullptr);
    DeferredDeletion::flush();
    // The context owns the registry, so g_moduleManager must not be used after this point.
    context.reset();
    platformSetTickSource(nullptr);
}

// The clock moves first, so whatever reads the tick source during this frame sees the new time.
// Button and key messages sent between frames are met by the scene update before the input control
// runs its own update.
void WeaponTestWorld::frame(uint32_t ms) {
    clock += ms;
    g_moduleManager->getTimer()->update();
    hud()->reset();
    root()->update();
    DeferredDeletion::flush();
    g_moduleManager->getInputControl()->update();
}

void WeaponTestWorld::frames(int count, uint32_t ms) {
    for (int i = 0; i < count; ++i)
        frame(ms);
}

uint32_t WeaponTestWorld::frameTick() const {
    return clock;
}

void WeaponTestWorld::buttonDown() {
    g_moduleManager->getInputControl()->handleMessage(WM_LBUTTONDOWN, 0, 0);
}

void WeaponTestWorld::buttonUp() {
    g_moduleManager->getInputControl()->handleMessage(WM_LBUTTONUP, 0, 0);
}

void WeaponTestWorld::key(int virtualKey, bool down) {
    g_moduleManager->getInputControl()->handleMessage(down ? WM_KEYDOWN : WM_KEYUP,
                                                      static_cast<WPARAM>(virtualKey), 0);
}

// The counter gives each slab its own file, slab0, slab1 and so on, so a later slab never
// overwrites an earlier one. The height function ignores its arguments, which makes the top flat.
csgObject* WeaponTestWorld::addSlab(float x0, float z0, float x1, float z1, float topY, float bottomY) {
    std::string name = "slab" + std::to_string(slabs++);
    std::string path =
        writeCsg(folder.path(), name,
                 csgSlabText(x0, z0, x1, z1, 4, bottomY, [topY](double, double) { return topY; }));
    csgObject* piece = new csgObject();
    piece->load(path);
    root()->addChild(piece);
    root()->update();
    return piece;
}

// Sweeps a sphere of radius 1 down from y = 200. On ground at height 0 its centre stops at 1, and
// taking the radius off gives 0. The start must be clear of terrain, so the ground has to stay
// below 199.
float WeaponTestWorld::groundAt(float x, float z) const {
    CollisionPacket packet;
    packet.ellipsoidRadius = Vector3(1.0f, 1.0f, 1.0f);
    packet.worldPosition = Vector3(x, 200.0f, z);
    packet.worldVelocity = Vector3(0.0f, -1000.0f, 0.0f);
    g_moduleManager->getCollisionDetection()->collideAndStop(&packet, root());
    // The centre of a unit sphere resting on the ground.
    return packet.worldPosition.y - 1.0f;
}

// Three names are handed over whatever the count is, so a count above 3 asks for more creatures
// than there are names.
Team* WeaponTestWorld::addTeam(const std::string& name, unsigned count) {
    if (!teams())
        new TeamManager();
    root()->update();
    BoundingBox level;
    level.set(Vector3(-20.0f, -10.0f, -20.0f), Vector3(20.0f, 0.0f, 20.0f));
    Team* team = new Team(name, &level, 1.0f, 0.0f, 0.0f, {name + "0", name + "1", name + "2"}, count);
    teams()->addTeam(team);
    return team;
}

void WeaponTestWorld::startTurns() {
    teams()->startFirstTurn();
}

// Each place() runs five frames of 10 ms, so in a new world the clock stands at 100100 when this
// returns.
Wurm* WeaponTestWorld::startDuel(Team** teamA, Team** teamB) {
    addSlab(-60, -60, 60, 60, 0);
    *teamA = addTeam("A", 1);
    *teamB = addTeam("B", 1);
    startTurns();
    Wurm* holder = (*teamB)->getCurrentWurm();
    place((*teamA)->getCurrentWurm(), Vector3(-40, 6, -40));
    place(holder, Vector3(0, 6, 0));
    return holder;
}

void WeaponTestWorld::place(Wurm* wurm, Vector3 p) {
    wurm->setPosition(p.x, p.y, p.z);
    frames(5);
}

// The old weapon is detached first, so the creature carries one at a time. Holding the weapon
// already in hand detaches it and attaches it again.
void WeaponTestWorld::hold(Wurm* wurm, Weapon* weapon) {
    if (wurm->currentWeapon)
        wurm->removeChild(wurm->currentWeapon);
    wurm->addChild(weapon);
    wurm->currentWeapon = weapon;
}

// The slot is used as an index without a check, so it must exist in the team's weaponSlots.
Weapon* WeaponTestWorld::slotWeapon(Team* team, int slot) const {
    return team->weaponSlots[slot]->weapon;
}

int WeaponTestWorld::slotAmmo(Team* team, int slot) const {
    return team->weaponSlots[slot]->ammo;
}

SceneNode* WeaponTestWorld::root() const {
    return g_moduleManager->getSceneRoot();
}

Hud* WeaponTestWorld::hud() const {
    return g_moduleManager->getHud();
}

TeamManager* WeaponTestWorld::teams() const {
    return g_moduleManager->getTeamManager();
}

// Takes the first active creature in scene order, or null when none is active.
Wurm* WeaponTestWorld::activeWurm() const {
    for (SceneNode* child : rootChildren())
        if (Wurm* wurm = child->asWurm(); wurm && wurm->isActive())
            return wurm;
    return nullptr;
}

const std::vector<SceneNode*>& WeaponTestWorld::rootChildren() const {
    return root()->children;
}
