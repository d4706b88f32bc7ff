/*
 * Makes a scratch folder the working directory while the object lives and switches back
 * afterwards. Both constructors fill the folder before enter() moves into it. The file methods
 * resolve their paths against the working directory, so they reach the scratch files only while
 * that switch holds.
 */
#include "support/GameFolder.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

GameFolder::GameFolder(const GameDataSet& data) {
    data.writeTo(folder);
    enter();
}

GameFolder::GameFolder() {
    // Copying comes before enter(), because the source names are relative to the old working
    // directory.
    for (const char* sub : {"csg", "level", "mesh", "sound", "teams", "textures"})
        if (fs::exists(sub))
            fs::copy(sub, fs::path(folder.path()) / sub, fs::copy_options::recursive);
    enter();
}

void GameFolder::enter() {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof(cwd)))
        previousDir = cwd;
    // An empty previousDir marks a switch that failed, so the destructor has nothing to undo.
    if (chdir(folder.path().c_str()) != 0)
        previousDir.clear();
}

GameFolder::~GameFolder() {
    if (!previousDir.empty() && chdir(previousDir.c_str()) != 0)
        previousDir.clear();
}

bool GameFolder::removeFile(const std::string& relative) const {
    std::error_code ec;
    return fs::remove(relative, ec);
}

bool GameFolder::cutInHalf(const std::string& relative) const {
    std::error_code ec;
    auto size = fs::file_size(relative, ec);
    if (ec)
        return false;
    // The size rounds down: 5 bytes become 2, and 1 byte becomes 0.
    fs::resize_file(relative, size / 2, ec);
    return !ec;
}

void GameFolder::writeFile(const std::string& relative, const std::string& text) const {
    std::ofstream(relative, std::ios::binary | std::ios::trunc) << text;
}

std::vector<std::string> GameFolder::dataFiles() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator("."))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), ".").string());
    std::sort(files.begin(), files.end());
    return files;
}
