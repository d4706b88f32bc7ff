// A model file as the game loads one, then animated and drawn for a few
// frames, since a file that loads must also play without reading astray.
#include "fuzz/FuzzHarness.h"

#include "render/MS3DModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzHarness& harness = FuzzHarness::get();
    harness.write("mesh/fuzzmodel.ms3d", data, size);
    MS3DModel model("<MilkShape Model>");
    if (model.load("fuzzmodel")) {
        // The first animation would come from the .ani list; with none the
        // rest pose is drawn and updated.
        for (int frame = 0; frame < 3; ++frame) {
            harness.advance(40);
            model.update();
            model.render();
        }
    }
    return 0;
}
