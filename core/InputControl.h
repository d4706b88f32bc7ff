// Polled keyboard and mouse state fed by the window procedure. Key releases
// and clicks are one-shot until the next update; mouse movement gathered in a
// frame is published by the update at its end. The cursor is kept hidden and
// pinned to the screen point (300, 300). Registers itself; the registry owns it.
#pragma once

#include "platform/Win32Api.h"

class InputControl {
public:
    InputControl();
    virtual ~InputControl();

    bool handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void update();

    bool isKeyDown(int key) const;
    bool wasKeyPressed(int key) const;
    bool isLeftButtonDown() const { return leftButtonHeld; }
    bool wasLeftClicked() const { return leftButtonClicked; }
    bool isSecondButtonDown() const { return secondButtonHeld; }
    bool wasSecondClicked() const { return secondButtonClicked; }
    float getMouseDeltaX() const { return mouseDeltaX; }
    float getMouseDeltaY() const { return mouseDeltaY; }
    float getSensitivity() const { return sensitivity; }
    void setSensitivity(float value) { sensitivity = value; }
    void setMouseActive(bool active) { mouseActive = active; }
    bool isMouseActive() const { return mouseActive; }
    void showCursor(bool show);
    bool isCursorVisible() const { return cursorVisible; }

    static const int PIN_X = 300;
    static const int PIN_Y = 300;
    static const int KEY_COUNT = 256;

private:
    static bool validKey(WPARAM key) { return key < KEY_COUNT; }

    bool mouseActive = true;
    bool keysHeld[KEY_COUNT] = {};
    bool keysPressed[KEY_COUNT] = {};
    float mouseDeltaX = 0.0f;
    float mouseDeltaY = 0.0f;
    float pendingX = 0.0f;
    float pendingY = 0.0f;
    float sensitivity = 0.005f;
    bool leftButtonHeld = false;
    bool secondButtonHeld = false;
    bool leftButtonClicked = false;
    bool secondButtonClicked = false;
    bool cursorVisible = false;
};
