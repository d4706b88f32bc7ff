/*
 * Turns mouse movement and held keys into a view direction and a move through the scene. Each
 * update() puts the frame's step into the collision packet, hands that to the collision module and
 * copies the packet's position to the node. A position set on the node from outside is therefore
 * overwritten by the next update that has an input control.
 */
#include "render/FPSCamera.h"

#include "collision/CollisionDetection.h"
#include "collision/CollisionPacket.h"
#include "core/DebugLog.h"
#include "core/InputControl.h"
#include "core/ModuleManager.h"
#include "core/Timer.h"

#include <cmath>

FPSCamera::FPSCamera() : packet(new CollisionPacket()) {
    debugLog(" Calling FPSCamera Konstruktor \n");
    inputControl = g_moduleManager ? g_moduleManager->getInputControl() : nullptr;
    if (inputControl) {
        // The sensitivity is shared: every user of the input state feels it.
        inputControl->setSensitivity(0.01f);
        inputControl->setMouseActive(true);
    }
    packet->ellipsoidRadius = Vector3(2.0f, 6.0f, 2.0f);
    packet->worldPosition = Vector3(0.0f, 1.0f, -1.0f);
    packet->worldVelocity = Vector3(0.0f, 0.0f, 0.0f);
}

FPSCamera::~FPSCamera() {
    debugLog(" Calling FPSCamera Destruktor \n");
    if (g_moduleManager && g_moduleManager->getCamera() == this)
        g_moduleManager->setCamera(nullptr);
}

// The components are copied first, because v is overwritten while later rows still need its old
// values. With angle pi/2 and axis (0, 1, 0), (0, 0, 1) becomes (1, 0, 0).
void FPSCamera::rotateAroundAxis(float angle, Vector3* v, const Vector3* axis) {
    const double c = std::cos(double(angle));
    const double s = std::sin(double(angle));
    const double t = 1.0 - c;
    const double x = axis->x, y = axis->y, z = axis->z;
    const double vx = v->x, vy = v->y, vz = v->z;
    // Rodrigues' rotation matrix, applied row by row.
    v->x = float((t * x * x + c) * vx + (t * x * y - s * z) * vy + (t * x * z + s * y) * vz);
    v->y = float((t * x * y + s * z) * vx + (t * y * y + c) * vy + (t * y * z - s * x) * vz);
    v->z = float((t * x * z - s * y) * vx + (t * y * z + s * x) * vy + (t * z * z + c) * vz);
}

// Opposite keys cancel out; W with A gives a length of about 1.41, as the sum is not normalised.
Vector3 FPSCamera::flightVelocity() const {
    Vector3 velocity;
    Vector3 strafe = up.cross(direction);
    strafe.normalize();
    if (inputControl->isKeyDown('W'))
        velocity += direction;
    if (inputControl->isKeyDown('S'))
        velocity -= direction;
    if (inputControl->isKeyDown('A'))
        velocity += strafe;
    if (inputControl->isKeyDown('D'))
        velocity -= strafe;
    return velocity;
}

void FPSCamera::update() {
    SceneNode::update();
    if (!inputControl)
        return;
    yaw += inputControl->getMouseDeltaX();
    pitch += inputControl->getMouseDeltaY();
    // Starting again from +z keeps rounding errors from building up. Pitch comes first, while the
    // direction is still at right angles to side.
    direction = Vector3(0.0f, 0.0f, 1.0f);
    rotateAroundAxis(-pitch, &direction, &side);
    rotateAroundAxis(-yaw, &direction, &up);

    Timer* timer = g_moduleManager->getTimer();
    // A step for this frame, not a speed: 15 units per second over 0.02 s gives 0.3. Without a
    // timer it is zero.
    packet->worldVelocity = flightVelocity() * ((timer ? timer->getDelta() : 0.0f) * speed);
    if (CollisionDetection* collision = g_moduleManager->getCollisionDetection())
        collision->collideAndSlide(packet.get(), g_moduleManager->getSceneRoot());
    setPosition(packet->worldPosition.x, packet->worldPosition.y, packet->worldPosition.z);
}
