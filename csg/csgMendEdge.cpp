/*
 * Small tests on directed edges and triangles. Corners are compared by vertex pointer, so two
 * vertices at one position still count as different.
 */
#include "csg/csgMendEdge.h"

#include "csg/csgConstants.h"
#include "csg/csgPolygon.h"
#include "csg/csgVertex.h"

#include <algorithm>

std::array<csgDirectedEdge, 3> edgesOf(const csgVertex* a, const csgVertex* b, const csgVertex* c) {
    return {{{a, b}, {b, c}, {c, a}}};
}

std::array<csgDirectedEdge, 3> edgesOf(const csgPolygon* f) {
    return edgesOf(f->getA(), f->getB(), f->getC());
}

// An edge without an entry counts as unchanged, and looking it up adds none.
int changeOf(const std::map<csgDirectedEdge, int>& change, const csgDirectedEdge& e) {
    const auto c = change.find(e);
    return c == change.end() ? 0 : c->second;
}

bool sameCorners(const csgPolygon* f, const csgVertex* a, const csgVertex* b, const csgVertex* c,
                 bool turned) {
    const csgVertex* fc[3] = {f->getA(), f->getB(), f->getC()};
    // Stepping by 2 modulo 3 walks the corners backwards: face (p, q, r) then matches (p, r, q)
    // and its rotations.
    const int step = turned ? 2 : 1;
    for (int k = 0; k < 3; ++k)
        if (a == fc[k] && b == fc[(k + step) % 3] && c == fc[(k + 2 * step) % 3])
            return true;
    return false;
}

bool sameCorners(const csgPolygon* f, const csgPolygon* g, bool turned) {
    return sameCorners(f, g->getA(), g->getB(), g->getC(), turned);
}

double alongEdge(const Vector3d& p, const Vector3d& from, const Vector3d& to, double reach) {
    const Vector3d run = to - from;
    const double lengthSquared = run.dot(run);
    // Edges of no length are turned away before the division, and so is NaN.
    if (!(lengthSquared > 0.0))
        return -1.0;
    // Projects p onto the edge: from x = 0 to x = 4, a point at x = 1 gives 4 / 16 = 0.25.
    const double t = (p - from).dot(run) / lengthSquared;
    if (t <= 0.0 || t >= 1.0)
        return -1.0;
    // The distance from p to its projection must be below reach; exactly reach is a miss.
    if ((p - (from + run * t)).length() >= reach)
        return -1.0;
    return t;
}

double widthOf(const csgPolygon* f) {
    const Vector3d& a = f->getA()->position;
    const Vector3d& b = f->getB()->position;
    const Vector3d& c = f->getC()->position;
    const double longest = std::max({(b - a).length(), (c - b).length(), (a - c).length()});
    // A 3-4-5 triangle gives 2 * 6 / 5 = 2.4, its height over the longest side; coinciding corners
    // give 0.
    return longest > 0.0 ? 2.0 * f->getArea() / longest : 0.0;
}
