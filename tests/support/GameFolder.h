// The working directory of a test game: a scratch folder holding hand-made
// data or a copy of the generated data folder, the working directory while the
// object lives, and the changes a test makes to its files before the game
// reads them. Paths are relative to the folder.
#pragma once

#include "support/GameData.h"
#include "support/TempDir.h"

#include <string>
#include <vector>

class GameFolder {
public:
    explicit GameFolder(const GameDataSet& data);
    // Copies the data folders (csg, level, mesh, sound, teams, textures) of
    // the working directory.
    GameFolder();
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    const TempDir& dir() const { return folder; }

    bool removeFile(const std::string& relative) const;
    bool cutInHalf(const std::string& relative) const;
    void writeFile(const std::string& relative, const std::string& text) const;
    // Every file, relative to the folder, sorted.
    std::vector<std::string> dataFiles() const;

private:
    void enter();

    TempDir folder;
    std::string previousDir;
};
