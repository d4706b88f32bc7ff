/*
 * Checks a camera's defaults, its lens setters, the eye position and how a dying camera leaves the
 * registry, all without a GL context. The fixture publishes its own ModuleManager through the
 * global pointer before a test body builds a camera. The cameras are destroyed while that pointer
 * is still set, so their destructors can reach the registry.
 */
#include "render/Camera.h"
#include "core/ModuleManager.h"
#include "support/MathExpectations.h"

#include <gtest/gtest.h>

namespace {

class CameraSetup : public ::testing::Test {
protected:
    CameraSetup() { g_moduleManager = &registry; }
    // This body runs before the members are destroyed, so the global is already null when registry
    // itself goes.
    ~CameraSetup() override { g_moduleManager = nullptr; }

    ModuleManager registry;
};

} // namespace

TEST_F(CameraSetup, StartsWithTheGameDefaults) {
    Camera camera;
    EXPECT_EQ(camera.getName(), "<no name>");
    expectVectorNear(camera.getDirection(), Vector3(0, 0, -1), 1e-6f);
    expectVectorNear(camera.up, Vector3(0, 1, 0), 1e-6f);
    expectVectorNear(camera.side, Vector3(1, 0, 0), 1e-6f);
    EXPECT_FLOAT_EQ(camera.getFov(), 45.0f);
    EXPECT_FLOAT_EQ(camera.getNear(), 0.1f);
    EXPECT_FLOAT_EQ(camera.getFar(), 3500.0f);
    EXPECT_EQ(registry.getCamera(), nullptr); // its owner registers it, not the camera itself
}

TEST_F(CameraSetup, FieldOfViewMustBePositive) {
    Camera camera;
    // The cases share one camera and run in order. A refused value must leave the old one alone: 0
    // and -10 still read back as the default 45, while 0.5 replaces the 60 set just before.
    const struct {
        float degrees;
        bool accepted;
        float after;
    } cases[] = {{0.0f, false, 45.0f}, {-10.0f, false, 45.0f}, {60.0f, true, 60.0f}, {0.5f, true, 0.5f}};
    for (const auto& c : cases) {
        EXPECT_EQ(camera.setFov(c.degrees), c.accepted) << c.degrees;
        EXPECT_FLOAT_EQ(camera.getFov(), c.after) << c.degrees;
    }
    // The clip distances have no such range check: -1 and 0 are accepted and stored as given.
    EXPECT_TRUE(camera.setNear(-1.0f));
    EXPECT_TRUE(camera.setFar(0.0f));
    EXPECT_FLOAT_EQ(camera.getNear(), -1.0f);
    EXPECT_FLOAT_EQ(camera.getFar(), 0.0f);
}

TEST_F(CameraSetup, EyeIsTheParentsTranslationPlusItsOwn) {
    SceneNode creature("wurm");
    Camera* camera = new Camera();
    creature.addChild(camera);
    creature.setPosition(10.0f, 0.0f, 5.0f);
    creature.setRotationY(1.3f); // the parent's turn never moves the eye
    camera->setPosition(0.0f, 70.0f, 0.0f);
    expectVectorNear(camera->eyePosition(), Vector3(10, 70, 5), 1e-6f);
}

TEST_F(CameraSetup, EyeOfACameraWithoutParentIsItsOwnTranslation) {
    Camera camera;
    camera.setPosition(3.0f, -2.0f, 8.0f);
    expectVectorNear(camera.eyePosition(), Vector3(3, -2, 8), 1e-6f);
}

TEST_F(CameraSetup, DestroyedActiveCameraLeavesTheRegistry) {
    SceneNode creature("wurm");
    Camera* follow = new Camera();
    Camera* overhead = new Camera();
    creature.addChild(follow);
    creature.addChild(overhead);
    registry.setCamera(follow);
    creature.deleteChild(overhead); // not the registered one: the slot stays
    EXPECT_EQ(registry.getCamera(), follow);
    creature.deleteChild(follow);
    EXPECT_EQ(registry.getCamera(), nullptr);
}

TEST_F(CameraSetup, DestroyedThroughItsFrustumSideToo) {
    Frustrum* camera = new Camera();
    // The slot takes a Camera, so the pointer is cast back; that is valid because the object was
    // created as one. Deleting through the Frustrum pointer must still run the Camera part of the
    // destructor, which empties the slot.
    registry.setCamera(static_cast<Camera*>(camera));
    delete camera;
    EXPECT_EQ(registry.getCamera(), nullptr);
}
