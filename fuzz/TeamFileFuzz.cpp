// A team file, read into its creature names and colour by the level loader's
// reader.
#include "fuzz/FuzzInput.h"
#include "game/GameLoader.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in = fuzzText(data, size);
    std::vector<std::string> members;
    float r = 1.0f, g = 1.0f, b = 1.0f;
    GameLoader::readTeamFile(in, &members, &r, &g, &b);
    for (const std::string& name : members)
        if (name.empty())
            std::abort();
    return 0;
}
