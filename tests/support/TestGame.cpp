/*
 * Runs the game on a scripted clock, either by stepping the engine modules directly or by handing
 * each frame to a GameLoop. open() chooses between the two from options.frames, and the input and
 * frame methods then branch on whether game is set. frame(ms) is the one place where a frame runs:
 * it moves the tick, runs the frame and calls afterFrame, and hold, click, place and frameText all
 * go through it. The tick and g_moduleManager are globals, so two live instances would disturb
 * each other. With a GameLoop, start() must succeed before any frame runs.
 */
#include "support/TestGame.h"

#include "support/CsgFixtures.h"
#include "support/EngineModules.h"
#include "support/FeedbackCapture.h"
#include "support/GLTestContext.h"

#include "collision/CollisionDetection.h"
#include "collision/CollisionPacket.h"
#include "core/BoundingBox.h"
#include "core/InputControl.h"
#include "core/ModuleManager.h"
#include "core/SceneNode.h"
#include "core/Timer.h"
#include "csg/csgObject.h"
#include "game/DeferredDeletion.h"
#include "game/GameLoader.h"
#include "game/GameLoop.h"
#include "game/Hud.h"
#include "game/Team.h"
#include "game/TeamManager.h"
#include "game/Weapon.h"
#include "game/WeaponSlot.h"
#include "game/Wurm.h"
#include "platform/PlatformControl.h"
#include "render/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// Only one game runs at a time, and the tick source is a plain function. The
// program seeds its random numbers with the tick of its start-up, so the
// seeded rounds of the real loop replay the same levels and drops.
const uint32_t START_TICK = 1000;
uint32_t g_testGameTicks = START_TICK;

DWORD scriptedTicks() {
    return g_testGameTicks;
}

// The virtual key the window procedure makes of an SDL key name, for the
// frames that take no messages: letters and digits are their own codes.
WPARAM virtualKeyOf(const std::string& name) {
    // The cast to unsigned char is needed because isalnum and toupper are undefined for negative
    // char values. Both "w" and "W" give the code of 'W'.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return static_cast<WPARAM>(std::toupper(static_cast<unsigned char>(name[0])));
    // A lone "F" was already taken as a letter above. "F2" gives VK_F1 + 2 - 1, which is VK_F2.
    if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1])))
        return static_cast<WPARAM>(VK_F1 + std::stoi(name.substr(1)) - 1);
    struct Named {
        const char* name;
        WPARAM key;
    };
    const Named named[] = {{"Space", VK_SPACE}, {"Return", VK_RETURN}, {"Escape", VK_ESCAPE}};
    for (const Named& n : named)
        if (name == n.name)
            return n.key;
    // The test is marked as failed but goes on, and the caller still sends a message with key 0.
    ADD_FAILURE() << "no virtual key for the key name \"" << name << "\"";
    return 0;
}

InputControl* input() {
    return g_moduleManager->getInputControl();
}

} // namespace

TestGame::Options TestGame::withDisplay() {
    Options display;
    display.frames = Frames::Display;
    return display;
}

TestGame::Options TestGame::realLoop() {
    Options program;
    program.frames = Frames::Program;
    return program;
}

TestGame::Options TestGame::wholeGame() {
    Options program = realLoop();
    program.sound = Sound::Real;
    program.stepMs = 16;
    return program;
}

// The folder is set up before open() makes any module. It is declared ahead of recorder, context
// and game, so it also outlives them.
TestGame::TestGame(const GameDataSet& data, const Options& options) : options(options), dataFolder(data) {
    open();
}

TestGame::TestGame(const Options& options) : options(options) {
    open();
}

