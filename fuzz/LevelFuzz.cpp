// A level file: its terrain pieces, placed by their nine numbers, with the
// game's teams dropped onto them, the first frame run and the round ended.
#include "fuzz/FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzHarness& harness = FuzzHarness::get();
    harness.write("level/fuzzlevel.lev", data, size);
    harness.playLevel("fuzzlevel");
    return 0;
}
