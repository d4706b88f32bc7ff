#include "support/GameSession.h"

#include "platform/PlatformControl.h"

GameSession::GameSession(const GameDataSet& data) : folder(data) {}

GameSession::~GameSession() {
    if (started)
        game.shutDown();
}

bool GameSession::start() {
    started = game.startUp(GetModuleHandleA(nullptr));
    return started;
}

bool GameSession::frame() {
    GameFolder::now += 10;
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
