// The working directory and the clock of a gameplay test: hand-made data
// written to a scratch folder that is the working directory while the object
// lives, and a scripted tick count (GameFolder::now) behind GetTickCount.
#pragma once

#include "support/GameData.h"
#include "support/TempDir.h"

#include <cstdint>
#include <string>

class GameFolder {
public:
    explicit GameFolder(const GameDataSet& data);
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    const TempDir& dir() const { return folder; }

    static uint32_t now;

private:
    TempDir folder;
    std::string previousDir;
};
