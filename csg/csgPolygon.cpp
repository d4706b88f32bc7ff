#include "csg/csgPolygon.h"

#include "csg/csgVertex.h"

#include <algorithm>
#include <utility>

csgPolygon::csgPolygon(csgVertex* va, csgVertex* vb, csgVertex* vc) : a(va), b(vb), c(vc), bound(va, vb, vc) {
    a->addFace(this);
    b->addFace(this);
    c->addFace(this);
    computeNormal();
    updatePlane();
    status = UNKNOWN;
}

csgPolygon::~csgPolygon() {
    a->removeFace(this);
    b->removeFace(this);
    c->removeFace(this);
}

double csgPolygon::distance(const csgVertex* v) const {
    return n.dot(v->position) + d;
}

void csgPolygon::updatePlane() {
    d = -n.dot(a->position);
}

void csgPolygon::updateBound() {
    bound = csgBound(a, b, c);
}

void csgPolygon::computeNormal() {
    n = (b->position - a->position).cross(c->position - a->position);
    n.normalize();
}

double csgPolygon::getArea() const {
    return 0.5 * (b->position - a->position).cross(c->position - a->position).length();
}

namespace {
// The height below which a face's normal is rounding noise, as a cut point
// just off an edge leaves it.
const double SLIVER_HEIGHT = 10 * CSG_TOLERANCE;
} // namespace

bool csgPolygon::isSliver() const {
    const Vector3d& pa = a->position;
    const Vector3d& pb = b->position;
    const Vector3d& pc = c->position;
    const double longest = std::max((pb - pa).length(), std::max((pc - pb).length(), (pa - pc).length()));
    return (pb - pa).cross(pc - pa).length() < SLIVER_HEIGHT * longest;
}

void csgPolygon::setCornerNormal(const csgVertex* corner, const Vector3d& normal) {
    if (corner == a)
        cornerNormals[0] = normal;
    else if (corner == b)
        cornerNormals[1] = normal;
    else if (corner == c)
        cornerNormals[2] = normal;
}

void csgPolygon::invert() {
    std::swap(b, c);
    std::swap(uvB, uvC);
    std::swap(cornerNormals[1], cornerNormals[2]);
    n *= -1.0;
    updatePlane();
}

bool csgPolygon::equals(const csgPolygon* other) const {
    auto same = [](const csgVertex* p, const csgVertex* q) { return p->position.equals(q->position); };
    if (same(a, other->a) && same(b, other->b) && same(c, other->c))
        return true;
    if (same(a, other->b) && same(b, other->c) && same(c, other->a))
        return true;
    return same(a, other->c) && same(b, other->a) && same(c, other->b);
}

void csgPolygon::resetStatus() {
    status = UNKNOWN;
    a->status = UNKNOWN;
    b->status = UNKNOWN;
    c->status = UNKNOWN;
}
