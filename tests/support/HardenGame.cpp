/*
 * Plays the real game loop on a private copy of the data folders, under a scripted clock, so that
 * tests can damage files, push input and inspect the result. start() brings the game up and
 * frame() advances it; the input helpers and playTurn() are built on frame() and stop once running
 * is false. The scene queries go through the global registry and keep nothing between calls.
 * playTurn() leaves its findings in lastTurn.
 */
#include "support/HardenGame.h"

#include "core/ModuleManager.h"
#include "core/SceneNode.h"
#include "csg/csgObject.h"
#include "game/Team.h"
#include "game/TeamManager.h"
#include "game/Weapon.h"
#include "game/Wurm.h"
#include "platform/PlatformControl.h"
#include "render/Renderer.h"
#include "support/CsgFixtures.h"
#include "support/FeedbackCapture.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

uint32_t HardenGame::now = 1000;

namespace {
// The tick source is a plain function with no object to refer to, so the clock lives in a static
// member.
DWORD scriptedTicks() {
    return HardenGame::now;
}
} // namespace

HardenGame::HardenGame() {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof(cwd)))
        previousDir = cwd;
    // The copy comes before the switch, while these relative names still point to the original
    // data.
    for (const char* sub : {"csg", "level", "mesh", "sound", "teams", "textures"})
        if (fs::exists(sub))
            fs::copy(sub, fs::path(folder.path()) / sub, fs::copy_options::recursive);
    if (chdir(folder.path().c_str()) != 0)
        previousDir.clear();
    // The clock is shared by all instances, so each new game sets it back to the same start.
    now = 1000;
    platformSetTickSource(&scriptedTicks);
}

HardenGame::~HardenGame() {
    // The game shuts down first, while its data folder and the scripted clock are still in place.
    if (running)
        game.shutDown();
    platformSetTickSource(nullptr);
    if (!previousDir.empty() && chdir(previousDir.c_str()) != 0)
        previousDir.clear();
}

bool HardenGame::removeFile(const std::string& relative) const {
    std::error_code ec;
    return fs::remove(relative, ec);
}

bool HardenGame::cutInHalf(const std::string& relative) const {
    std::error_code ec;
    auto size = fs::file_size(relative, ec);
    if (ec)
        return false;
    fs::resize_file(relative, size / 2, ec);
    return !ec;
}

void HardenGame::writeFile(const std::string& relative, const std::string& text) const {
    std::ofstream(relative, std::ios::binary | std::ios::trunc) << text;
}

std::vector<std::string> HardenGame::dataFiles() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator("."))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), ".").string());
    std::sort(files.begin(), files.end());
    return files;
}

bool HardenGame::start() {
    running = game.startUp(GetModuleHandleA(nullptr));
    return running;
}

bool HardenGame::frame() {
    now += stepMs;
    ++frames;
    if (game.runFrame() == GameLoop::FrameResult::Continue)
        return true;
    // Clearing running here keeps the destructor from shutting the game down a second time.
    // frame() does not test running itself, so its callers do that before each call.
    game.shutDown();
    running = false;
    return false;
}

void HardenGame::key(const char* name, bool down) {
    platformPushKey(name, down);
}

void HardenGame::button(bool down) {
    platformPushMouseButton(true, down);
}

void HardenGame::mouse(int dx, int dy) {
    platformPushMouseMotion(dx, dy);
}

SceneNode* HardenGame::root() const {
    // Without a registry this gives null, and the creature and terrain queries then return empty
    // results.
    return g_moduleManager ? g_moduleManager->getSceneRoot() : nullptr;
}

TeamManager* HardenGame::teams() const {
    return g_moduleManager ? g_moduleManager->getTeamManager() : nullptr;
}

unsigned HardenGame::teamCount() const {
    TeamManager* manager = teams();
    return manager ? manager->getTeamCount() : 0;
}

std::vector<Wurm*> HardenGame::wurms() const {
    std::vector<Wurm*> found;
    if (SceneNode* r = root())
        for (SceneNode* child : r->children)
            if (Wurm* w = child->asWurm())
                found.push_back(w);
    return found;
}

int HardenGame::activeCount() const {
    int count = 0;
    for (Wurm* w : wurms())
        count += w->isActive() ? 1 : 0;
    return count;
}

// A second active creature gives null, just as none does, so a result is the only active one.
Wurm* HardenGame::activeWurm() const {
    Wurm* found = nullptr;
    for (Wurm* w : wurms()) {
        if (!w->isActive())
            continue;
        if (found)
            return nullptr;
        found = w;
    }
    return found;
}

std::vector<csgObject*> HardenGame::terrain() const {
    std::vector<csgObject*> pieces;
    if (SceneNode* r = root())
        for (SceneNode* child : r->children)
            if (csgObject* piece = child->asCsgObject())
                pieces.push_back(piece);
    return pieces;
}