void TestGame::open() {
    g_testGameTicks = START_TICK;
    // Installed before any module or loop is made, so a tick read during construction already
    // comes from the script.
    platformSetTickSource(&scriptedTicks);
    if (options.sound == Sound::Recorded)
        recorder = std::make_unique<RecordingSound>();
    // Only the loop object is made here; its start-up waits for start(), so the test can see
    // whether it failed.
    if (options.frames == Frames::Program) {
        game = std::make_unique<GameLoop>();
        return;
    }
    g_moduleManager = new ModuleManager();
    // The window comes before the engine modules, so a GL context already exists while they are
    // registered.
    if (options.frames == Frames::Display)
        context = std::make_unique<GLTestContext>();
    registerEngineModules();
    if (options.frames == Frames::Display) {
        // The pointer is not kept: hud() asks the registry for it, and deleting the registry is
        // the only clean-up.
        new Hud();
        g_moduleManager->setSceneRoot(new SceneNode("root"));
    }
}

TestGame::~TestGame() {
    if (game) {
        // After a failed start-up there is nothing left to shut down, so only a started loop gets
        // the call.
        if (started)
            game->shutDown();
    } else {
        // The round goes as Enter takes it, while the window is still there
        // for what the scene's pieces let go of; then the modules.
        GameLoader::deleteRound();
        context.reset();
        delete g_moduleManager;
        g_moduleManager = nullptr;
    }
    // Removed last, so the teardown above still reads the scripted tick.
    platformSetTickSource(nullptr);
}

bool TestGame::ok() const {
    if (game)
        return started;
    return !context || context->ok();
}

bool TestGame::start() {
    // Without a GameLoop this is false and nothing runs. The result also decides what running()
    // answers and whether the destructor shuts the loop down.
    started = game && game->startUp(GetModuleHandleA(nullptr));
    return started;
}

SceneNode* TestGame::load(const std::string& level) {
    GameLoader loader;
    return loader.loadLevel(level);
}

bool TestGame::frame() {
    return frame(options.stepMs);
}

bool TestGame::frame(uint32_t ms) {
    if (!running())
        return false;
    // The tick moves before the frame runs: with the default step of 10, the first frame sees
    // 1010.
    g_testGameTicks += ms;
    ++framesDone;
    if (game) {
        // Once set, quit stays set, so running() keeps later calls from entering the loop again.
        // The quitting frame is still counted in framesDone, but afterFrame is skipped.
        quit = game->runFrame() == GameLoop::FrameResult::Quit;
        if (quit)
            return false;
    } else {
        runBody();
    }
    if (afterFrame)
        afterFrame();
    return true;
}

// The loop's own order, begun at its end: the timer measures the time that
// has just passed, so the frame moves everything by it.
void TestGame::runBody() {
    g_moduleManager->getTimer()->update();
    if (Hud* display = hud())
        display->reset();
    if (SceneNode* scene = root())
        scene->update();
    // Flushed after the scene update, so nothing queued for deletion disappears while the tree is
    // being walked.
    DeferredDeletion::flush();
    // Input comes last, so during the scene update the keys still stand as handleMessage left them
    // before the frame.
    input()->update();
}

bool TestGame::frames(int count) {
    return frames(count, options.stepMs);
}

bool TestGame::frames(int count, uint32_t ms) {
    // Stops at the first frame that fails: a quit in the third of ten leaves seven unrun. A count
    // of 0 gives true.
    for (int i = 0; i < count; ++i)
        if (!frame(ms))
            return false;
    return true;
}

bool TestGame::running() const {
    return game ? started && !quit : true;
}

void TestGame::advanceClock(uint32_t ms) {
    // No frame runs here, so the time adds to the next one: advanceClock(30) followed by frame(10)
    // puts 40 ms between two in-process frames.
    g_testGameTicks += ms;
}

uint32_t TestGame::tick() const {
    return g_testGameTicks;
}

void TestGame::key(const std::string& name, bool down) {
    if (game) {
        platformPushKey(name.c_str(), down);
        return;
    }
    input()->handleMessage(down ? WM_KEYDOWN : WM_KEYUP, virtualKeyOf(name), 0);
}

void TestGame::mouse(int dx, int dy) {
    if (game) {
        platformPushMouseMotion(dx, dy);
        return;
    }
    // The message carries no coordinates, so the movement lies in how far the cursor stands from
    // the pin point, and the cursor must be set first. mouse(5, -3) puts it at PIN_X + 5, PIN_Y -
    // 3.
    SetCursorPos(InputControl::PIN_X + dx, InputControl::PIN_Y + dy);
    input()->handleMessage(WM_MOUSEMOVE, 0, 0);
}

