/*
 * Checks how window messages turn into input state that is read once per frame. handleMessage
 * records keys, buttons and cursor movement; update ends the frame by clearing one-shot presses
 * and clicks and publishing the movement gathered since the last call. The cursor is pinned at
 * (300, 300), and movement is measured from there. The tested object registers itself with the
 * global module manager, which then owns it.
 */
#include "core/InputControl.h"

#include "core/ModuleManager.h"
#include "platform/PlatformControl.h"

#include <gtest/gtest.h>

namespace {

class InputControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manager has to exist first, because constructing InputControl registers it there.
        g_moduleManager = new ModuleManager;
        countBefore = platformCursorDisplayCount();
        input = new InputControl;
    }
    void TearDown() override {
        // This also destroys input, so the fixture must not delete it as well.
        delete g_moduleManager;
        g_moduleManager = nullptr;
    }
    void key(UINT message, WPARAM vk) { EXPECT_TRUE(input->handleMessage(message, vk, 0)); }
    void moveCursorTo(int x, int y) {
        // The handler reads the cursor position itself, as the message carries no coordinates
        // here, so the cursor must be moved first.
        SetCursorPos(x, y);
        EXPECT_TRUE(input->handleMessage(WM_MOUSEMOVE, 0, 0));
    }
    InputControl* input = nullptr;
    int countBefore = 0;
};

} // namespace

TEST_F(InputControlTest, ConstructionRegistersPinsAndHidesTheCursor) {
    EXPECT_EQ(g_moduleManager->getInputControl(), input);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 300);
    EXPECT_EQ(p.y, 300);
    EXPECT_EQ(platformCursorDisplayCount(), countBefore - 1);
    EXPECT_FALSE(input->isCursorVisible());
    EXPECT_TRUE(input->isMouseActive());
    EXPECT_FLOAT_EQ(input->getSensitivity(), 0.005f);
    delete g_moduleManager;
    // Set to null so that the delete in TearDown does nothing.
    g_moduleManager = nullptr;
    EXPECT_EQ(platformCursorDisplayCount(), countBefore);
}

TEST_F(InputControlTest, KeyPressedAndReleasedBetweenFramesActsForExactlyOneFrame) {
    key(WM_KEYDOWN, 'W');
    // The press is recorded on release, so a tap shorter than a frame is still seen until the next
    // update.
    key(WM_KEYUP, 'W');
    EXPECT_FALSE(input->isKeyDown('W'));
    EXPECT_TRUE(input->wasKeyPressed('W'));
    input->update();
    EXPECT_FALSE(input->wasKeyPressed('W'));
}

TEST_F(InputControlTest, HeldKeyWithAutoRepeatIsPressedOnlyAfterItsRelease) {
    key(WM_KEYDOWN, VK_SPACE);
    for (int frame = 0; frame < 3; ++frame) {
        key(WM_KEYDOWN, VK_SPACE); // auto-repeat
        EXPECT_TRUE(input->isKeyDown(VK_SPACE));
        EXPECT_FALSE(input->wasKeyPressed(VK_SPACE));
        input->update();
    }
    key(WM_KEYUP, VK_SPACE);
    EXPECT_TRUE(input->wasKeyPressed(VK_SPACE));
    EXPECT_FALSE(input->isKeyDown(VK_SPACE));
}

TEST_F(InputControlTest, KeyUpWithoutKeyDownSetsNoPress) {
    // A release counts as a press only if the key was recorded as down before.
    key(WM_KEYUP, VK_RETURN);
    EXPECT_FALSE(input->wasKeyPressed(VK_RETURN));
}

TEST_F(InputControlTest, KeyWhoseUpNeverCameStaysHeld) {
    key(WM_KEYDOWN, 'A');
    // update clears the one-shot flags but leaves the held state alone.
    for (int frame = 0; frame < 5; ++frame)
        input->update();
    EXPECT_TRUE(input->isKeyDown('A'));
}

TEST_F(InputControlTest, KeyCodesOutsideTheTableAreIgnored) {
    // The largest value would become -1 as a signed int, so an upper bound checked after such a
    // conversion would miss it. The messages still count as handled.
    for (WPARAM code : {WPARAM(256), WPARAM(1000), ~WPARAM(0)}) {
        key(WM_KEYDOWN, code);
        key(WM_KEYUP, code);
    }
    for (int code : {-1, 256, 100000}) {
        EXPECT_FALSE(input->isKeyDown(code));
        EXPECT_FALSE(input->wasKeyPressed(code));
    }
    // 255 is the last valid index, which guards against a bound that is one too low.
    key(WM_KEYDOWN, 255);
    EXPECT_TRUE(input->isKeyDown(255));
}

