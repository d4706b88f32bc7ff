// Puts shapes into an Ms3dWriter: parametric surfaces (ellipsoids, tubes with
// caps, boxes) with smooth normals, one group per material, wound
// counter-clockwise seen from the side the surface faces. The writer is
// borrowed and keeps everything that is added.
#pragma once

#include "tools/Ms3dWriter.h"
#include "tools/Vec3.h"

#include <functional>
#include <map>
#include <string>
#include <tuple>

class ModelBuilder {
public:
    struct Look {
        float diffuse[3] = {1, 1, 1};
        float emissive[3] = {0, 0, 0};
        float shininess = 0.0f;
    };

    explicit ModelBuilder(Ms3dWriter& writer) : w(writer) {}

    // A material with its own group; texture is a file name such as "skin.tga" (empty for none).
    int material(const std::string& name, const std::string& texture, const Look& look);

    // A grid of nu x nv quads: point(u, v) and normal(u, v) for u, v in 0..1, texture (s, t)
    // = (u * sRepeat, v * tRepeat) as the renderer should show it. Triangles face along the
    // normal; degenerate ones (at poles and cap centres) are left out. bone -1 binds nothing.
    void surface(int material, int bone, int nu, int nv, const std::function<Vec3(double, double)>& point,
                 const std::function<Vec3(double, double)>& normal, double sRepeat = 1.0,
                 double tRepeat = 1.0);

    void ellipsoid(int material, int bone, const Vec3& centre, const Vec3& radii, int rings = 10,
                   int segments = 16);
    // A closed tube from a to b, radius ra at a and rb at b (0 for a cone's tip).
    void tube(int material, int bone, const Vec3& a, const Vec3& b, double ra, double rb, int segments = 16);
    void box(int material, int bone, const Vec3& centre, const Vec3& half);

private:
    // Corners at the same place on the same joint share one vertex, so the
    // game skins it once; each corner keeps its own normal and texture point.
    int addCorner(int bone, const Vec3& p);
    Ms3dWriter& w;
    std::map<std::tuple<int, float, float, float>, int> vertexAt;
};
