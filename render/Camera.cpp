#include "render/Camera.h"

#include "core/DebugLog.h"
#include "core/ModuleManager.h"
#include "render/Renderer.h"

#include <GL/gl.h>
#include <GL/glu.h>

Camera::Camera() : Frustrum(), SceneNode("<no name>") {
    debugLog(" Calling Camera Konstruktor \n");
    renderer = g_moduleManager ? g_moduleManager->getRenderer() : nullptr;
    if (!renderer)
        debugLog(" Camera: no renderer in ModuleManager found \n");
}

Camera::~Camera() {
    debugLog(" Calling Camera Destruktor \n");
    // The registry only borrows the active camera; it must not keep a dead one.
    if (g_moduleManager && g_moduleManager->getCamera() == this)
        g_moduleManager->setCamera(nullptr);
}

bool Camera::setFov(float degrees) {
    if (degrees <= 0.0f)
        return false;
    fov = degrees;
    return true;
}

bool Camera::setNear(float value) {
    nearPlane = value;
    return true;
}

bool Camera::setFar(float value) {
    farPlane = value;
    return true;
}

// Only the parent's local translation counts, never its rotation: a camera
// 70 units above a creature stays straight above it however it turns.
Vector3 Camera::eyePosition() const {
    Vector3 own = getPosition();
    return parent ? parent->getPosition() + own : own;
}

void Camera::apply() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (renderer)
        gluPerspective(double(fov), double(renderer->getWidth()) / double(renderer->getHeight()),
                       double(nearPlane), double(farPlane));
    glGetFloatv(GL_PROJECTION_MATRIX, projectionMatrix.m);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const Vector3 eye = eyePosition();
    const Vector3 target = eye + direction;
    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelviewMatrix.m);

    calculate(projectionMatrix, modelviewMatrix);
    // Set after the view so the scene's one light stands at a world point.
    const GLfloat lightPosition[4] = {0.0f, 1000.0f, 0.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
}

void Camera::update() {
    SceneNode::update();
}

void Camera::render(SceneNode* root) {
    apply();
    if (root)
        root->renderTree(this);
}
