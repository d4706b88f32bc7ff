/*
 * Collects window messages into held flags, one-shot flags and pending mouse movement, which the
 * game then polls. update closes a frame: it publishes the movement and clears the one-shots, so
 * they must be read before it runs. The module registry must exist before construction.
 */
#include "core/InputControl.h"

#include "core/DebugLog.h"
#include "core/ModuleManager.h"

InputControl::InputControl() {
    debugLog("InputControl Konstruktor\n");
    g_moduleManager->setInputControl(this);
    SetCursorPos(PIN_X, PIN_Y);
    ShowCursor(FALSE);
}

InputControl::~InputControl() {
    debugLog("InputConrol Destruktor\n");
    if (!cursorVisible) {
        cursorVisible = true;
        ShowCursor(TRUE);
    }
}

bool InputControl::isKeyDown(int key) const {
    return key >= 0 && key < KEY_COUNT && keysHeld[key];
}

bool InputControl::wasKeyPressed(int key) const {
    return key >= 0 && key < KEY_COUNT && keysPressed[key];
}

bool InputControl::handleMessage(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_KEYDOWN:
        if (validKey(wParam))
            keysHeld[wParam] = true;
        return true;
    case WM_KEYUP:
        if (validKey(wParam)) {
            // A release counts only if its press was seen here, so a key already down beforehand
            // gives no one-shot.
            if (keysHeld[wParam])
                keysPressed[wParam] = true;
            keysHeld[wParam] = false;
        }
        return true;
    case WM_MOUSEMOVE: {
        POINT p;
        GetCursorPos(&p);
        // The re-centring below posts a move of its own, which lands here.
        if (p.x == PIN_X && p.y == PIN_Y)
            return true;
        // Moves within a frame add up: at sensitivity 0.005 a cursor at (310, 296) adds 0.05 and
        // -0.02.
        pendingX += (p.x - PIN_X) * sensitivity;
        pendingY += (p.y - PIN_Y) * sensitivity;
        // Without the return to the pin, the next move would count this offset again and the
        // cursor would stop at the screen edge.
        SetCursorPos(PIN_X, PIN_Y);
        return true;
    }
    case WM_LBUTTONDOWN:
        leftButtonHeld = true;
        return true;
    case WM_LBUTTONUP:
        if (leftButtonHeld)
            leftButtonClicked = true;
        leftButtonHeld = false;
        return true;
    default:
        return false;
    }
}

void InputControl::update() {
    for (bool& pressed : keysPressed)
        pressed = false;
    mouseDeltaX = pendingX;
    mouseDeltaY = pendingY;
    leftButtonClicked = false;
    secondButtonClicked = false;
    pendingX = 0.0f;
    pendingY = 0.0f;
}

void InputControl::showCursor(bool show) {
    // ShowCursor keeps a display count, so it is called only on a change of state to keep the
    // count balanced.
    if (show && !cursorVisible) {
        cursorVisible = true;
        ShowCursor(TRUE);
    } else if (!show && cursorVisible) {
        cursorVisible = false;
        ShowCursor(FALSE);
    }
}
