// The level list the program entry reads at start-up, through its reader.
#include "fuzz/FuzzInput.h"
#include "game/GameLoader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in = fuzzText(data, size);
    for (const std::string& name : GameLoader::readLevelList(in))
        if (name.empty())
            std::abort();
    return 0;
}
