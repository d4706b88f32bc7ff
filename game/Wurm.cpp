/*
 * Moves one creature and its cameras each frame. update first lets gravity or a jump move the
 * body; then, while the creature is active, playerControl turns mouse and keys into a look
 * direction, a walk step, a weapon tilt and camera positions. Death is tested last. These steps
 * share bodyPacket: walkKeys gathers the direction in its velocity, walk sweeps with it, and
 * isDying and collide read the position it ends with. Both gravity and walking copy that position
 * back to the node.
 */
#include "game/Wurm.h"

#include "collision/CollisionDetection.h"
#include "collision/CollisionPacket.h"
#include "core/InputControl.h"
#include "core/ModuleManager.h"
#include "core/SoundControl.h"
#include "core/Timer.h"
#include "game/Hud.h"
#include "game/Team.h"
#include "game/Weapon.h"
#include "render/BillboardText.h"
#include "render/Camera.h"
#include "render/MS3DModel.h"

#include <cmath>
#include <cstdio>

namespace {

const char* const WALK_SOUND = "sound/sfx/Walk.wav";
const char* const JUMP_SOUND = "sound/sfx/WORMSPRING.wav";
const int MOVE_CHANNEL = 3;
const float FALL_SPEED = 20.0f;
const float JUMP_SPEED = 40.0f;
const float WALK_SPEED = 15.0f;
const float AIR_WALK_SPEED = 5.0f;
// Just under a quarter turn (1.5708): looking straight up or down would leave walkKeys no sideways
// direction.
const float PITCH_LIMIT = 1.5f;
const float DEATH_HEIGHT = -10.0f;

SoundControl* sound() {
    return g_moduleManager->getSoundControl();
}

Camera* newCamera(SceneNode* parent, float x, float y, float z) {
    Camera* camera = new Camera();
    camera->setPosition(x, y, z);
    camera->setDirection(Vector3(0.0f, -1.0f, 1.0f));
    parent->addChild(camera);
    return camera;
}

} // namespace

// The base is built first and gets a copy of the name; the member then takes it by move, so the
// body reads wurmName.
Wurm::Wurm(std::string name, Team* wurmTeam) : SceneNode(name), wurmName(std::move(name)), team(wurmTeam) {
    collisionDetection = g_moduleManager->getCollisionDetection();

    label = new BillboardText();
    if (team)
        label->setColor(team->color);
    label->setText(wurmName);
    label->setPosition(0.0f, 10.0f, 0.0f);
    addChild(label);

    model = new MS3DModel("<MilkShape Model>");
    model->load("wurm");
    addChild(model);

    followCamera = newCamera(this, 0.0f, 40.0f, -40.0f);
    overheadCamera = newCamera(this, 0.0f, 0.0f, 0.0f);
    firstPersonCamera = newCamera(this, 0.0f, 0.0f, 0.0f);

    input = g_moduleManager->getInputControl();
    timer = g_moduleManager->getTimer();
    input->setSensitivity(0.005f);
    input->setMouseActive(true);

    cameraPacket = new CollisionPacket();
    bodyPacket = new CollisionPacket();
    bodyPacket->ellipsoidRadius = Vector3(2.0f, 5.0f, 2.0f);
}

Wurm::~Wurm() {
    // The cameras are this node's children, so none of them may stay selected once it is gone.
    for (Camera* camera : {followCamera, overheadCamera, firstPersonCamera})
        if (g_moduleManager->getCamera() == camera)
            g_moduleManager->setCamera(nullptr);
    delete cameraPacket;
    delete bodyPacket;
    if (currentWeapon)
        removeChild(currentWeapon);
}

void Wurm::setActive(bool on) {
    active = on;
    if (on && g_moduleManager->getCamera() != followCamera)
        g_moduleManager->setCamera(followCamera);
    else if (!on && g_moduleManager->getCamera() == followCamera)
        g_moduleManager->setCamera(nullptr);
}

void Wurm::collide(CollisionPacket* packet) {
    // The camera's sweep must not stop at the body it looks at. The body's own
    // sweep is not excluded: a sweep longer than two radii meets its own
    // sphere where the two would part, which caps a blast's push per step.
    if (packet == cameraPacket)
        return;
    // Scaled so that the packet's ellipsoid becomes a unit sphere: position (10, 5, 4) with radius
    // (2, 5, 2) gives (5, 1, 2).
    Vector3 centre = bodyPacket->worldPosition / packet->ellipsoidRadius;
    collisionDetection->checkSphere(packet, &centre);
}

