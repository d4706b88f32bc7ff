/*
 * Reads .csg text into one list of shared points and faces that index it, then answers geometric
 * questions about the result. Loading comes first; placing then moves the points themselves, so
 * the later measurements and ray tests see the solid in level coordinates. Faces refer to points
 * only by index and need no update when the points move.
 */
#include "SolidFile.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <locale>
#include <utility>

namespace {
// Angles are in radians and turn right-handed: a quarter turn about axis 0 takes +Y to +Z, about
// axis 1 +Z to +X, about axis 2 +X to +Y.
Vec3 rotate(const Vec3& p, int axis, double a) {
    double c = std::cos(a), s = std::sin(a);
    if (axis == 0)
        return {p.x, c * p.y - s * p.z, s * p.y + c * p.z};
    if (axis == 1)
        return {c * p.x + s * p.z, p.y, -s * p.x + c * p.z};
    return {c * p.x - s * p.y, s * p.x + c * p.y, p.z};
}
} // namespace

// Returns the first stored point within the tolerance on all three axes, or appends p. The earlier
// coordinates win, and the linear search makes loading quadratic in the number of points.
int SolidFile::pointIndex(const Vec3& p) {
    for (size_t i = 0; i < points.size(); ++i)
        if (std::fabs(points[i].x - p.x) < 1e-5 && std::fabs(points[i].y - p.y) < 1e-5 &&
            std::fabs(points[i].z - p.z) < 1e-5)
            return int(i);
    points.push_back(p);
    return int(points.size()) - 1;
}

// Appends to whatever the object already holds. On failure the groups read so far remain, so use
// the contents only after true.
bool SolidFile::load(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        return false;
    // Keeps '.' as the decimal point whatever the global locale is.
    in.imbue(std::locale::classic());
    int groups = 0;
    if (!(in >> groups) || groups < 0)
        return false;
    for (int g = 0; g < groups; ++g) {
        int nv = 0;
        if (!(in >> nv) || nv < 0)
            return false;
        std::vector<Vec3> pos(nv);
        std::vector<std::pair<double, double>> uv(nv);
        for (int i = 0; i < nv; ++i)
            if (!(in >> pos[i].x >> pos[i].y >> pos[i].z >> uv[i].first >> uv[i].second))
                return false;
        int nf = 0;
        if (!(in >> nf) || nf < 0)
            return false;
        for (int f = 0; f < nf; ++f) {
            int i[3];
            if (!(in >> i[0] >> i[1] >> i[2]))
                return false;
            for (int k : i)
                if (k < 0 || k >= nv)
                    return false;
            // File indices count vertex records within this group; here they become indices into
            // the points shared by all groups. The range check above must come first, since pos is
            // indexed unchecked.
            faces.push_back({pointIndex(pos[i[0]]), pointIndex(pos[i[1]]), pointIndex(pos[i[2]])});
            for (int k : i) {
                uvs.push_back(uv[k].first);
                uvs.push_back(uv[k].second);
            }
        }
        std::string texture;
        if (!(in >> texture))
            return false;
        textures.push_back(texture);
    }
    return true;
}

void SolidFile::place(const Vec3& scale, const Vec3& rotation, const Vec3& translation) {
    for (Vec3& p : points) {
        p = p.mul(scale);
        p = rotate(rotate(rotate(p, 0, rotation.x), 1, rotation.y), 2, rotation.z);
        p = p + translation;
    }
}

// Sums the signed tetrahedra between the origin and each face. For a closed solid the result does
// not depend on where the origin lies, and it is positive when the faces wind outward.
double SolidFile::signedVolume() const {
    double v = 0.0;
    for (const Face& f : faces)
        v += points[f.a].dot(points[f.b].cross(points[f.c])) / 6.0;
    return v;
}

// With no faces the result is the largest double.
double SolidFile::smallestFaceArea() const {
    double smallest = std::numeric_limits<double>::max();
    for (const Face& f : faces)
        smallest =
            std::min(smallest, 0.5 * (points[f.b] - points[f.a]).cross(points[f.c] - points[f.a]).length());
    return smallest;
}

Vec3 SolidFile::min() const {
    Vec3 m(1e300, 1e300, 1e300);
    for (const Vec3& p : points)
        m = {std::min(m.x, p.x), std::min(m.y, p.y), std::min(m.z, p.z)};
    return m;
}

Vec3 SolidFile::max() const {
    Vec3 m(-1e300, -1e300, -1e300);
    for (const Vec3& p : points)
        m = {std::max(m.x, p.x), std::max(m.y, p.y), std::max(m.z, p.z)};
    return m;
}

// groundY is written only on a hit, and its incoming value is ignored.
bool SolidFile::dropOnto(double x, double z, double& groundY) const {
    bool hit = false;
    for (const Face& f : faces) {
        const Vec3 &a = points[f.a], &b = points[f.b], &c = points[f.c];
        Vec3 n = (b - a).cross(c - a);
        if (n.y <= 0.0) // back faces and walls do not stop a fall
            continue;
        // Barycentric test in the XZ plane.
        double d = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
        // d equals -n.y, so the check above also rules out a division by zero. For a = (0,0,0), b
        // = (0,0,2), c = (2,4,0) and x = z = 0.5, d is -4, u and v are 0.25 and y is 1. Points on
        // an edge count as hits.
        double u = ((x - a.x) * (c.z - a.z) - (c.x - a.x) * (z - a.z)) / d;
        double v = ((b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z)) / d;
        if (u < 0 || v < 0 || u + v > 1)
            continue;
        double y = a.y + u * (b.y - a.y) + v * (c.y - a.y);
        if (!hit || y > groundY)
            groundY = y;
        hit = true;
    }
    return hit;
}
