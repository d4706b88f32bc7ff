// A headless game for gameplay tests: a scratch folder with hand-made data
// (the working directory while the world lives), the engine modules in the
// registry, a scripted clock that advances by a fixed step per frame, the
// recording sound stand-in, and frames run like the game's own.
#pragma once

#include "support/GameFolder.h"
#include "support/RecordingSound.h"

#include <cstdint>
#include <string>
#include <vector>

class SceneNode;
class Team;
class TeamManager;
class Wurm;

class GameWorld {
public:
    explicit GameWorld(const GameDataSet& data);
    ~GameWorld();
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    // Loads through a fresh GameLoader, as the program does; the registry owns
    // the root.
    SceneNode* load(const std::string& level);
    // Advances the clock by stepMs and runs one frame.
    void frame(int count = 1);
    void key(int virtualKey, bool down);
    void mouseMove(int dx, int dy);

    SceneNode* root() const;
    TeamManager* teams() const;
    Wurm* activeWurm() const;         // the one active creature; null when none or several
    std::vector<Wurm*> wurms() const; // in scene order
    int activeCount() const;
    Team* teamNamed(const std::string& name) const;

    RecordingSound& sound() { return recorder; }
    const TempDir& dir() const { return folder.dir(); }

    uint32_t stepMs = 10;

private:
    GameFolder folder;
    RecordingSound recorder;
};