void Wurm::renderTree(Frustrum* frustum) {
    // From its own eyes the creature sees only the weapon it holds.
    if (frustum == static_cast<Frustrum*>(firstPersonCamera)) {
        if (currentWeapon)
            currentWeapon->renderTree(frustum);
        return;
    }
    SceneNode::renderTree(frustum);
}

// Rodrigues' formula, which needs an axis of length 1; a quarter turn about y takes (0, 0, 1) to
// (1, 0, 0).
void Wurm::rotateAroundAxis(float angle, Vector3* v, const Vector3* axis) {
    float c = std::cos(angle);
    float s = std::sin(angle);
    Vector3 original = *v;
    *v = original * c + axis->cross(original) * s + *axis * (axis->dot(original) * (1.0f - c));
}

SceneNode* Wurm::sceneRoot() const {
    return g_moduleManager->getSceneRoot();
}

void Wurm::update() {
    float dt = timer->getDelta();
    SceneNode::update();
    char text[128];
    // Health is rounded, so 0.4 shows as 0 on a creature that still lives; a long name is cut to
    // fit the buffer.
    std::snprintf(text, sizeof(text), "%s %.0f", wurmName.c_str(), getHealth());
    label->setText(text);

    applyGravity(dt);
    if (active)
        playerControl(dt);
    else
        model->setAnimation("idle");

    // Last statement: removal hands the creature over for deletion.
    if (isDying())
        team->removeWurm(this);
}

bool Wurm::isDying() const {
    return bodyPacket->worldPosition.y < DEATH_HEIGHT || getHealth() <= 0.0f;
}

void Wurm::applyGravity(float dt) {
    // A constant fall speed, not an acceleration; only the jump's own
    // velocity decays.
    Vector3 fall(0.0f, -FALL_SPEED, 0.0f);
    // The jump starts at 40 against a fall of 20, so it climbs at 20, stands still after 1 s about
    // 10 units up and is back at its starting height after about 2 s.
    if (jumping) {
        fall += jumpVelocity;
        jumpVelocity.y -= dt * FALL_SPEED;
    }
    bodyPacket->worldPosition = worldPosition();
    bodyPacket->worldVelocity = fall * dt;
    collisionDetection->collideAndStop(bodyPacket, sceneRoot());
    // Whatever the sweep hits counts as ground, so a ceiling met while climbing ends the jump as
    // well.
    grounded = bodyPacket->foundCollision;
    if (jumping && grounded) {
        jumping = false;
        jumpVelocity = Vector3();
    }
    const Vector3& p = bodyPacket->worldPosition;
    setPosition(p.x, p.y, p.z);
    SceneNode::update();
}

void Wurm::playerControl(float dt) {
    if (team)
        team->handleWeaponKeys();

    yaw += input->getMouseDeltaX();
    pitch += input->getMouseDeltaY();
    pitch = std::fmax(-PITCH_LIMIT, std::fmin(PITCH_LIMIT, pitch));
    const Vector3 xAxis(1.0f, 0.0f, 0.0f);
    const Vector3 yAxis(0.0f, 1.0f, 0.0f);
    lookDirection = Vector3(0.0f, 0.0f, 1.0f);
    // Pitch comes first, while the direction still lies along z and x is its sideways axis; after
    // the yaw that would no longer hold. A positive pitch looks up.
    rotateAroundAxis(-pitch, &lookDirection, &xAxis);
    rotateAroundAxis(-yaw, &lookDirection, &yAxis);

    // Still holds the fall from applyGravity, and walkKeys adds to it.
    bodyPacket->worldVelocity = Vector3();
    chooseView();
    bool moved = walkKeys();
    updateWalkSound(moved);
    if (input->isKeyDown(VK_SPACE) && grounded && !jumping)
        jump();
    // jump has already set jumping, so its animation is kept and walk uses the air speed in the
    // same frame.
    if (!jumping)
        model->setAnimation(moved ? "walk" : "idle");
    walk(dt);

    // In the first-person view the body turns with the eyes.
    if (g_moduleManager->getCamera() == firstPersonCamera)
        setRotationY(-yaw);
    // Only the pitch is set here: the turn about y comes from the body the weapon hangs on.
    if (currentWeapon)
        currentWeapon->rotationMatrix.setRotationX(-pitch);
    SceneNode::update();
    placeCameras();
    if (Hud* hud = g_moduleManager->getHud())
        hud->setWeaponList(team ? &team->weaponSlots : nullptr);
}

