// The one way a test drives the game. Its data is hand-made (a GameDataSet
// written to a scratch folder) or a scratch copy of the generated data folder;
// either is the working directory while the game lives, and the clock is a
// scripted tick count that only frames (and advanceClock) move. It runs in
// one of three ways: the loop's body called frame by frame on the engine
// modules (Scene), the same with a GL window, the Hud and an empty scene to
// build on (Display), or the program's own start-up, frame loop and shutdown
// (Program). Input has one vocabulary for all three: keys by their SDL names
// ("W", "Space", "Return", "F2"), mouse movement and the left button; what a
// test sends before a frame, that frame sees. The registry owns the modules
// and the scene; pointers the read-outs return are borrowed. One at a time.
#pragma once

#include "support/GameData.h"
#include "support/GameFolder.h"
#include "support/RecordingSound.h"

#include "core/Vector3.h"
#include "game/GameLoop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GLTestContext;
class Hud;
class SceneNode;
class Team;
class TeamManager;
class Weapon;
class Wurm;
class csgObject;

enum class TestGameFrames { Scene, Display, Program };
// Recorded: the recording stand-in answers every FSOUND_ call; Real: the
// platform's sound layer on SDL's dummy driver.
enum class TestGameSound { Recorded, Real };
struct TestGameOptions {
    TestGameFrames frames = TestGameFrames::Scene;
    TestGameSound sound = TestGameSound::Recorded;
    uint32_t stepMs = 10; // what frame() moves the clock by
};

class TestGame {
public:
    using Frames = TestGameFrames;
    using Sound = TestGameSound;
    using Options = TestGameOptions;
    // Frames in-process with a window: the Hud, the fonts and drawing work.
    static Options withDisplay();
    // The real loop on the recording sound stand-in.
    static Options realLoop();
    // The whole game as a player runs it: the real loop, the real sound
    // layer, 16 ms a frame.
    static Options wholeGame();

    explicit TestGame(const GameDataSet& data, const Options& options = Options());
    // A scratch copy of the working directory's generated data.
    explicit TestGame(const Options& options = Options());
    ~TestGame();
    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;

    // Display: the window and its GL context exist. Program: start() made them.
    bool ok() const;

    // Program: the real start-up; false when it failed (the registry is gone
    // again then, as in the program).
    bool start();
    // Scene and Display: a level through a fresh GameLoader, as the program
    // loads one; the registry owns the root.
    SceneNode* load(const std::string& level);

    // The clock moves on by ms (the step when none is given), then one frame
    // runs. In-process that frame moves everything by those ms; the real
    // loop, like the game, moves by the length of the frame before. False
    // once the game has quit; it shuts down when the TestGame goes.
    bool frame();
    bool frame(uint32_t ms);
    bool frames(int count);
    bool frames(int count, uint32_t ms);
    // Runs frames until done() holds or the limit passes; true when it held.
    template <class Done> bool runUntil(Done done, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            if (!frame())
                return false;
        }
        return done();
    }
    int framesRun() const { return framesDone; }
    uint32_t stepMs() const { return options.stepMs; }
    // Program: started and not yet quit. In-process: always.
    bool running() const;
    // Time that passes inside a frame, as when an object is made in the
    // middle of a long one.
    void advanceClock(uint32_t ms);
    // The tick the frames read as "now".
    uint32_t tick() const;
    // Called after every frame that did not quit, to watch the game as it runs.
    std::function<void()> afterFrame;

    // Input, seen by the next frame.
    void key(const std::string& name, bool down);
    void mouse(int dx, int dy);
    void button(bool down);
    // Down for count frames, then up for one more, the frame that sees the
    // release: a key held, a tap with count 1, a click of the left button.
    void hold(const std::string& name, int count = 1);
    void click(int count = 1);

    // Runs one frame and returns the screen text in the given colour whose
    // glyphs stand with their lower edge at the given fraction of the window
    // height.
    std::string frameText(float heightFraction, const float rgb[3]);

    // Read-outs of the running game.
    SceneNode* root() const;
    TeamManager* teams() const;
    unsigned teamCount() const;
    Team* teamNamed(const std::string& name) const;
    Hud* hud() const;
    std::vector<Wurm*> wurms() const; // in scene order
    int activeCount() const;
    Wurm* activeWurm() const; // the one active creature; null when none or several
    std::vector<csgObject*> terrain() const;
    std::vector<size_t> terrainFaces() const; // of every terrain piece, in scene order
    // Every terrain piece is a closed solid; the first bad piece is described.
    bool terrainClosed(std::string* why) const;
    // Direct children of the root of one kind, in scene order.
    template <class T> std::vector<T*> inScene() const {
        std::vector<T*> found;
        if (SceneNode* scene = root())
            for (SceneNode* child : childrenOf(scene))
                if (T* match = dynamic_cast<T*>(child))
                    found.push_back(match);
        return found;
    }

    // Building a scene (Display): a flat box of terrain from (x0, bottomY, z0)
    // to (x1, topY, z1) in the root.
    csgObject* addSlab(float x0, float z0, float x1, float z1, float topY, float bottomY = -40.0f);
    // The ground height a downward sweep of a creature-sized body finds at (x, z).
    float groundAt(float x, float z) const;
    // A team of count creatures dropped over the terrain in the root, added to
    // the team manager (made on first use).
    Team* addTeam(const std::string& name, unsigned count);
    void startTurns();
    // The usual duel: a wide slab at height 0, teams A and B of one creature
    // each; B plays first, standing at (0, 6, 0) and looking along +z, A
    // waits at (-40, 6, -40). Returns B's creature.
    Wurm* startDuel(Team** teamA, Team** teamB);
    // Puts the creature at p and lets it settle for a few frames.
    void place(Wurm* wurm, const Vector3& p);
    // Puts the weapon in the creature's hand as the team's selection would.
    void giveWeapon(Wurm* wurm, Weapon* weapon);
    Weapon* slotWeapon(Team* team, int slot) const;
    int slotAmmo(Team* team, int slot) const;

    GameFolder& folder() { return dataFolder; }
    const TempDir& dir() const { return dataFolder.dir(); }
    GameLoop& loop() { return *game; }
    // Only with the recorded sound.
    RecordingSound& sound() { return *recorder; }

private:
    void open();
    void runBody();
    static const std::vector<SceneNode*>& childrenOf(const SceneNode* node);

    Options options;
    GameFolder dataFolder;
    std::unique_ptr<RecordingSound> recorder;
    std::unique_ptr<GLTestContext> context;
    std::unique_ptr<GameLoop> game;
    bool started = false;
    bool quit = false;
    int framesDone = 0;
    int slabs = 0;
};
