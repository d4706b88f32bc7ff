// Base of the projectiles the weapons launch. A projectile is a child of the
// scene root, which owns it; it flies by one collision sweep per frame and
// ends by exploding (crater, area damage, sprite) or falling out, deleting
// itself from the root. Whatever ends it, its destructor reports to the weapon
// that fired it. The weapon is borrowed: a weapon that is destroyed first
// detaches its projectiles (detachWeapon), which then report to nobody.
#pragma once

#include "core/SceneNode.h"
#include "core/Vector3.h"

#include <cstdint>
#include <string>

class BoundingBox;
class CollisionDetection;
class Weapon;
struct CollisionPacket;

class Projectile : public SceneNode {
public:
    Projectile(Vector3 position, Vector3 velocity, Weapon* weapon, int lifetime);
    ~Projectile() override;

    // Subtracts the crater solid (path without ".csg"), moved to centre, from
    // every terrain piece at or below node whose world box meets box.
    void cutTerrain(const std::string& craterSolid, const BoundingBox* box, Vector3 centre, SceneNode* node);

    Weapon* getWeapon() const { return weapon; }
    void detachWeapon() { weapon = nullptr; }
    const CollisionPacket* getPacket() const { return packet; }

    Vector3 velocity;
    Vector3 startPosition;
    SceneNode* model = nullptr; // only the grenade keeps its body here; a child
    CollisionDetection* collisionDetection;
    CollisionPacket* packet; // owned
    uint32_t spawnTime;
    int32_t lifetime;

protected:
    // Added to the velocity of everything that falls, in units per second per second.
    static const Vector3 GRAVITY;

    // What an explosion of one kind leaves behind.
    struct BlastRecipe {
        const char* craterSolid;
        float boxHalfSize;
        float damage;
        float radius;
        bool sprite;
        const char* flightSound; // stopped when it explodes; null for none
    };

    // The drawn body, a plain child; a model that does not load draws nothing.
    void addModel(const char* modelName);
    // Placed at the launch point and appended to the root: it moves in this
    // very frame when made during the scene update.
    void enterScene(const Vector3& position);
    // Gravity, one stop-at-contact sweep from the world position, the new place.
    void fly(const Vector3& gravity);
    bool fellOut() const;
    bool lifetimeOver() const;
    // Both delete the projectile: nothing of it may be touched afterwards.
    void vanish(const char* flightSound);
    void explode(const BlastRecipe& recipe);
    void cutTerrainAround(const char* craterSolid, float boxHalfSize);

    static SceneNode* sceneRoot();
    static float frameSeconds();
    static void playLooped(const char* file);
    static void stopSound(const char* file);

private:
    Weapon* weapon;
};
