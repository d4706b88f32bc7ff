/*
 * Carries the flight, the ending and the terrain cutting that the projectiles share. Each frame
 * the node's world position and its step go into the collision packet, the sweep works on the
 * packet, and the result becomes the node's position. Either way of ending leads to deletion from
 * the scene root, and the destructor then tells the weapon.
 */
#include "game/Projectile.h"

#include "collision/CollisionDetection.h"
#include "collision/CollisionPacket.h"
#include "core/BoundingBox.h"
#include "core/DebugLog.h"
#include "core/ModuleManager.h"
#include "core/SoundControl.h"
#include "core/Timer.h"
#include "csg/csgObject.h"
#include "game/Blast.h"
#include "game/CraterSolids.h"
#include "game/Explosion.h"
#include "game/Weapon.h"
#include "render/MS3DModel.h"

namespace {

const float FALL_OUT_HEIGHT = -5.0f;
const float SPRITE_SIZE = 10.0f;

uint32_t frameTicks() {
    return g_moduleManager->getTimer()->getLastTicks();
}

} // namespace

const Vector3 Projectile::GRAVITY(0.0f, -10.0f, 0.0f);

Projectile::Projectile(Vector3 position, Vector3 launchVelocity, Weapon* firingWeapon, int lifetimeMs)
    : SceneNode("<no name>"), velocity(launchVelocity), startPosition(position), lifetime(lifetimeMs),
      weapon(firingWeapon) {
    debugLog("Projectile constructed\n");
    // A null weapon is allowed; the projectile then reports to nobody.
    if (weapon)
        weapon->trackProjectile(this);
    collisionDetection = g_moduleManager->getCollisionDetection();
    packet = new CollisionPacket();
    packet->worldPosition = position;
    packet->worldVelocity = launchVelocity;
    packet->ellipsoidRadius = Vector3(1.0f, 1.0f, 1.0f);
    spawnTime = frameTicks();
}

Projectile::~Projectile() {
    debugLog("Projectile destructed\n");
    if (weapon) {
        // Untracking comes before the report, so the weapon has already let go of this projectile
        // when it reacts to the end.
        weapon->untrackProjectile(this);
        weapon->onProjectileFinished();
    }
    delete packet;
}

SceneNode* Projectile::sceneRoot() {
    return g_moduleManager->getSceneRoot();
}

float Projectile::frameSeconds() {
    return g_moduleManager->getTimer()->getDelta();
}

void Projectile::playLooped(const char* file) {
    if (SoundControl* sound = g_moduleManager->getSoundControl())
        sound->play(file, true, 1);
}

void Projectile::stopSound(const char* file) {
    // At shutdown the sound control goes before the scene: nothing to stop then.
    if (SoundControl* sound = g_moduleManager->getSoundControl())
        sound->stop(file);
}

void Projectile::addModel(const char* modelName) {
    MS3DModel* body = new MS3DModel("<MilkShape Model>");
    body->load(modelName);
    addChild(body);
}

void Projectile::enterScene(const Vector3& position) {
    setPosition(position.x, position.y, position.z);
    sceneRoot()->addChild(this);
}

void Projectile::fly(const Vector3& gravity) {
    float dt = frameSeconds();
    // Gravity counts in this very step: from rest, a frame of 0.1 s gives a speed of -1 and a step
    // of -0.1. The packet takes that step as a distance for the frame, not a speed per second.
    velocity += gravity * dt;
    packet->worldPosition = worldMatrix.getTranslation();
    packet->worldVelocity = velocity * dt;
    if (collisionDetection)
        collisionDetection->collideAndStop(packet, sceneRoot());
    // Without collision detection the packet still holds the start position, so the projectile
    // does not advance.
    setPosition(packet->worldPosition.x, packet->worldPosition.y, packet->worldPosition.z);
}

bool Projectile::fellOut() const {
    // Written as "not at or above" so that a height that is not a number counts as fallen.
    return !(getPosition().y >= FALL_OUT_HEIGHT);
}

// The limit itself still flies: with 5000 ms, an age of 5000 goes on and 5001 is over. The
// unsigned subtraction keeps the age right when the tick count wraps.
bool Projectile::lifetimeOver() const {
    return static_cast<int32_t>(frameTicks() - spawnTime) > lifetime;
}

void Projectile::vanish(const char* flightSound) {
    if (flightSound)
        stopSound(flightSound);
    sceneRoot()->deleteChild(this);
}

// The box only selects the pieces to cut; the solid gives the crater its shape. A half size of 10
// around (0, 5, 0) reaches from (-10, -5, -10) to (10, 15, 10).
void Projectile::cutTerrainAround(const char* craterSolid, float boxHalfSize) {
    Vector3 p = getPosition();
    BoundingBox box;
    box.set(p - boxHalfSize, p + boxHalfSize);
    cutTerrain(craterSolid, &box, p, sceneRoot());
}

void Projectile::explode(const BlastRecipe& recipe) {
    SceneNode* root = sceneRoot();
    // A child of the root: the local position is the world position.
    Vector3 p = getPosition();
    cutTerrainAround(recipe.craterSolid, recipe.boxHalfSize);
    Blast blast(p, recipe.damage, recipe.radius);
    blast.apply(root);
    if (recipe.sprite)
        root->addChild(new Explosion("explosion", p, SPRITE_SIZE));
    // Has to come last because it deletes this object; the crater, the damage and the sprite all
    // need the position first.
    vanish(recipe.flightSound);
}

void Projectile::cutTerrain(const std::string& craterSolid, const BoundingBox* box, Vector3 centre,
                            SceneNode* node) {
    csgObject* piece = node->asCsgObject();
    if (piece && box->intersects(*node->worldBox)) {
        // A fresh crater for every piece: the difference leaves it changed.
        csgObject crater;
        CraterSolids::load(&crater, craterSolid);
        // Terrain keeps its vertices in world coordinates, so the world
        // position of the blast is the crater's place in the piece's frame.
        crater.translate(centre.x, centre.y, centre.z);
        piece->subtract(&crater);
    }
    // Children are visited even when this node is no terrain or its box misses, because each piece
    // is judged by its own world box.
    for (size_t i = 0; i < node->children.size(); ++i)
        cutTerrain(craterSolid, box, centre, node->children[i]);
}
