// A perspective camera node (fov 45, near 0.1, far 3500). apply() sets the
// projection and view, reads both back and recomputes the frustum; render()
// draws a scene tree with culling by world boxes. The registry's active camera
// is borrowed from its owner; a camera being destroyed clears that slot if it
// is the one registered.
#pragma once

#include "core/Frustrum.h"
#include "core/Matrix.h"
#include "core/SceneNode.h"
#include "core/Vector3.h"

class Renderer;

class Camera : public Frustrum, public SceneNode {
public:
    Camera();
    ~Camera() override;

    virtual void apply();
    void update() override;
    void render(SceneNode* root);
    using SceneNode::render;

    void setDirection(Vector3 value) { direction = value; }
    Vector3 getDirection() const { return direction; }
    bool setFov(float degrees);
    float getFov() const { return fov; }
    bool setNear(float value);
    float getNear() const { return nearPlane; }
    bool setFar(float value);
    float getFar() const { return farPlane; }
    Matrix getModelviewMatrix() const { return modelviewMatrix; }
    Matrix getProjectionMatrix() const { return projectionMatrix; }
    void setModelviewMatrix(Matrix value) { modelviewMatrix = value; }
    void setProjectionMatrix(Matrix value) { projectionMatrix = value; }
    Vector3 eyePosition() const;

    Vector3 direction{0.0f, 0.0f, -1.0f};
    Vector3 up{0.0f, 1.0f, 0.0f};
    Vector3 side{1.0f, 0.0f, 0.0f};

protected:
    float fov = 45.0f;
    float nearPlane = 0.1f;
    float farPlane = 3500.0f;
    Matrix projectionMatrix;
    Matrix modelviewMatrix;
    Renderer* renderer;
};
