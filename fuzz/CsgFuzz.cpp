// A terrain solid as a level brings it: loaded and placed by the level
// loader's own placement, drawn in the three drawing modes and swept against.
// Craters in fuzzed solids are the crater target's work.
#include "fuzz/FuzzHarness.h"

#include "collision/CollisionDetection.h"
#include "collision/CollisionPacket.h"
#include "core/ModuleManager.h"
#include "core/SceneNode.h"
#include "csg/csgBound.h"
#include "csg/csgObject.h"
#include "game/GameLoader.h"
#include "render/Renderer.h"

namespace {

void drawInEveryMode(csgObject* piece) {
    Renderer* renderer = g_moduleManager->getRenderer();
    for (int mode = 0; mode < 3; ++mode) {
        renderer->renderMode = mode;
        piece->render();
    }
    renderer->renderMode = 0;
}

void sweepDown(SceneNode* root, const Vector3& above) {
    CollisionPacket packet;
    packet.ellipsoidRadius = Vector3(1.0f, 1.0f, 1.0f);
    packet.worldPosition = above;
    packet.worldVelocity = Vector3(0.0f, -200.0f, 0.0f);
    g_moduleManager->getCollisionDetection()->collideAndSlide(&packet, root);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzHarness::get().write("csg/fuzz.csg", data, size);
    SceneNode root("root");
    GameLoader::PiecePlacement placement;
    placement.solid = "fuzz";
    placement.rotation[1] = 0.1;
    placement.translation[1] = 1.0;
    auto* piece = new csgObject;
    if (!GameLoader::placePiece(piece, placement)) {
        delete piece;
        return 0;
    }
    root.addChild(piece);
    root.update();
    drawInEveryMode(piece);

    const csgBound* bound = piece->getBound();
    if (!bound)
        return 0;
    const Vector3 middle((bound->getMin() + bound->getMax()) * 0.5f);
    sweepDown(&root, Vector3(middle.x, bound->getMax().y + 10.0f, middle.z));
    return 0;
}
