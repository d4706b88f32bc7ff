// The registry's teardown over the game's own modules: each is deleted in
// the shutdown order and sees the slots before its own already empty.
#include "core/ModuleManager.h"

#include "collision/CollisionDetection.h"
#include "core/InputControl.h"
#include "core/SceneNode.h"
#include "core/SoundControl.h"
#include "core/Timer.h"
#include "game/Hud.h"
#include "game/TeamManager.h"
#include "platform/PlatformControl.h"
#include "render/Camera.h"
#include "render/GLRenderer.h"
#include "render/GLTextureLoader.h"
#include "render/TextureManager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Which slots hold something, in the registry's teardown order: sound, Hud,
// root, teams, loader, textures, renderer, camera, input, timer, collision.
std::string slotsSet() {
    if (!g_moduleManager)
        return "no registry";
    const ModuleManager& r = *g_moduleManager;
    const void* slots[] = {r.getSoundControl(),      r.getHud(),
                           r.getSceneRoot(),         r.getTeamManager(),
                           r.getTextureLoader(),     r.getTextureManager(),
                           r.getRenderer(),          r.getCamera(),
                           r.getInputControl(),      r.getTimer(),
                           r.getCollisionDetection()};
    std::string s;
    for (const void* slot : slots)
        s += slot ? '1' : '0';
    return s;
}

std::vector<std::pair<std::string, std::string>> g_seen; // who, the slots it saw

void see(const char* who) {
    g_seen.emplace_back(who, slotsSet());
}

struct WatchedNode : SceneNode {
    explicit WatchedNode(bool* alive) : SceneNode("watched"), alive(alive) { *alive = true; }
    ~WatchedNode() override {
        *alive = false;
        see("root");
    }
    bool* alive;
};
struct WatchedLoader : GLTextureLoader {
    ~WatchedLoader() override { see("loader"); }
};
struct WatchedRenderer : GLRenderer {
    WatchedRenderer() : GLRenderer(nullptr, nullptr) {}
    ~WatchedRenderer() override { see("renderer"); }
};
struct WatchedInput : InputControl {
    ~WatchedInput() override { see("input"); }
};

// The sound control's destructor closes the library last: a place to look.
const FmodBackend SILENT_SOUND = {
    [](int, int, unsigned int) -> signed char { return 1; },
    [] { see("sound"); },
    [](const char*, unsigned int, int, int) -> FSOUND_STREAM* { return nullptr; },
    [](FSOUND_STREAM*, unsigned int) -> signed char { return 1; },
    [](int, FSOUND_STREAM*) { return -1; },
    [](FSOUND_STREAM*) -> signed char { return 1; },
    [](FSOUND_STREAM*) -> signed char { return 1; },
};

class ModuleManagerTeardown : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen.clear();
        platformSetFmodBackend(&SILENT_SOUND);
        g_moduleManager = new ModuleManager;
    }
    void TearDown() override {
        delete g_moduleManager;
        g_moduleManager = nullptr;
        platformSetFmodBackend(nullptr);
    }
    void fill() {
        new WatchedRenderer;
        new WatchedLoader;
        new TextureManager;
        new WatchedInput;
        new Timer;
        new CollisionDetection;
        new SoundControl;
        new Hud;
        new TeamManager;
        g_moduleManager->setSceneRoot(new WatchedNode(&rootAlive));
        camera = new Camera;
        g_moduleManager->setCamera(camera);
    }
    bool rootAlive = false;
    Camera* camera = nullptr;
};

} // namespace

TEST_F(ModuleManagerTeardown, DeletesInOrderAndEachStepSeesTheEarlierSlotsEmpty) {
    fill();
    ASSERT_EQ(slotsSet(), "11111111111");
    delete g_moduleManager;
    g_moduleManager = nullptr;
    // A module's own slot is cleared only after its destructor has run.
    std::vector<std::pair<std::string, std::string>> expected = {
        {"sound", "11111111111"},    {"root", "00111111111"},  {"loader", "00001111111"},
        {"renderer", "00000011111"}, {"input", "00000000111"},
    };
    EXPECT_EQ(g_seen, expected);
    EXPECT_FALSE(rootAlive);
    // The camera was only lent: it survives the registry.
    delete camera;
}

TEST_F(ModuleManagerTeardown, EmptyRegistryDeletesNothing) {
    delete g_moduleManager;
    g_moduleManager = nullptr;
    EXPECT_TRUE(g_seen.empty());
}