TEST_F(InputControlTest, MouseMovementIsPublishedOneFrameLaterAndTheCursorRecentred) {
    moveCursorTo(310, 300);
    EXPECT_FLOAT_EQ(input->getMouseDeltaX(), 0.0f);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 300);
    EXPECT_EQ(p.y, 300);
    input->update();
    // 10 pixels times the default sensitivity 0.005 gives 0.05.
    EXPECT_FLOAT_EQ(input->getMouseDeltaX(), 0.05f);
    EXPECT_FLOAT_EQ(input->getMouseDeltaY(), 0.0f);
    input->update();
    EXPECT_FLOAT_EQ(input->getMouseDeltaX(), 0.0f);
}

TEST_F(InputControlTest, MovesInOneFrameAddUpAndTheRecentringMoveChangesNothing) {
    moveCursorTo(310, 290);
    // At the centre the offset is zero, so this adds nothing. The sums are 10 - 10 = 0 on x and
    // -10 + 20 = 10 on y, which gives 0.05.
    moveCursorTo(300, 300); // the move the re-centring itself causes
    moveCursorTo(290, 320);
    input->update();
    EXPECT_FLOAT_EQ(input->getMouseDeltaX(), 0.0f);
    EXPECT_FLOAT_EQ(input->getMouseDeltaY(), 0.05f);
}

TEST_F(InputControlTest, SensitivityAppliesToMovementGatheredAfterTheChange) {
    moveCursorTo(310, 300);
    input->setSensitivity(0.1f);
    moveCursorTo(310, 300);
    input->update();
    // Each move is scaled as it arrives: 10 x 0.005 plus 10 x 0.1. Scaling the sum in update would
    // give 2 instead.
    EXPECT_FLOAT_EQ(input->getMouseDeltaX(), 0.05f + 1.0f);
}

TEST_F(InputControlTest, LeftButtonClickIsOneShotAndSecondButtonNeverSet) {
    // As with keys, a release without a button down before it makes no click.
    EXPECT_TRUE(input->handleMessage(WM_LBUTTONUP, 0, 0));
    EXPECT_FALSE(input->wasLeftClicked());
    EXPECT_TRUE(input->handleMessage(WM_LBUTTONDOWN, 0, 0));
    EXPECT_TRUE(input->isLeftButtonDown());
    input->update();
    EXPECT_TRUE(input->isLeftButtonDown());
    EXPECT_TRUE(input->handleMessage(WM_LBUTTONUP, 0, 0));
    EXPECT_TRUE(input->wasLeftClicked());
    EXPECT_FALSE(input->isLeftButtonDown());
    input->update();
    EXPECT_FALSE(input->wasLeftClicked());
    EXPECT_FALSE(input->handleMessage(WM_RBUTTONDOWN, 0, 0));
    EXPECT_FALSE(input->isSecondButtonDown());
    EXPECT_FALSE(input->wasSecondClicked());
}

TEST_F(InputControlTest, SystemKeysAndOtherMessagesAreNotHandled) {
    for (UINT message : {UINT(WM_SYSKEYDOWN), UINT(WM_SYSKEYUP), UINT(WM_CHAR), UINT(WM_SIZE)})
        EXPECT_FALSE(input->handleMessage(message, VK_F10, 0));
    // The unhandled messages must leave the key table untouched too.
    EXPECT_FALSE(input->isKeyDown(VK_F10));
}

TEST_F(InputControlTest, ShowCursorMovesTheSystemCounterOnlyOnAChange) {
    int hidden = platformCursorDisplayCount();
    input->showCursor(false);
    EXPECT_EQ(platformCursorDisplayCount(), hidden);
    input->showCursor(true);
    // The system counter would add up repeated shows, and one hide could not undo them. Calls that
    // change nothing must therefore not reach it.
    input->showCursor(true);
    EXPECT_EQ(platformCursorDisplayCount(), hidden + 1);
    EXPECT_TRUE(input->isCursorVisible());
    input->showCursor(false);
    EXPECT_EQ(platformCursorDisplayCount(), hidden);
}
