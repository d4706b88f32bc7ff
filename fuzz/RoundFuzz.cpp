// A whole round from a level file: its terrain pieces placed, the game's teams
// dropped onto them, the first frame run and the round ended, as a restart
// ends it. The readers alone are fuzzed faster by the level, team list and
// team file targets; this one follows what they read into the game.
#include "fuzz/FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzHarness& harness = FuzzHarness::get();
    harness.write("level/fuzzlevel.lev", data, size);
    harness.playLevel("fuzzlevel");
    return 0;
}
