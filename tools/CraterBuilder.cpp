/*
 * Lays a grid of vertex records over a sphere, ring by ring from the +Y pole to the -Y pole, then
 * joins neighbouring rings with triangles. Every record is added before the first face, because
 * the face step reads positions back from the writer to settle the winding.
 */
#include "tools/CraterBuilder.h"

#include "tools/TerrainBuilder.h"

#include <cmath>
#include <utility>

namespace {
const double TEXTURE_SPAN = 16.0;
}

CsgWriter CraterBuilder::ball(double radius, int rings, int segments) {
    CsgWriter csg;
    int g = csg.addGroup(TerrainBuilder::EARTH_TEXTURE);
    const double pi = std::acos(-1.0);
    // Records per (ring, segment); the seam column is repeated with its own u.
    auto record = [&](int ring, int seg) {
        double theta = pi * ring / rings, phi = 2.0 * pi * seg / segments;
        Vec3 pos(radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta),
                 radius * std::sin(theta) * std::sin(phi));
        // sin(pi) is not exactly zero in floating point, so the poles are set outright and all
        // their records coincide.
        if (ring == 0 || ring == rings)
            pos = Vec3(0, ring == 0 ? radius : -radius, 0);
        return csg.addVertex(g, pos, phi * radius / TEXTURE_SPAN, theta * radius / TEXTURE_SPAN);
    };
    std::vector<std::vector<int>> idx(rings + 1, std::vector<int>(segments + 1));
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s)
            idx[r][s] = record(r, s);
    auto face = [&](int a, int b, int c) {
        const auto& v = csg.groups()[g].vertices;
        Vec3 n = (v[b].position - v[a].position).cross(v[c].position - v[a].position);
        Vec3 centre = (v[a].position + v[b].position + v[c].position) * (1.0 / 3.0);
        // The ball surrounds the origin, so an outward normal points the same way as the face's
        // centre.
        if (n.dot(centre) < 0.0)
            std::swap(b, c);
        csg.addFace(g, a, b, c);
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            int a = idx[r][s], b = idx[r][s + 1], c = idx[r + 1][s + 1], d = idx[r + 1][s];
            // At the first ring a and b are both the pole, at the last c and d are; the skipped
            // triangles would have no area. That leaves 2 * segments * (rings - 1) faces.
            if (r != 0)
                face(a, b, d);
            if (r != rings - 1)
                face(b, c, d);
        }
    return csg;
}