void TestGame::button(bool down) {
    if (game) {
        platformPushMouseButton(true, down);
        return;
    }
    input()->handleMessage(down ? WM_LBUTTONDOWN : WM_LBUTTONUP, 0, 0);
}

// Runs count + 1 frames, so hold("W", 10) takes 11. The release is sent even if the game quits
// meanwhile.
void TestGame::hold(const std::string& name, int count) {
    key(name, true);
    frames(count);
    key(name, false);
    frame();
}

void TestGame::click(int count) {
    button(true);
    frames(count);
    button(false);
    frame();
}

std::string TestGame::frameText(float heightFraction, const float rgb[3]) {
    const float height = static_cast<float>(g_moduleManager->getRenderer()->getHeight());
    // The capture must exist before the frame runs, as it records what that frame draws until
    // finish().
    FeedbackCapture capture(1 << 21);
    frame();
    std::vector<FeedbackQuad> row = quadsAt(capture.finish(), heightFraction * height);
    // The scene behind the text has quads at that height too; the text has its own colour.
    row.erase(std::remove_if(row.begin(), row.end(),
                             [&](const FeedbackQuad& q) {
                                 // Only the first vertex is compared, and a quad goes when any
                                 // channel is more than 0.01 off.
                                 const FeedbackVertex& v = q.first();
                                 return std::abs(v.r - rgb[0]) > 0.01f || std::abs(v.g - rgb[1]) > 0.01f ||
                                        std::abs(v.b - rgb[2]) > 0.01f;
                             }),
              row.end());
    return glyphText(row);
}

SceneNode* TestGame::root() const {
    // open() makes no registry for a GameLoop, so the read-outs must cope with null before
    // start().
    return g_moduleManager ? g_moduleManager->getSceneRoot() : nullptr;
}

TeamManager* TestGame::teams() const {
    return g_moduleManager ? g_moduleManager->getTeamManager() : nullptr;
}

unsigned TestGame::teamCount() const {
    TeamManager* manager = teams();
    return manager ? manager->getTeamCount() : 0;
}

Team* TestGame::teamNamed(const std::string& name) const {
    // If two teams share a name, the first in the manager's order is returned.
    if (TeamManager* manager = teams())
        for (Team* team : manager->getTeams())
            if (team->getName() == name)
                return team;
    return nullptr;
}

Hud* TestGame::hud() const {
    return g_moduleManager ? g_moduleManager->getHud() : nullptr;
}

std::vector<Wurm*> TestGame::wurms() const {
    std::vector<Wurm*> found;
    if (SceneNode* scene = root())
        for (SceneNode* child : scene->children)
            if (Wurm* wurm = child->asWurm())
                found.push_back(wurm);
    return found;
}

int TestGame::activeCount() const {
    int count = 0;
    for (Wurm* wurm : wurms())
        count += wurm->isActive() ? 1 : 0;
    return count;
}

Wurm* TestGame::activeWurm() const {
    Wurm* found = nullptr;
    for (Wurm* wurm : wurms()) {
        if (!wurm->isActive())
            continue;
        // A second active creature makes the answer null, which TurnPlayer::turnPassed then counts
        // as a passed turn.
        if (found)
            return nullptr;
        found = wurm;
    }
    return found;
}

std::vector<csgObject*> TestGame::terrain() const {
    std::vector<csgObject*> pieces;
    if (SceneNode* scene = root())
        for (SceneNode* child : scene->children)
            if (csgObject* piece = child->asCsgObject())
                pieces.push_back(piece);
    return pieces;
}

std::vector<size_t> TestGame::terrainFaces() const {
    std::vector<size_t> faces;
    for (csgObject* piece : terrain())
        faces.push_back(meshOf(*piece).faces.size());
    return faces;
}

