// The team list, read into its entries by the level loader's reader.
#include "fuzz/FuzzInput.h"
#include "game/GameLoader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in = fuzzText(data, size);
    for (const GameLoader::TeamEntry& entry : GameLoader::readTeamList(in))
        if (entry.name.empty())
            std::abort();
    return 0;
}
