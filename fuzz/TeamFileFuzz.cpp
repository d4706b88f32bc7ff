// A team file: its creature names and colour, for a team the list asks three
// creatures of, beside one of the game's own teams.
#include "fuzz/FuzzHarness.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzHarness& harness = FuzzHarness::get();
    static const char LEVEL[] = "1\nrock_stack 1 1 1 0 0 0 0 0 0\n";
    static const char TEAMS[] = "2\nFuzzers 3\nPinkos 2\n";
    harness.write("level/fuzzteams.lev", reinterpret_cast<const uint8_t*>(LEVEL), std::strlen(LEVEL));
    harness.write("teams/teams.tm", reinterpret_cast<const uint8_t*>(TEAMS), std::strlen(TEAMS));
    harness.write("teams/Fuzzers.tm", data, size);
    harness.playLevel("fuzzteams");
    return 0;
}
