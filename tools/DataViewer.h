// Renders the generated data with the game's own renderer, loaders, camera and
// collision into screenshots (TGA files, top row first), so a person can look
// at every model, texture and level. Runs inside the data folder; owns the
// registry it creates for the whole run.
#pragma once

#include <string>

class SceneNode;
class Camera;

class DataViewer {
public:
    DataViewer(std::string outputFolder, int width, int height);
    ~DataViewer();

    bool ok() const { return ready; }
    void shootModels();
    void shootCreatureAnimations();
    void shootLevels();
    void shootTextures();
    // A creature with its label under the follow camera, with the display and the round-end texts over it.
    void shootDisplay();
    // Each weapon in the creature's hand, from beside it and through its own eyes.
    void shootHeldWeapons();

private:
    void advanceClock(unsigned milliseconds);
    void shoot(SceneNode* root, Camera& camera, const std::string& name);
    void save(const std::string& name);

    std::string folder;
    int width, height;
    bool ready = false;
};
