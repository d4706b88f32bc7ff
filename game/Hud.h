// The two-dimensional overlay drawn over the scene: crosshair or target marker,
// power bar, the active team's weapon bar and one timed message. Reset at the
// start of every frame and filled by the objects updated during it; only the
// message outlives a frame. Registers itself; the registry owns it. The "hud"
// texture is borrowed from the texture manager; the two fonts are owned. Make
// it after the window: its fonts build display lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Font;
class Texture;
struct WeaponSlot;

class Hud {
public:
    Hud();
    ~Hud();
    Hud(const Hud&) = delete;
    Hud& operator=(const Hud&) = delete;

    void reset();
    void render();

    void showCrosshair();
    void hideCrosshair() { crosshair = false; }
    void showTargetMarker();
    void hideTargetMarker() { targetMarker = false; }
    void setTargetFound() { targetFound = true; }
    void showPowerBar() { powerBar = true; }
    void hidePowerBar() { powerBar = false; }
    void setPower(float value) { power = value; }
    void setWeaponList(const std::vector<WeaponSlot*>* slots) { weaponList = slots; }
    void setSelectedWeapon(int index) { selectedWeapon = index; }
    void showMessage(std::string text);

    // Read by tests and by nothing in the game.
    bool isCrosshairShown() const { return crosshair; }
    bool isTargetMarkerShown() const { return targetMarker; }
    bool isTargetFound() const { return targetFound; }
    bool isPowerBarShown() const { return powerBar; }
    float getPower() const { return power; }
    const std::vector<WeaponSlot*>* getWeaponList() const { return weaponList; }
    int getSelectedWeapon() const { return selectedWeapon; }
    const std::string& getMessage() const { return message; }
    uint32_t getMessageStart() const { return messageStart; }

private:
    void renderCenterMark();
    void renderWeaponIcons();
    void renderPowerBar();
    void renderWeaponNumbers();
    void renderMessage();

    Font* font = nullptr;
    Font* smallFont = nullptr;
    Texture* hudTexture = nullptr;
    bool crosshair = false;
    bool powerBar = false;
    float power = 0.0f;
    const std::vector<WeaponSlot*>* weaponList = nullptr;
    std::string message;
    uint32_t messageStart = 0;
    int selectedWeapon = -1;
    bool targetMarker = false;
    bool targetFound = false;
};
