#include "support/GameSession.h"

#include "platform/PlatformControl.h"
#include "support/GameWorld.h"

#include <unistd.h>

#include <climits>

namespace {
DWORD sessionTicks() {
    return GameWorld::now;
}
} // namespace

GameSession::GameSession(const GameDataSet& data) {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof(cwd)))
        previousDir = cwd;
    data.writeTo(folder);
    if (chdir(folder.path().c_str()) != 0)
        previousDir.clear();
    GameWorld::now = 1000;
    platformSetTickSource(&sessionTicks);
}

GameSession::~GameSession() {
    if (started)
        game.shutDown();
    platformSetTickSource(nullptr);
    if (!previousDir.empty() && chdir(previousDir.c_str()) != 0)
        previousDir.clear();
}

bool GameSession::start() {
    started = game.startUp(GetModuleHandleA(nullptr));
    return started;
}

bool GameSession::frame() {
    GameWorld::now += 10;
    return game.runFrame() == GameLoop::FrameResult::Continue;
}

bool GameSession::frames(int count) {
    for (int i = 0; i < count; ++i)
        if (!frame())
            return false;
    return true;
}

void GameSession::key(const char* name, bool down) {
    platformPushKey(name, down);
}

void GameSession::tap(const char* name) {
    key(name, true);
    frame();
    key(name, false);
    frame(); // the release is what acts
}