// The counts follow scene order, so two results can be compared piece by piece as long as no piece
// was added or removed in between.
std::vector<size_t> HardenGame::terrainFaces() const {
    std::vector<size_t> faces;
    for (csgObject* piece : terrain())
        faces.push_back(meshOf(*piece).faces.size());
    return faces;
}

// Stops at the first piece that is not closed, numbering pieces from 0 in scene order. why may be
// null and is left untouched when every piece is closed; a scene without terrain counts as closed.
bool HardenGame::terrainClosed(std::string* why) const {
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

std::string HardenGame::frameText(float heightFraction, const float rgb[3]) {
    // Read before the frame, because frame() may shut the game down.
    const float height = g_moduleManager->getRenderer()->getHeight();
    // Capturing starts with the construction, so this has to come before frame().
    FeedbackCapture capture(1 << 21);
    frame();
    std::vector<FeedbackQuad> row = quadsAt(capture.finish(), heightFraction * height);
    // The scene behind the text has quads at that height too; the text has its own colour.
    row.erase(std::remove_if(row.begin(), row.end(),
                             [&](const FeedbackQuad& q) {
                                 const FeedbackVertex& v = q.first();
                                 return std::abs(v.r - rgb[0]) > 0.01f || std::abs(v.g - rgb[1]) > 0.01f ||
                                        std::abs(v.b - rgb[2]) > 0.01f;
                             }),
              row.end());
    // Removing quads kept the left-to-right order of the rest, so the text reads correctly.
    return glyphText(row);
}

// The release gets a frame of its own, so holdFrames("W", 10) runs 11 frames unless the game
// stops. After a stop the release is still queued, but no frame follows.
void HardenGame::holdFrames(const char* keyName, int count) {
    key(keyName, true);
    for (int i = 0; i < count && running; ++i)
        frame();
    key(keyName, false);
    if (running)
        frame();
}

void HardenGame::clickFrames(int count) {
    button(true);
    for (int i = 0; i < count && running; ++i)
        frame();
    button(false);
    if (running)
        frame();
}

bool HardenGame::turnPassed(const Wurm* holder, bool weaponTaken) const {
    std::vector<Wurm*> all = wurms();
    // Only the pointer is compared here; the holder is read further down once it is known to be in
    // the scene, as one that has left it may no longer exist.
    if (std::find(all.begin(), all.end(), holder) == all.end())
        return true;
    // weaponTaken keeps the empty hand before a weapon is chosen from looking like the end of the
    // turn.
    return activeWurm() != holder || (weaponTaken && !holder->currentWeapon);
}

// slot must lie in 0 to 4, where slot 0 presses "1". The result is false when there is no single
// active creature, when no weapon ends up in hand, when the game stops early or when the turn has
// not passed within waitFrames.
bool HardenGame::playTurn(int slot, int waitFrames) {
    // Reset first, so that an early return leaves no figures from the turn before.
    lastTurn = TurnRecord();
    Wurm* holder = activeWurm();
    if (!holder)
        return false;
    static const char* const DIGITS[] = {"1", "2", "3", "4", "5"};
    // going reads this by reference: once it is set, losing the weapon also ends the turn.
    bool taken = false;
    // Each step only while the turn still runs: a creature may walk or be
    // blown into the water at any point, which passes the turn at once.
    auto going = [&] { return running && !turnPassed(holder, taken); };
    if (going())
        holdFrames("W", 10);
    if (going())
        holdFrames("Space", 1);
    if (going())
        holdFrames(DIGITS[slot], 2);
    // A turn that ended while walking, jumping or choosing counts as passed, provided the game
    // still runs.
    if (!going())
        return running;
    Weapon* weapon = holder->currentWeapon;
    lastTurn.weapon = weapon;
    taken = weapon != nullptr;
    if (!taken)
        return false;
    clickFrames(slot == 0 ? 20 : 2);
    // With stepMs at 10 the wait covers i = 0 to 160, which is 161 frames or 1610 ms.
    if (slot == 1) {
        // The second shell needs its own press more than 1.5 s after the first.
        for (int i = 0; i * stepMs <= 1600 && going(); ++i)
            frame();
        if (going())
            clickFrames(2);
    }
    // The weapon is read only while the holder is still in the scene with a weapon in hand;
    // otherwise shots keeps its initial value.
    if (going())
        lastTurn.shots = weapon->shotsFired;
    if (slot == 2 && going())
        holdFrames("S", 40);
    // Counting starts after all input, so waitFrames in the record holds only the frames spent
    // waiting for the turn to pass.
    const int start = frames;
    const bool passed = running && runUntil([&] { return turnPassed(holder, taken); }, waitFrames);
    lastTurn.waitFrames = frames - start;
    return passed;
}
