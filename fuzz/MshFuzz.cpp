// A static mesh file, read by the mesh node's constructor and drawn.
#include "fuzz/FuzzHarness.h"

#include "render/StaticMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzHarness::get().write("mesh/fuzzmesh.msh", data, size);
    StaticMesh mesh("fuzzmesh");
    mesh.update();
    mesh.render();
    return 0;
}