bool TestGame::terrainClosed(std::string* why) const {
    // Counts terrain pieces only, so "piece 1" is the second entry of terrain(). With no terrain
    // the result is true, and why is left untouched.
    int index = 0;
    for (csgObject* piece : terrain()) {
        CsgClosedness c = checkClosed(welded(meshOf(*piece)));
        if (!c.closed) {
            if (why)
                *why = "piece " + std::to_string(index) + ": " + std::to_string(c.badEdges) + " bad edges, " +
                       c.firstBad;
            return false;
        }
        ++index;
    }
    return true;
}

// Lets the inScene template read the children, since the header only forward-declares SceneNode.
// The reference is to the live list, so adding or removing nodes while iterating is not allowed.
const std::vector<SceneNode*>& TestGame::childrenOf(const SceneNode* node) {
    return node->children;
}

csgObject* TestGame::addSlab(float x0, float z0, float x1, float z1, float topY, float bottomY) {
    // The counter gives each slab its own file, slab0 then slab1, so a later one does not
    // overwrite an earlier one.
    std::string name = "slab" + std::to_string(slabs++);
    std::string path = writeCsg(
        dir().path(), name, csgSlabText(x0, z0, x1, z1, 4, bottomY, [topY](double, double) { return topY; }));
    csgObject* piece = new csgObject();
    piece->load(path);
    root()->addChild(piece);
    // Updates the scene at once without moving the clock, so a caller can go on without running a
    // frame. A root must already exist.
    root()->update();
    return piece;
}

float TestGame::groundAt(float x, float z) const {
    CollisionPacket packet;
    packet.ellipsoidRadius = Vector3(1.0f, 1.0f, 1.0f);
    // The sweep runs from y 200 down to -800. Over a slab topped at 0 the centre stops near 1,
    // which gives about 0.
    packet.worldPosition = Vector3(x, 200.0f, z);
    packet.worldVelocity = Vector3(0.0f, -1000.0f, 0.0f);
    g_moduleManager->getCollisionDetection()->collideAndStop(&packet, root());
    // The centre of a unit sphere resting on the ground.
    return packet.worldPosition.y - 1.0f;
}

Team* TestGame::addTeam(const std::string& name, unsigned count) {
    if (!teams())
        new TeamManager();
    root()->update();
    BoundingBox level;
    // This box is fixed, not measured from the terrain, so there should be ground under x and z
    // from -20 to 20.
    level.set(Vector3(-20.0f, -10.0f, -20.0f), Vector3(20.0f, 0.0f, 20.0f));
    Team* team = new Team(name, &level, 1.0f, 0.0f, 0.0f, {name + "0", name + "1", name + "2"}, count);
    teams()->addTeam(team);
    return team;
}

void TestGame::startTurns() {
    teams()->startFirstTurn();
}

Wurm* TestGame::startDuel(Team** teamA, Team** teamB) {
    addSlab(-60, -60, 60, 60, 0);
    *teamA = addTeam("A", 1);
    *teamB = addTeam("B", 1);
    startTurns();
    Wurm* holder = (*teamB)->getCurrentWurm();
    // Each place() runs five frames, so at the default step the duel is returned 100 ms into B's
    // turn.
    place((*teamA)->getCurrentWurm(), Vector3(-40, 6, -40));
    place(holder, Vector3(0, 6, 0));
    return holder;
}

void TestGame::place(Wurm* wurm, const Vector3& p) {
    wurm->setPosition(p.x, p.y, p.z);
    frames(5);
}

void TestGame::giveWeapon(Wurm* wurm, Weapon* weapon) {
    // The weapon in hand is both a child node and currentWeapon, so the two are changed together.
    if (wurm->currentWeapon)
        wurm->removeChild(wurm->currentWeapon);
    wurm->addChild(weapon);
    wurm->currentWeapon = weapon;
}

Weapon* TestGame::slotWeapon(Team* team, int slot) const {
    // Slots count from 0, so digit key "1" belongs to slot 0. The index is not checked.
    return team->weaponSlots[slot]->weapon;
}

int TestGame::slotAmmo(Team* team, int slot) const {
    return team->weaponSlots[slot]->ammo;
}
