/*
 * Checks the rotation about an axis and then flies a camera with key and mouse messages, using a
 * fake clock. The fixture puts input, timer and collision in place before it builds the camera,
 * and hangs the camera under an empty root. A test sends its messages first and then calls
 * frame(), which moves the clock and updates input, timer and camera in that order, so the camera
 * sees this frame's input and time.
 */
#include "render/FPSCamera.h"
#include "collision/CollisionDetection.h"
#include "collision/CollisionPacket.h"
#include "core/InputControl.h"
#include "core/ModuleManager.h"
#include "core/SceneNode.h"
#include "core/Timer.h"
#include "platform/PlatformControl.h"
#include "support/MathExpectations.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const float PI = 3.14159265f;

// Milliseconds. It is a global because the tick source is a plain function pointer and can carry
// no state of its own.
DWORD g_ticks = 0;
DWORD fakeTicks() {
    return g_ticks;
}

struct AxisTurn {
    float angle;
    Vector3 v;
    Vector3 axis;
    Vector3 expected;
};

} // namespace

TEST(FPSCamera, RotatesAroundAUnitAxisRightHanded) {
    // Makes (third, third, third) a unit vector. A turn of 120 degrees about that diagonal carries
    // the x axis onto the y axis.
    const float third = 1.0f / std::sqrt(3.0f);
    const AxisTurn turns[] = {
        {PI / 2, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {PI / 2, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
        {-PI / 2, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
        {PI, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}},
        {0.3f, {0, 2, 0}, {0, 1, 0}, {0, 2, 0}}, // along the axis nothing moves
        {2 * PI / 3, {1, 0, 0}, {third, third, third}, {0, 1, 0}},
    };
    for (const AxisTurn& turn : turns) {
        // The rotation works in place, so the constant table entry is copied first.
        Vector3 v = turn.v;
        FPSCamera::rotateAroundAxis(turn.angle, &v, &turn.axis);
        SCOPED_TRACE(testing::Message() << "angle " << turn.angle);
        expectVectorNear(v, turn.expected, 1e-5f);
    }
}

class FPSCameraFlight : public ::testing::Test {
protected:
    FPSCameraFlight() : root("root") {
        g_moduleManager = &registry;
        platformSetTickSource(&fakeTicks);
        g_ticks = 1000;
        input = new InputControl();
        timer = new Timer();
        new CollisionDetection();
        registry.setSceneRoot(nullptr); // the scene below is the test's own
        camera = new FPSCamera();
        root.addChild(camera);
    }
    ~FPSCameraFlight() override {
        platformSetTickSource(nullptr);
        g_moduleManager = nullptr;
    }

    // One frame of dt seconds, as the frame loop runs it.
    void frame(float seconds) {
        // The cast cuts off fractions of a millisecond: 0.5 seconds adds 500 ticks, and 0 leaves
        // the clock standing, which gives a frame that turns without flying.
        g_ticks += DWORD(seconds * 1000.0f);
        input->update();
        timer->update();
        registry.setSceneRoot(&root);
        camera->update();
        registry.setSceneRoot(nullptr);
    }
    void holdKey(char key) { input->handleMessage(WM_KEYDOWN, WPARAM(key), 0); }

    // Declared before root and therefore destroyed after it.
    ModuleManager registry;
    SceneNode root; // empty scene: every flight is free
    InputControl* input;
    Timer* timer;
    FPSCamera* camera;
};

TEST_F(FPSCameraFlight, StartsAsTheFreeCameraOfTheEngine) {
    EXPECT_FLOAT_EQ(input->getSensitivity(), 0.01f);
    EXPECT_TRUE(input->isMouseActive());
    EXPECT_FLOAT_EQ(camera->getSpeed(), 15.0f);
    expectVectorNear(camera->getPacket()->ellipsoidRadius, Vector3{2, 6, 2}, 1e-5f);
    expectVectorNear(camera->getPacket()->worldPosition, Vector3{0, 1, -1}, 1e-5f);
}

TEST_F(FPSCameraFlight, KeysFlyAlongTheLookDirectionAndSideways) {
    // A key moves the camera 15 * 0.5 = 7.5 units from its start at (0, 1, -1). It looks along +z
    // with y up, so its right side is -x; that is why D lowers x and A raises it.
    const struct {
        char key;
        Vector3 end;
    } flights[] = {
        {'W', {0, 1, -1 + 7.5f}}, {'S', {0, 1, -1 - 7.5f}}, {'A', {7.5f, 1, -1}}, {'D', {-7.5f, 1, -1}}};
    for (const auto& flight : flights) {
        SCOPED_TRACE(flight.key);
        // A fresh camera starts each flight from the same point, so the ends do not add up.
        FPSCamera* fresh = new FPSCamera();
        root.deleteChild(camera);
        root.addChild(camera = fresh);
        holdKey(flight.key);
        frame(0.5f); // 15 units a second for half a second
        expectVectorNear(camera->getDirection(), Vector3{0, 0, 1}, 1e-5f);
        expectVectorNear(camera->getPosition(), flight.end, 1e-5f);
        // Without the release this key would still be held during the next flight.
        input->handleMessage(WM_KEYUP, WPARAM(flight.key), 0);
    }
}

TEST_F(FPSCameraFlight, MouseTurnsTheViewWithoutLimit) {
    // 157 pixels at sensitivity 0.01 make a quarter turn.
    SetCursorPos(InputControl::PIN_X + 157, InputControl::PIN_Y);
    // The message carries no coordinates, so the cursor has to be moved before it is sent.
    input->handleMessage(WM_MOUSEMOVE, 0, 0);
    frame(0.0f);
    EXPECT_NEAR(camera->getYaw(), 1.57f, 1e-5f);
    expectVectorNear(camera->getDirection(), Vector3{-std::sin(1.57f), 0, std::cos(1.57f)}, 1e-5f);
    // Pitch keeps growing past straight up: nothing clamps it.
    for (int i = 0; i < 3; ++i) {
        // The offset counts from the pin, so the same cursor position adds 100 * 0.01 = 1 radian
        // in each pass, 3 in total and well beyond a quarter turn.
        SetCursorPos(InputControl::PIN_X, InputControl::PIN_Y + 100);
        input->handleMessage(WM_MOUSEMOVE, 0, 0);
        frame(0.0f);
    }
    EXPECT_NEAR(camera->getPitch(), 3.0f, 1e-5f);
}
