/*
 * Assembles held weapons, two projectiles and the sky from simple shapes. Each model function
 * makes a local writer, lets a builder borrow it, adds the materials and then the shapes that use
 * them, and returns the writer by value, after which the builder is no longer needed. Held weapons
 * are placed relative to a hand or shoulder point with +Z as forward, while the projectiles and
 * the sky lie around the origin. No part is bound to a joint.
 */
#include "tools/PropModels.h"

#include "tools/ModelBuilder.h"

#include <cmath>

const double PropModels::SKY_RADIUS = 2500.0;

namespace {
const double PI = 3.14159265358979323846;
const int NO_BONE = -1;
// The hand: right of the belly (the creature's right is -X), low and in front
// of it, so the first-person camera at the body centre sees the weapon in the
// lower right; the bazooka rests on the shoulder instead.
const Vec3 HAND(-1.3, -0.6, 1.4);
const Vec3 SHOULDER(-1.9, 0.4, 0.0);

// Parts are given relative to the hand: inHand(0, 0.25, 0.5) is (-1.3, -0.35, 1.9). Changing HAND
// therefore moves a whole weapon without altering its shape.
Vec3 inHand(double x, double y, double z) {
    return HAND + Vec3(x, y, z);
}
Vec3 onShoulder(double x, double y, double z) {
    return SHOULDER + Vec3(x, y, z);
}

ModelBuilder::Look look(float r, float g, float b, float shininess = 0.0f) {
    ModelBuilder::Look l;
    l.diffuse[0] = r;
    l.diffuse[1] = g;
    l.diffuse[2] = b;
    l.shininess = shininess;
    return l;
}

ModelBuilder::Look glowing(float r, float g, float b) {
    ModelBuilder::Look l = look(r, g, b);
    // The emitted part does not depend on the lights, so the shape stays visible in shade.
    // glowing(0.5, 1, 1) emits 0.4, 0.8, 0.8.
    l.emissive[0] = r * 0.8f;
    l.emissive[1] = g * 0.8f;
    l.emissive[2] = b * 0.8f;
    return l;
}

// A stick of dynamite from a to b with a short fuse beyond b.
void dynamiteStick(ModelBuilder& b, const Vec3& from, const Vec3& to) {
    int paper = b.material("paper", "dynamite.tga", look(1, 1, 1));
    int cord = b.material("fuse", "weapon_metal.tga", look(0.25f, 0.22f, 0.2f));
    b.tube(paper, NO_BONE, from, to, 0.45, 0.45, 14);
    Vec3 dir = (to - from).normalized();
    // The fuse goes on for 0.9 along the stick and rises by 0.3, so a stick ending at inHand(0, 0,
    // 3) has its fuse end at inHand(0, 0.3, 3.9).
    b.tube(cord, NO_BONE, to, to + dir * 0.9 + Vec3(0, 0.3, 0), 0.08, 0.06, 6);
}
} // namespace

Ms3dWriter PropModels::bazooka() {
    Ms3dWriter w;
    ModelBuilder b(w);
    int tube = b.material("tube", "weapon_khaki.tga", look(1, 1, 1, 10));
    int metal = b.material("metal", "weapon_metal.tga", look(1, 1, 1, 40));
    b.tube(tube, NO_BONE, onShoulder(0, 0, -3.0), onShoulder(0, 0, 5.5), 0.55, 0.55, 16);
    // This collar is wider than the barrel and runs from 5.1 to 5.9, enclosing the barrel's end at
    // 5.5, so no two end discs lie in the same plane.
    b.tube(metal, NO_BONE, onShoulder(0, 0, 5.1), onShoulder(0, 0, 5.9), 0.72, 0.72, 16);
    b.tube(metal, NO_BONE, onShoulder(0, 0, -3.4), onShoulder(0, 0, -2.6), 0.8, 0.6, 16);
    b.box(metal, NO_BONE, onShoulder(0, -0.9, 1.3), {0.18, 0.45, 0.25});
    b.box(metal, NO_BONE, onShoulder(0, 0.75, 2.0), {0.12, 0.25, 0.4});
    return w;
}

Ms3dWriter PropModels::shotgun() {
    Ms3dWriter w;
    ModelBuilder b(w);
    int metal = b.material("metal", "weapon_metal.tga", look(1, 1, 1, 50));
    int wood = b.material("wood", "weapon_wood.tga", look(1, 1, 1));
    b.tube(metal, NO_BONE, inHand(0, 0.25, 0.5), inHand(0, 0.25, 6.0), 0.22, 0.22, 10);
    b.tube(metal, NO_BONE, inHand(0, -0.2, 0.5), inHand(0, -0.2, 5.6), 0.2, 0.2, 10);
    // With radius 0.32 around y = -0.35 the wood surrounds nearly all of the lower barrel, which
    // reaches from -0.4 to 0.
    b.tube(wood, NO_BONE, inHand(0, -0.35, 2.4), inHand(0, -0.35, 4.0), 0.32, 0.32, 12);
    b.box(wood, NO_BONE, inHand(0, -0.3, -0.4), {0.25, 0.55, 1.0});
    b.box(metal, NO_BONE, inHand(0, 0.0, 0.7), {0.28, 0.45, 0.3});
    return w;
}

Ms3dWriter PropModels::dynamite() {
    Ms3dWriter w;
    ModelBuilder b(w);
    dynamiteStick(b, inHand(0, 0.0, 0.6), inHand(0, 0.0, 3.0));
    return w;
}

