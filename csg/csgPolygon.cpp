#include "csg/csgPolygon.h"

#include "csg/csgVertex.h"

#include <utility>

csgPolygon::csgPolygon(csgVertex* va, csgVertex* vb, csgVertex* vc) : a(va), b(vb), c(vc) {
    a->addFace(this);
    b->addFace(this);
    c->addFace(this);
    updateBound();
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
    bound = std::make_unique<csgBound>(a, b, c);
}

void csgPolygon::computeNormal() {
    n = (b->position - a->position).cross(c->position - a->position);
    n.normalize();
}

double csgPolygon::getArea() const {
    return 0.5 * (b->position - a->position).cross(c->position - a->position).length();
}

void csgPolygon::invert() {
    std::swap(b, c);
    std::swap(uvB, uvC);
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
