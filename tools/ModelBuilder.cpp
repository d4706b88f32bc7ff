/*
 * Reduces each shape to calls of surface, which samples a position and a normal function over a
 * grid, drops empty triangles, fixes their winding and hands them to the borrowed writer. A
 * material has to be made first, because surface uses its number to pick the group that receives
 * the triangles. Between surface and the writer, addCorner merges corners through a map that lives
 * as long as the builder, so separate shapes on one joint can share vertices too.
 */
#include "tools/ModelBuilder.h"

#include <cmath>
#include <utility>

namespace {
const double PI = 3.14159265358979323846;

// Two unit vectors across the given axis.
void across(const Vec3& axis, Vec3& u, Vec3& v) {
    // The helper must not run nearly parallel to the axis, or the cross product would shrink
    // towards zero and have no usable direction. An axis of (0, 1, 0) takes X as its helper, (0,
    // 0, 1) takes Y.
    Vec3 helper = std::fabs(axis.y) < 0.9 ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    u = helper.cross(axis).normalized();
    v = axis.cross(u).normalized();
}
} // namespace

int ModelBuilder::material(const std::string& name, const std::string& texture, const Look& look) {
    int m = w.addMaterial(name, texture);
    Ms3dWriter::Material& mat = w.materials[m];
    for (int i = 0; i < 3; ++i) {
        mat.ambient[i] = look.diffuse[i] * 0.6f;
        mat.diffuse[i] = look.diffuse[i];
        mat.emissive[i] = look.emissive[i];
        mat.specular[i] = look.shininess > 0.0f ? 0.4f : 0.0f;
    }
    mat.shininess = look.shininess;
    // The material number doubles as the group number in surface, which holds only while groups
    // and materials are added to the writer in pairs.
    w.addGroup(name, {}, m);
    return m;
}

int ModelBuilder::addCorner(int bone, const Vec3& p) {
    // The key uses floats, the precision the writer stores, so doubles that round to the same
    // float merge. There is no tolerance beyond that.
    const auto key = std::make_tuple(bone, float(p.x), float(p.y), float(p.z));
    const auto found = vertexAt.find(key);
    if (found != vertexAt.end())
        return found->second;
    const int index = w.addVertex(std::get<1>(key), std::get<2>(key), std::get<3>(key), bone);
    vertexAt.emplace(key, index);
    return index;
}

void ModelBuilder::surface(int material, int bone, int nu, int nv,
                           const std::function<Vec3(double, double)>& point,
                           const std::function<Vec3(double, double)>& normal, double sRepeat,
                           double tRepeat) {
    // The loader flips t of corners bound to a joint, so those get 1 - t written.
    auto fileT = [&](double t) { return float(bone >= 0 ? 1.0 - t : t); };
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            // The corners go round the cell, so the two triangles split it along the diagonal from
            // corner 0 to corner 2. With nu = 4, i = 1 gives u = 0.25, 0.5, 0.5, 0.25.
            const double us[4] = {double(i) / nu, double(i + 1) / nu, double(i + 1) / nu, double(i) / nu};
            const double vs[4] = {double(j) / nv, double(j) / nv, double(j + 1) / nv, double(j + 1) / nv};
            const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
            for (const auto& t : tris) {
                Vec3 p[3], n[3];
                for (int k = 0; k < 3; ++k) {
                    p[k] = point(us[t[k]], vs[t[k]]);
                    n[k] = normal(us[t[k]], vs[t[k]]).normalized();
                }
                Vec3 face = (p[1] - p[0]).cross(p[2] - p[0]);
                // The cross product's length is twice the area, which falls to about zero where
                // two corners meet at a pole. Testing before addCorner keeps skipped triangles
                // from leaving unused vertices.
                if (face.length() < 1e-9)
                    continue;
                int order[3] = {t[0], t[1], t[2]};
                if (face.dot(n[0] + n[1] + n[2]) < 0.0) {
                    // Swapping two corners reverses the winding. The three arrays must change
                    // together, since texture coordinates are looked up through order.
                    std::swap(order[1], order[2]);
                    std::swap(p[1], p[2]);
                    std::swap(n[1], n[2]);
                }
                float s[3], tt[3];
                int idx[3];
                for (int k = 0; k < 3; ++k) {
                    s[k] = float(us[order[k]] * sRepeat);
                    tt[k] = fileT(vs[order[k]] * tRepeat);
                    idx[k] = addCorner(bone, p[k]);
                }
                int tri = w.addTriangle(idx[0], idx[1], idx[2], s, tt);
                // addTriangle has just filled in flat normals, so the smooth ones must be written
                // after it.
                for (int k = 0; k < 3; ++k) {
                    w.triangles[tri].normals[k][0] = float(n[k].x);
                    w.triangles[tri].normals[k][1] = float(n[k].y);
                    w.triangles[tri].normals[k][2] = float(n[k].z);
                }
                w.groups[material].triangleIndices.push_back(uint16_t(tri));
            }
        }
}

