// The playable creature: a child of the scene root (which owns it) standing on
// the terrain under a constant fall speed. It owns its label, model and three
// cameras as children and its two sweep packets; the held weapon is a child
// too but belongs to the team and is detached before the children are freed.
// Only the active creature reads the input; every creature runs the death test.
#pragma once

#include "core/SceneNode.h"
#include "core/Vector3.h"

#include <string>

class BillboardText;
class Camera;
class CollisionDetection;
class InputControl;
class MS3DModel;
class Team;
class Timer;
class Weapon;
struct CollisionPacket;

class Wurm : public SceneNode {
public:
    Wurm(std::string name, Team* team);
    ~Wurm() override;

    void setActive(bool on);
    bool isActive() const { return active; }

    int getCollisionType() override { return 2; }
    void collide(CollisionPacket* packet) override;
    void renderTree(Frustrum* frustum) override;
    void update() override;
    Wurm* asWurm() override { return this; }
    Damageable* getDamageable() override { return this; }

    static void rotateAroundAxis(float angle, Vector3* v, const Vector3* axis);

    // Read by tests and the weapons.
    float getPitch() const { return pitch; }
    float getYaw() const { return yaw; }
    bool isGrounded() const { return grounded; }
    const std::string& getWurmName() const { return wurmName; }
    BillboardText* getLabel() const { return label; }
    MS3DModel* getModel() const { return model; }
    Team* getTeam() const { return team; }
    const CollisionPacket* getBodyPacket() const { return bodyPacket; }

    Camera* followCamera;
    Camera* firstPersonCamera;
    Camera* overheadCamera;
    Weapon* currentWeapon = nullptr;
    Vector3 lookDirection;
    bool jumping = false;
    Vector3 jumpVelocity; // units per second on top of the fall while jumping

private:
    void applyGravity(float dt);
    void playerControl(float dt);
    void chooseView();
    bool walkKeys();
    void updateWalkSound(bool moved);
    void jump();
    void walk(float dt);
    void placeCameras();
    bool isDying() const;
    Vector3 worldPosition() const { return worldMatrix.getTranslation(); }
    SceneNode* sceneRoot() const;

    std::string wurmName;
    InputControl* input;
    Timer* timer;
    float pitch = 0.0f;
    float yaw = 0.0f;
    bool active = false;
    bool grounded = false;
    bool walkSoundOn = false;
    BillboardText* label;
    CollisionDetection* collisionDetection;
    CollisionPacket* cameraPacket;
    CollisionPacket* bodyPacket;
    MS3DModel* model;
    Team* team;
};
