// The level list the program entry reads at start-up.
#include "fuzz/FuzzHarness.h"

#include "game/WinMain.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzHarness::get().write("level/levels.lev", data, size);
    std::vector<std::string> names;
    loadLevelList(&names);
    return 0;
}
