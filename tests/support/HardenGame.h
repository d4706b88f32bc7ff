// The whole game in-process on a scratch copy of the generated data folder:
// the real start-up, frame loop and shutdown of GameLoop with the real SDL
// window, GL and sound layers, input pushed as SDL events (the path a
// player's keys take) and a scripted clock that advances a fixed step per
// frame. Data files can be removed or cut before the start. Read-outs of the
// running round for checks. Needs a display: run under xvfb-run.
#pragma once

#include "game/GameLoop.h"
#include "support/TempDir.h"

#include <cstdint>
#include <string>
#include <vector>

class SceneNode;
class Team;
class TeamManager;
class Weapon;
class Wurm;
class csgObject;

class HardenGame {
public:
    // Copies the working directory's data folder; the copy is the working
    // directory while the object lives.
    HardenGame();
    ~HardenGame();
    HardenGame(const HardenGame&) = delete;
    HardenGame& operator=(const HardenGame&) = delete;

    // Data changes, before start().
    bool removeFile(const std::string& relative) const;
    bool cutInHalf(const std::string& relative) const;
    void writeFile(const std::string& relative, const std::string& text) const;
    // Every data file, relative to the folder, sorted.
    std::vector<std::string> dataFiles() const;

    bool start();
    // One frame of the loop after the clock moved on; false when it quit.
    bool frame();
    // Runs frames until done() holds or the limit passes; true when it held.
    template <class Done> bool runUntil(Done done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            if (!frame())
                return false;
        }
        return done();
    }
    int framesRun() const { return frames; }
    // Runs one frame and returns the screen text whose glyphs stand with
    // their lower edge at the given fraction of the window height.
    std::string frameText(float heightFraction, const float rgb[3]);

    // One scripted turn of the active creature, the way a player plays it:
    // a few steps forward, a jump, the weapon of the slot (0 to 4) chosen with
    // its digit key and fired with the left button (the shotgun twice, and
    // after dropping the dynamite the creature backs off). Then frames run
    // until the turn has passed. False when no creature was active, the
    // weapon could not be taken or the turn did not pass within the frames.
    bool playTurn(int slot, int waitFrames = 1500);
    // What the last playTurn saw: the weapon taken (null when none could be)
    // and the shots it had fired while its holder still played.
    struct TurnRecord {
        Weapon* weapon = nullptr;
        unsigned shots = 0;
        int waitFrames = 0;
    };
    const TurnRecord& lastTurnRecord() const { return lastTurn; }
    // The turn of this creature is over: it is gone, another one is active,
    // or, once it has taken a weapon, it holds none any more.
    bool turnPassed(const Wurm* holder, bool weaponTaken) const;

    // Input, delivered as SDL events that the next frame's message pump takes.
    void key(const char* name, bool down);
    void button(bool down);
    void mouse(int dx, int dy);

    GameLoop& loop() { return game; }
    bool started() const { return running; }

    SceneNode* root() const;
    TeamManager* teams() const;
    unsigned teamCount() const;
    std::vector<Wurm*> wurms() const; // in scene order
    int activeCount() const;
    Wurm* activeWurm() const; // the one active creature, null when none or several
    std::vector<csgObject*> terrain() const;
    // Every face count of every terrain piece, in scene order.
    std::vector<size_t> terrainFaces() const;
    // Every terrain piece is a closed solid; the first bad piece is described.
    bool terrainClosed(std::string* why) const;

    void holdFrames(const char* keyName, int count);
    void clickFrames(int count);

    static uint32_t now;
    uint32_t stepMs = 16;

private:
    TempDir folder;
    std::string previousDir;
    GameLoop game;
    bool running = false;
    int frames = 0;
    TurnRecord lastTurn;
};
