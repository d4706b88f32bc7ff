/*
 * Draws the overlay in two passes: icons, centre mark and power bar as quads in device
 * coordinates, then the weapon numbers and the message as text. What appears depends on the flags
 * and values set since the last reset. The weapon list is only read through a borrowed pointer, so
 * it has to stay alive until the frame is drawn or the pointer is reset.
 */
#include "game/Hud.h"

#include "core/DebugLog.h"
#include "core/ModuleManager.h"
#include "core/Timer.h"
#include "game/WeaponSlot.h"
#include "render/Font.h"
#include "render/Texture.h"
#include "render/TextureManager.h"

#include <GL/gl.h>
#include <cstdint>
#include <cstdio>

namespace {
// Side of an atlas cell in texture units, so eight fit along an edge. The weapon bar also uses it
// as half an icon's width and as the step between its numbers, so a change here shifts the bar
// too.
const float CELL = 0.125f;
const float DEFAULT_HOTKEY_COLOR[4] = {0.8f, 0.8f, 0.8f, 0.8f};
const float SELECTED_HOTKEY_COLOR[4] = {1.0f, 0.0f, 0.0f, 1.0f};
const int32_t MESSAGE_LIFETIME_MS = 2000;

// One atlas quad in device coordinates; the lower edge takes the larger t.
void atlasQuad(float s0, float t0, float x0, float y0, float x1, float y1) {
    glTexCoord2f(s0, t0 + CELL);
    glVertex2f(x0, y0);
    glTexCoord2f(s0 + CELL, t0 + CELL);
    glVertex2f(x1, y0);
    glTexCoord2f(s0 + CELL, t0);
    glVertex2f(x1, y1);
    glTexCoord2f(s0, t0);
    glVertex2f(x0, y1);
}

void setFontColor(Font* font, const float rgba[4]) {
    font->setColor(rgba[0], rgba[1], rgba[2], rgba[3]);
}

uint32_t frameTicks() {
    return g_moduleManager->getTimer()->getLastTicks();
}
} // namespace

Hud::Hud() {
    debugLog("Hud Constructed\n");
    g_moduleManager->setHud(this);
    hudTexture = g_moduleManager->getTextureManager()->getTexture("hud");
    font = new Font("font", 3.0f);
    smallFont = new Font("font", 1.5f);
    setFontColor(smallFont, DEFAULT_HOTKEY_COLOR);
    reset();
}

Hud::~Hud() {
    debugLog("Hud Destructed\n");
    delete font;
    delete smallFont;
}

void Hud::reset() {
    power = 0.0f;
    crosshair = false;
    powerBar = false;
    targetMarker = false;
    targetFound = false;
    weaponList = nullptr;
    // No slot has index -1, so no hotkey is drawn in the selected colour.
    selectedWeapon = -1;
}

// The centre holds one mark at a time: whichever is asked for last switches the other off.
void Hud::showCrosshair() {
    crosshair = true;
    targetMarker = false;
}

void Hud::showTargetMarker() {
    targetMarker = true;
    crosshair = false;
}

// A new message replaces the one on show and starts its own 2000 ms.
void Hud::showMessage(std::string text) {
    message = std::move(text);
    messageStart = frameTicks();
}

void Hud::render() {
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    // Both matrices are overwritten, not pushed, so later drawing cannot count on the scene's
    // projection still being there.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    if (hudTexture)
        hudTexture->bind();
    glDisable(GL_CULL_FACE);

    // Without the atlas the icons would be bare white boxes: leave them out.
    if (hudTexture) {
        renderCenterMark();
        renderWeaponIcons();
    }
    renderPowerBar();

    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);

    renderWeaponNumbers();
    renderMessage();
}

void Hud::renderCenterMark() {
    glBegin(GL_QUADS);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (crosshair)
        atlasQuad(0.0f, 0.0f, -0.1f, -0.12f, 0.1f, 0.12f);
    glEnd();
    if (targetMarker) {
        if (targetFound)
            glColor4f(1.0f, 0.5f, 0.5f, 0.9f);
        else
            glColor4f(0.5f, 0.5f, 1.0f, 0.9f);
        glBegin(GL_QUADS);
        atlasQuad(0.0f, CELL, -0.1f, -0.12f, 0.1f, 0.12f);
        glEnd();
        glEnable(GL_TEXTURE_2D);
    }
}

void Hud::renderWeaponIcons() {
    glBegin(GL_QUADS);
    if (weaponList) {
        // Centre of the first icon, chosen so that the row is centred on 0. Five slots start at
        // 0.125 - 0.625 = -0.5 and, in steps of 0.25, end at 0.5.
        float x = CELL - static_cast<float>(weaponList->size()) * CELL;
        float t = 0.0f;
        for (const WeaponSlot* slot : *weaponList) {
            // Only 0 counts as empty and draws black; the unlimited mark -1 draws like a stocked
            // slot.
            if (slot->ammo == 0)
                glColor4f(0.0f, 0.0f, 0.0f, 0.9f);
            else
                glColor4f(1.0f, 1.0f, 1.0f, 0.9f);
            atlasQuad(CELL, t, x - 0.125f, -0.825f, x + 0.125f, -0.575f);
            t += CELL;
            x += 0.25f;
        }
    }
    glEnd();
}

void Hud::renderPowerBar() {
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    if (powerBar) {
        // The bar grows rightwards from -0.25: power 0 gives no width, 0.5 ends at 0 and 1 ends at
        // 0.25. The value is not clamped here.
        float end = power * 0.5f - 0.25f;
        glColor4f(1.0f, 0.0f, 0.0f, 0.8f);
        glVertex2f(-0.25f, -0.5f);
        glVertex2f(end, -0.5f);
        glVertex2f(end, -0.4f);
        glVertex2f(-0.25f, -0.4f);
    }
    glEnd();
    glEnable(GL_TEXTURE_2D);
    if (powerBar)
        font->printAligned(0.5f, 0.242f, "Power", 2);
}

void Hud::renderWeaponNumbers() {
    if (!weaponList)
        return;
    // Text runs from 0 to 1 across the window, the icons from -1 to 1. Five slots give 0.1875 +
    // 0.0625 = 0.25, which is the first icon's centre at -0.5; a step of CELL here equals the
    // icons' 0.25.
    float u = (1.0f - static_cast<float>(weaponList->size()) * CELL) * 0.5f + 0.0625f;
    char buffer[32];
    for (size_t i = 0; i < weaponList->size(); ++i) {
        int ammo = (*weaponList)[i]->ammo;
        // Unlimited ammunition is negative and gets no count, but its hotkey is still printed.
        if (ammo >= 0) {
            std::snprintf(buffer, sizeof buffer, "%d", ammo);
            font->print(u, 0.1f, buffer);
        }
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(i) + 1);
        bool selected = static_cast<int>(i) == selectedWeapon;
        setFontColor(smallFont, selected ? SELECTED_HOTKEY_COLOR : DEFAULT_HOTKEY_COLOR);
        smallFont->print(u - 0.055f, 0.175f, buffer);
        u += CELL;
    }
}

// The age is an unsigned difference, so it survives the wrap: a message stamped at 4294967040 and
// looked at on tick 256 is 512 ms old and stays.
void Hud::renderMessage() {
    if (message.empty())
        return;
    // Signed, so a wrap of the tick count does not keep a message forever.
    if (static_cast<int32_t>(frameTicks() - messageStart) > MESSAGE_LIFETIME_MS) {
        message.clear();
        messageStart = 0;
        return;
    }
    font->printAligned(0.5f, 0.8f, message.c_str(), 2);
}
