/*
 * Runs a game scene by hand, without GameLoop. The constructor enters the scratch folder before it
 * creates the registry and its modules, load() fills the scene, and frame() steps clock, scene,
 * deferred deletions, input and timer in that order. Input goes straight to InputControl as window
 * messages, and the queries look everything up in the registry again on each call.
 */
#include "support/GameWorld.h"
#include "support/EngineModules.h"

#include "collision/CollisionDetection.h"
#include "core/InputControl.h"
#include "core/ModuleManager.h"
#include "core/SceneNode.h"
#include "core/SoundControl.h"
#include "core/Timer.h"
#include "game/DeferredDeletion.h"
#include "game/GameLoader.h"
#include "game/Team.h"
#include "game/TeamManager.h"
#include "game/Wurm.h"
#include "render/GLTextureLoader.h"
#include "render/TextureManager.h"

GameWorld::GameWorld(const GameDataSet& data) : folder(data) {
    g_moduleManager = new ModuleManager();
    registerEngineModules();
}

GameWorld::~GameWorld() {
    // Queued objects are deleted while the registry still exists; the recorder and the folder go
    // last, as members.
    DeferredDeletion::flush();
    delete g_moduleManager;
    g_moduleManager = nullptr;
}

SceneNode* GameWorld::load(const std::string& level) {
    GameLoader loader;
    return loader.loadLevel(level);
}

void GameWorld::frame(int count) {
    for (int i = 0; i < count; ++i) {
        GameFolder::now += stepMs;
        // The scene runs before the input and timer updates, so it sees what those two left at the
        // end of the previous frame. Without a scene the other steps still run.
        if (SceneNode* scene = root())
            scene->update();
        DeferredDeletion::flush();
        g_moduleManager->getInputControl()->update();
        g_moduleManager->getTimer()->update();
    }
}

void GameWorld::key(int virtualKey, bool down) {
    g_moduleManager->getInputControl()->handleMessage(down ? WM_KEYDOWN : WM_KEYUP,
                                                      static_cast<WPARAM>(virtualKey), 0);
}

void GameWorld::mouseMove(int dx, int dy) {
    // The message carries no coordinates, so the movement lies in the cursor's offset from the pin
    // point, which must be set before the message is handled.
    SetCursorPos(InputControl::PIN_X + dx, InputControl::PIN_Y + dy);
    g_moduleManager->getInputControl()->handleMessage(WM_MOUSEMOVE, 0, 0);
}

SceneNode* GameWorld::root() const {
    return g_moduleManager->getSceneRoot();
}

TeamManager* GameWorld::teams() const {
    return g_moduleManager->getTeamManager();
}

std::vector<Wurm*> GameWorld::wurms() const {
    std::vector<Wurm*> found;
    if (SceneNode* scene = root())
        for (SceneNode* child : scene->children)
            if (Wurm* wurm = child->asWurm())
                found.push_back(wurm);
    return found;
}

int GameWorld::activeCount() const {
    int count = 0;
    for (Wurm* wurm : wurms())
        count += wurm->isActive() ? 1 : 0;
    return count;
}

Wurm* GameWorld::activeWurm() const {
    if (activeCount() != 1)
        return nullptr;
    for (Wurm* wurm : wurms())
        if (wurm->isActive())
            return wurm;
    return nullptr;
}

Team* GameWorld::teamNamed(const std::string& name) const {
    // The first match in the manager's order wins; no manager or no match gives null.
    if (TeamManager* manager = teams())
        for (Team* team : manager->getTeams())
            if (team->getName() == name)
                return team;
    return nullptr;
}
