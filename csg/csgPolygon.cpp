/*
 * Keeps what is derived from a triangle's three shared corners: normal, plane, aspect, bound and
 * float corners. Nothing here notices a corner moving, so the caller must refresh them:
 * computeNormal first, then updatePlane, which reads the new normal, and updateBound for the bound
 * and the float corners together. Area and sliver tests read the positions afresh.
 */
#include "csg/csgPolygon.h"

#include "csg/csgVertex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

csgPolygon::csgPolygon(csgVertex* va, csgVertex* vb, csgVertex* vc) : bound(va, vb, vc), a(va), b(vb), c(vc) {
    storeFloatCorners();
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
    return distance(v->position);
}

void csgPolygon::updatePlane() {
    d = -n.dot(a->position);
}

void csgPolygon::updateBound() {
    bound = csgBound(a, b, c);
    storeFloatCorners();
}

void csgPolygon::storeFloatCorners() {
    const csgVertex* corners[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        const Vector3d& p = corners[k]->position;
        floatCorners[k] = Vector3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
    }
}

void csgPolygon::computeNormal() {
    const Vector3d& pa = a->position;
    const Vector3d& pb = b->position;
    const Vector3d& pc = c->position;
    n = (pb - pa).cross(pc - pa);
    const double twiceArea = n.length();
    auto squared = [](const Vector3d& v) { return v.dot(v); };
    const double longest = std::max(squared(pb - pa), std::max(squared(pc - pb), squared(pa - pc)));
    // Twice the area is the longest side times its height, so the squared side over it leaves side
    // over height: a 3-4-5 triangle gives 25 / 12, about 2.08. Zero area gets infinity instead of
    // a division by zero.
    aspect = twiceArea > 0.0 ? longest / twiceArea : std::numeric_limits<double>::infinity();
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
    const Vector3d ab = pb - pa, bc = pc - pb, ca = pa - pc;
    // The root of the longest square is the longest of the roots, as the
    // root is rounded exactly and never falls as its argument grows.
    const double longest = std::sqrt(std::max(ab.dot(ab), std::max(bc.dot(bc), ca.dot(ca))));
    // The cross product's length is the longest side times its height, so this compares the height
    // with the limit without dividing.
    return ab.cross(pc - pa).length() < SLIVER_HEIGHT * longest;
}

void csgPolygon::setCornerNormal(const csgVertex* corner, const Vector3d& normal) {
    if (corner == a)
        cornerNormals[0] = normal;
    else if (corner == b)
        cornerNormals[1] = normal;
    else if (corner == c)
        cornerNormals[2] = normal;
}

// Swapping two corners reverses the winding, so what is stored per corner must move with them. The
// plane offset follows the normal's sign.
void csgPolygon::invert() {
    std::swap(b, c);
    std::swap(floatCorners[1], floatCorners[2]);
    std::swap(uvB, uvC);
    std::swap(cornerNormals[1], cornerNormals[2]);
    n *= -1.0;
    updatePlane();
}

// Only rotations are tried, so the same three distinct corners wound the other way do not match.
bool csgPolygon::equals(const csgPolygon* other) const {
    auto same = [](const csgVertex* p, const csgVertex* q) { return p->position.equals(q->position); };
    if (same(a, other->a) && same(b, other->b) && same(c, other->c))
        return true;
    if (same(a, other->b) && same(b, other->c) && same(c, other->a))
        return true;
    return same(a, other->c) && same(b, other->a) && same(c, other->b);
}

// The corners are shared, so neighbouring faces lose their sides too. Left set, a corner's old
// side would be taken up again by simpleClassify.
void csgPolygon::resetStatus() {
    status = UNKNOWN;
    a->status = UNKNOWN;
    b->status = UNKNOWN;
    c->status = UNKNOWN;
}
