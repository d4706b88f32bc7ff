#include "support/GameFolder.h"

#include "platform/PlatformControl.h"

#include <unistd.h>

#include <climits>

uint32_t GameFolder::now = 1000;

namespace {
DWORD scriptedTicks() {
    return GameFolder::now;
}
} // namespace

GameFolder::GameFolder(const GameDataSet& data) {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof(cwd)))
        previousDir = cwd;
    data.writeTo(folder);
    if (chdir(folder.path().c_str()) != 0)
        previousDir.clear();
    now = 1000;
    platformSetTickSource(&scriptedTicks);
}

GameFolder::~GameFolder() {
    platformSetTickSource(nullptr);
    if (!previousDir.empty() && chdir(previousDir.c_str()) != 0)
        previousDir.clear();
}
