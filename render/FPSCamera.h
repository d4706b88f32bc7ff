// A free-flying camera: the mouse turns it (yaw and pitch, unlimited) and
// W/S/A/D fly it by collide-and-slide through the scene. It owns its collision
// packet and borrows the input control. The game itself never creates one.
#pragma once

#include "render/Camera.h"

#include <memory>

class InputControl;
struct CollisionPacket;

class FPSCamera : public Camera {
public:
    FPSCamera();
    ~FPSCamera() override;

    void update() override;
    // Rotates v in place by angle radians about the unit axis, right-handed.
    static void rotateAroundAxis(float angle, Vector3* v, const Vector3* axis);

    float getPitch() const { return pitch; }
    float getYaw() const { return yaw; }
    float getSpeed() const { return speed; }
    const CollisionPacket* getPacket() const { return packet.get(); }

private:
    Vector3 flightVelocity() const;

    InputControl* inputControl;
    std::unique_ptr<CollisionPacket> packet;
    float pitch = 0.0f;
    float yaw = 0.0f;
    float speed = 15.0f; // units per second
};
