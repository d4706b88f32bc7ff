// An animation list beside the game's own creature model: each animation it
// names is played to its end and past it, following the next names.
#include "fuzz/FuzzHarness.h"

#include "render/MS3DModel.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzHarness& harness = FuzzHarness::get();
    static bool copied = false;
    if (!copied) {
        harness.copy("mesh/wurm.ms3d", "mesh/fuzzani.ms3d");
        copied = true;
    }
    harness.write("mesh/fuzzani.ani", data, size);
    MS3DModel model("<MilkShape Model>");
    if (!model.load("fuzzani"))
        return 0;
    std::vector<std::string> names;
    for (const auto& entry : model.animations)
        names.push_back(entry.first);
    names.push_back("");
    for (const std::string& name : names) {
        model.setAnimation(name);
        // Long steps run through a whole animation and into its successor.
        for (uint32_t step : {0u, 16u, 250u, 1000u, 5000u}) {
            harness.advance(step);
            model.update();
        }
        model.render();
    }
    return 0;
}