Ms3dWriter PropModels::beamer() {
    Ms3dWriter w;
    ModelBuilder b(w);
    int metal = b.material("metal", "weapon_metal.tga", look(1, 1, 1, 40));
    int glow = b.material("emitter", "beamer.tga", glowing(0.5f, 1.0f, 1.0f));
    b.box(metal, NO_BONE, inHand(0, 0.2, 1.2), {0.45, 0.5, 1.1});
    // The horn starts at z = 2.3, exactly the front face of the box (1.2 + 1.1), and widens
    // forward from 0.35 to 0.8.
    b.tube(glow, NO_BONE, inHand(0, 0.2, 2.3), inHand(0, 0.2, 3.4), 0.35, 0.8, 16);
    b.tube(metal, NO_BONE, inHand(0, 0.7, 0.6), inHand(0, 1.9, 0.4), 0.06, 0.06, 6);
    // The ball's centre is 0.1 above the end of the rod, less than its radius of 0.18, so the rod
    // ends inside it.
    b.ellipsoid(glow, NO_BONE, inHand(0, 2.0, 0.4), {0.18, 0.18, 0.18}, 6, 8);
    return w;
}

Ms3dWriter PropModels::airstrike() {
    Ms3dWriter w;
    ModelBuilder b(w);
    int body = b.material("radio", "weapon_khaki.tga", look(1, 1, 1));
    int metal = b.material("metal", "weapon_metal.tga", look(1, 1, 1, 30));
    int button = b.material("button", "rocket.tga", glowing(1.0f, 0.2f, 0.15f));
    b.box(body, NO_BONE, inHand(0, 0.2, 1.4), {0.5, 0.9, 0.4});
    b.tube(metal, NO_BONE, inHand(0.25, 1.1, 1.3), inHand(0.25, 3.0, 1.3), 0.07, 0.04, 6);
    // The body's front face is at z = 1.8. The button spans 1.77 to 1.93, so its back is sunk into
    // the body and the two faces do not coincide.
    b.box(button, NO_BONE, inHand(0, 0.6, 1.85), {0.2, 0.15, 0.08});
    b.box(metal, NO_BONE, inHand(0, -0.25, 1.85), {0.35, 0.3, 0.06});
    return w;
}

Ms3dWriter PropModels::rocket() {
    Ms3dWriter w;
    ModelBuilder b(w);
    int hull = b.material("hull", "rocket.tga", look(1, 1, 1, 30));
    int metal = b.material("metal", "weapon_metal.tga", look(1, 1, 1, 30));
    b.tube(hull, NO_BONE, {0, -1.2, 0}, {0, 0.9, 0}, 0.5, 0.5, 14);
    // The end radius of 0 makes a pointed nose at +Y, and tube adds no cap there.
    b.tube(hull, NO_BONE, {0, 0.9, 0}, {0, 1.9, 0}, 0.5, 0.0, 14);
    b.tube(metal, NO_BONE, {0, -1.5, 0}, {0, -1.2, 0}, 0.3, 0.42, 10);
    for (int i = 0; i < 4; ++i) {
        double a = PI * 0.5 * i;
        Vec3 out(std::cos(a), 0, std::sin(a));
        Vec3 c = out * 0.65 + Vec3(0, -0.9, 0);
        // The absolute values keep the extents positive for fins on the negative sides. For i = 1
        // the centre is (0, -0.9, 0.65) and half is (0.04, 0.35, 0.34): a thin fin from z = 0.31,
        // inside the hull's radius of 0.5, out to 0.99.
        Vec3 half = Vec3(std::fabs(out.x) * 0.3 + 0.04, 0.35, std::fabs(out.z) * 0.3 + 0.04);
        b.box(metal, NO_BONE, c, half);
    }
    return w;
}

Ms3dWriter PropModels::dynamiteProjectile() {
    Ms3dWriter w;
    ModelBuilder b(w);
    // The stick lies along X with its middle at the origin; only the fuse, beyond +X, breaks the
    // symmetry.
    dynamiteStick(b, {-1.2, 0.0, 0.0}, {1.2, 0.0, 0.0});
    return w;
}

Ms3dWriter PropModels::sky() {
    Ms3dWriter w;
    ModelBuilder b(w);
    // Emission alone gives the colour, so the sun and the ambient light do not shade it.
    ModelBuilder::Look l = look(0, 0, 0);
    l.emissive[0] = l.emissive[1] = l.emissive[2] = 1.0f;
    int m = b.material("sky", "sky.tga", l);
    w.materials[m].ambient[0] = w.materials[m].ambient[1] = w.materials[m].ambient[2] = 0.0f;
    auto dir = [](double u, double v) {
        // v = 0.5 gives elevation 0, the horizon, and the ends give straight down and straight up.
        double elevation = PI * (v - 0.5), azimuth = 2.0 * PI * u;
        return Vec3(std::cos(elevation) * std::cos(azimuth), std::sin(elevation),
                    std::cos(elevation) * std::sin(azimuth));
    };
    // Facing inward: t runs from the nadir (0) to the zenith (1), as the sky texture is painted.
    b.surface(
        m, NO_BONE, 32, 16, [&](double u, double v) { return dir(u, v) * SKY_RADIUS; },
        [&](double u, double v) { return -dir(u, v); }, 2.0, 1.0);
    return w;
}