void Wurm::chooseView() {
    if (input->isKeyDown('Q'))
        g_moduleManager->setCamera(firstPersonCamera);
    else if (input->isKeyDown('E'))
        g_moduleManager->setCamera(overheadCamera);
    else
        g_moduleManager->setCamera(followCamera);
}

bool Wurm::walkKeys() {
    // The facing constants are the game's own, not pi and pi/2.
    struct WalkKey {
        int key;
        float lookSign;
        float sideSign;
        float facingOffset;
    };
    static const WalkKey keys[] = {
        {'W', 1.0f, 0.0f, 0.0f},
        {'S', -1.0f, 0.0f, 3.1415f},
        {'A', 0.0f, 1.0f, 1.56f},
        {'D', 0.0f, -1.0f, -1.56f},
    };
    Vector3 side = Vector3(0.0f, 1.0f, 0.0f).cross(lookDirection);
    // Pitch shortens the cross product, to about 0.07 at the limit.
    side.normalize();
    bool moved = false;
    for (const WalkKey& k : keys) {
        if (!input->isKeyDown(k.key))
            continue;
        bodyPacket->worldVelocity += lookDirection * k.lookSign + side * k.sideSign;
        // The last held key in table order sets the facing: W with A moves diagonally but faces as
        // for A alone.
        setRotationY(k.facingOffset - yaw);
        moved = true;
    }
    return moved;
}

void Wurm::updateWalkSound(bool moved) {
    SoundControl* s = sound();
    // Plays and stops on changes only; jump clears walkSoundOn, so walking on after landing starts
    // the loop again.
    if (moved && !walkSoundOn && !jumping) {
        if (s)
            s->play(WALK_SOUND, true, MOVE_CHANNEL);
        walkSoundOn = true;
    } else if (!moved && walkSoundOn) {
        if (s)
            s->stop(WALK_SOUND);
        walkSoundOn = false;
    }
}

void Wurm::jump() {
    // The climb starts with the next frame's gravity step.
    jumpVelocity.y = JUMP_SPEED;
    jumping = true;
    model->setAnimation("jump");
    if (SoundControl* s = sound()) {
        s->stop(WALK_SOUND);
        s->play(JUMP_SOUND, false, MOVE_CHANNEL);
    }
    walkSoundOn = false;
}

void Wurm::walk(float dt) {
    Vector3 velocity = bodyPacket->worldVelocity;
    // Without the height and at unit length, neither the pitch nor a diagonal changes the speed:
    // at a dt of 0.02 a step on the ground is 0.3 units.
    velocity.y = 0.0f;
    velocity.normalize();
    bodyPacket->worldVelocity = velocity * (dt * (jumping ? AIR_WALK_SPEED : WALK_SPEED));
    bodyPacket->worldPosition = worldPosition();
    collisionDetection->collideAndSlide(bodyPacket, sceneRoot());
    const Vector3& p = bodyPacket->worldPosition;
    setPosition(p.x, p.y, p.z);
}

void Wurm::placeCameras() {
    overheadCamera->setDirection(lookDirection);
    overheadCamera->setPosition(0.0f, 70.0f, 0.0f);
    firstPersonCamera->setDirection(lookDirection);

    // The follow view backs off along the aim line until terrain or another
    // creature is in the way, and looks at the body centre.
    Vector3 centre = worldPosition();
    cameraPacket->ellipsoidRadius = Vector3(1.0f, 1.0f, 1.0f);
    // Starts 5 units behind the centre and sweeps up to 40 more, so the camera ends about 5 to 45
    // units away.
    cameraPacket->worldPosition = centre + lookDirection * -5.0f;
    cameraPacket->worldVelocity = lookDirection * -40.0f;
    collisionDetection->collideAndStop(cameraPacket, sceneRoot());
    Vector3 hit = cameraPacket->worldPosition;
    Vector3 offset = hit - centre;
    followCamera->setPosition(offset.x, offset.y, offset.z);
    followCamera->setDirection(centre - hit);
}
