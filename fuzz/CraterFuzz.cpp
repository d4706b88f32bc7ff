// A terrain solid as a level brings it, cut by the game's own craters the way
// explosions cut it: a rocket crater dropped on the middle of its top and a
// shotgun crater at its centre. Whatever the file holds, each cut must end
// in bounded time and leave a solid that can be drawn and swept against.
#include "fuzz/FuzzHarness.h"

#include "collision/CollisionDetection.h"
#include "collision/CollisionPacket.h"
#include "core/ModuleManager.h"
#include "csg/csgBound.h"
#include "csg/csgObject.h"

namespace {

void cut(csgObject* piece, const char* craterSolid, const Vector3d& at) {
    csgObject crater;
    if (!crater.load(craterSolid))
        return;
    crater.translate(at.x, at.y, at.z);
    piece->subtract(&crater);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzHarness::get().write("csg/fuzz.csg", data, size);
    csgObject piece;
    if (!piece.load("./csg/fuzz"))
        return 0;
    piece.rotateY(0.3);
    piece.translate(2.0, 0.0, -1.0);
    piece.buildArrays();
    const csgBound* bound = piece.getBound();
    if (!bound)
        return 0;
    const Vector3d middle((bound->xMin + bound->xMax) * 0.5, (bound->yMin + bound->yMax) * 0.5,
                          (bound->zMin + bound->zMax) * 0.5);
    cut(&piece, "./csg/sphere", Vector3d(middle.x, bound->yMax, middle.z));
    cut(&piece, "./csg/shotgunsphere", middle);

    CollisionPacket packet;
    packet.ellipsoidRadius = Vector3(1.0f, 1.0f, 1.0f);
    packet.worldPosition = Vector3(static_cast<float>(middle.x), static_cast<float>(middle.y) + 50.0f,
                                   static_cast<float>(middle.z));
    packet.worldVelocity = Vector3(0.0f, -200.0f, 0.0f);
    g_moduleManager->getCollisionDetection()->collideAndSlide(&packet, &piece);
    return 0;
}
