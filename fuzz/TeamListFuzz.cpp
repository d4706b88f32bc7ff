// The team list, read for every level the game loads; here with the game's
// smallest level and its own team files.
#include "fuzz/FuzzHarness.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzHarness& harness = FuzzHarness::get();
    static const char LEVEL[] = "1\nrock_stack 1 1 1 0 0 0 0 0 0\n";
    harness.write("level/fuzzteams.lev", reinterpret_cast<const uint8_t*>(LEVEL), std::strlen(LEVEL));
    harness.write("teams/teams.tm", data, size);
    harness.playLevel("fuzzteams");
    return 0;
}
