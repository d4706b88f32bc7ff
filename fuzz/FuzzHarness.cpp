/*
 * Starts the real game once per process and gives the targets a hand-driven clock and a way to
 * place data files. The first get() installs the tick source, runs the start-up and ends the round
 * it began; from then on only advance() changes the tick count. A failed start-up or file access
 * aborts the process instead of returning to the target.
 */
#include "fuzz/FuzzHarness.h"

#include "core/ModuleManager.h"
#include "core/SceneNode.h"
#include "core/Timer.h"
#include "game/GameLoader.h"
#include "game/GameLoop.h"
#include "platform/PlatformControl.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

DWORD g_ticks = 1000;

DWORD fuzzTicks() {
    return g_ticks;
}

} // namespace

FuzzHarness& FuzzHarness::get() {
    static FuzzHarness harness;
    return harness;
}

FuzzHarness::FuzzHarness() {
    // Has to come before startUp(), so that ticks read during start-up already come from g_ticks
    // and agree with later ones.
    platformSetTickSource(fuzzTicks);
    // The game's own start-up makes the modules, the window and the display;
    // the level it starts is ended again so each input begins alike.
    static GameLoop game;
    if (!game.startUp(GetModuleHandleA(nullptr))) {
        std::fprintf(stderr, "fuzz harness: the game did not start (run under xvfb-run)\n");
        std::abort();
    }
    GameLoader::deleteRound();
}

void FuzzHarness::write(const std::string& relative, const uint8_t* data, size_t size) const {
    std::ofstream out(relative, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        std::fprintf(stderr, "fuzz harness: cannot write %s (run in a copy of the data folder)\n",
                     relative.c_str());
        std::abort();
    }
}

void FuzzHarness::copy(const std::string& from, const std::string& to) const {
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened has failbit set without eofbit and aborts here; an empty one is
    // copied as zero bytes.
    if (!in && !in.eof()) {
        std::fprintf(stderr, "fuzz harness: cannot read %s\n", from.c_str());
        std::abort();
    }
    write(to, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void FuzzHarness::advance(uint32_t milliseconds) const {
    g_ticks += milliseconds;
    g_moduleManager->getTimer()->update();
}

void FuzzHarness::playLevel(const std::string& level) const {
    GameLoader loader;
    SceneNode* root = loader.loadLevel(level);
    if (root) {
        advance(16);
        root->update();
    }
    // Also reached when loadLevel() returns null, so every call ends the round.
    GameLoader::deleteRound();
}