void ModelBuilder::ellipsoid(int material, int bone, const Vec3& centre, const Vec3& radii, int rings,
                             int segments) {
    auto dir = [](double u, double v) {
        // u = 0.5 faces +Z, so the middle of a texture looks forward; the seam is at the back.
        double theta = PI * (1.0 - v), phi = 2.0 * PI * (u - 0.5);
        // theta runs from PI down to 0, so v = 0 is the bottom pole and v = 1 the top.
        return Vec3(std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi));
    };
    surface(
        material, bone, segments, rings, [&](double u, double v) { return centre + dir(u, v).mul(radii); },
        [&](double u, double v) {
            Vec3 d = dir(u, v);
            // Dividing by the radii gives a direction perpendicular to the stretched surface,
            // which dir alone is not unless the radii are equal. No radius may be zero.
            return Vec3(d.x / radii.x, d.y / radii.y, d.z / radii.z);
        });
}

void ModelBuilder::tube(int material, int bone, const Vec3& a, const Vec3& b, double ra, double rb,
                        int segments) {
    Vec3 axis = (b - a).normalized(), e1, e2;
    across(axis, e1, e2);
    // Tilting the radial normal by the radius lost per unit of length keeps it perpendicular to
    // the wall: radii 0.5 and 0 over length 1 give 0.5. The ends a and b must differ.
    double slope = (ra - rb) / (b - a).length();
    auto ringDir = [&](double u) {
        double phi = 2.0 * PI * u;
        return e1 * std::cos(phi) + e2 * std::sin(phi);
    };
    surface(
        material, bone, segments, 1,
        [&](double u, double v) { return a + (b - a) * v + ringDir(u) * (ra + (rb - ra) * v); },
        [&](double u, double) { return ringDir(u) + axis * slope; }, 1.0, 1.0);
    // Caps: discs whose inner ring has shrunk to the centre.
    const Vec3 ends[2] = {a, b};
    const double radii[2] = {ra, rb};
    for (int e = 0; e < 2; ++e) {
        if (radii[e] <= 0.0)
            continue;
        Vec3 facing = e == 0 ? -axis : axis;
        surface(
            material, bone, segments, 1,
            [&](double u, double v) { return ends[e] + ringDir(u) * (radii[e] * v); },
            [&](double, double) { return facing; }, 0.3, 0.3);
    }
}

void ModelBuilder::box(int material, int bone, const Vec3& centre, const Vec3& half) {
    // Six faces, each a one-quad surface spanned across its outward axis.
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (int sign = -1; sign <= 1; sign += 2) {
            Vec3 n = axes[a] * sign;
            // The other two axes follow cyclically, so the Y faces are spanned by Z and X. That
            // order suits the positive side; for the negative one surface swaps the winding.
            Vec3 e1 = axes[(a + 1) % 3], e2 = axes[(a + 2) % 3];
            Vec3 c = centre + n.mul(half);
            Vec3 h1 = e1.mul(half), h2 = e2.mul(half);
            surface(
                material, bone, 1, 1,
                [&](double u, double v) { return c + h1 * (2 * u - 1) + h2 * (2 * v - 1); },
                [&](double, double) { return n; });
        }
}
