// A level file read into its placements by the level loader's reader. Every
// placement it yields has a one-word solid name.
#include "fuzz/FuzzInput.h"
#include "game/GameLoader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in = fuzzText(data, size);
    for (const GameLoader::PiecePlacement& p : GameLoader::readPlacements(in))
        if (p.solid.empty() || p.solid.find_first_of(" \t\n\v\f\r") != std::string::npos)
            std::abort();
    return 0;
}
