// Classifying a face against another solid: from its corners when they already
// carry a side, otherwise by the first face of the other solid that a ray from
// its centroid along its normal meets.
#include "csg/csgBound.h"
#include "csg/csgLine.h"
#include "csg/csgObject.h"
#include "csg/csgPolygon.h"
#include "csg/csgRayPass.h"
#include "csg/csgRayTarget.h"
#include "csg/csgVertex.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {
// Perturbed retries of the ray. One nudge nearly always clears the plane it
// lay in; the cap only keeps pathological input from spinning forever.
const int MAX_RAY_PASSES = 8;

int linePosition(double pr, double ph, double r1, double h1, double r2, double h2) {
    if (std::fabs(r1 - r2) <= CSG_EPSILON)
        return NONE;
    const bool within = (pr >= r1 && pr <= r2) || (pr >= r2 && pr <= r1);
    if (!within)
        return NONE;
    const double slope = (h2 - h1) / (r2 - r1);
    const double edgeHeight = slope * pr + (h1 - r1 * slope);
    if (ph + CSG_EPSILON < edgeHeight)
        return UP;
    if (ph - CSG_EPSILON > edgeHeight)
        return DOWN;
    return ON;
}

struct RayHit {
    const csgPolygon* face = nullptr;
    double distance = 0.0;
};

// The side of the other solid the ray's start lies on, from the face it met
// first: none met, outside; UNKNOWN where it only grazes that face.
int sideFound(const csgLine& ray, const RayHit& hit) {
    if (!hit.face)
        return OUTSIDE;
    const double dot = hit.face->getNormal().dot(ray.getDirection());
    const bool inPlane = std::fabs(hit.distance) < CSG_EPSILON;
    if (dot > CSG_EPSILON)
        return inPlane ? SAME : INSIDE;
    if (dot < -CSG_EPSILON)
        return inPlane ? OPPOSITE : OUTSIDE;
    return UNKNOWN;
}

// What a pass does on finding that the ray lies in a face's plane: nudge the
// ray and decide nothing, pass the face over, or only decide nothing.
enum class InPlane { NUDGE, IGNORE, GIVE_UP };

// One pass over the other solid. Returns false when the ray turned out to lie
// in a face's plane, so the pass decides nothing.
bool castRay(csgLine& ray, const csgObject* other, InPlane inPlane, RayHit* hit) {
    hit->face = nullptr;
    hit->distance = static_cast<double>(3.4e38f);
    bool clean = true;
    const unsigned numGroups = other->getNumGroups();
    for (unsigned g = 0; g < numGroups; ++g) {
        for (const csgPolygon* f : *other->getGroup(static_cast<int>(g))) {
            const double dot = f->getNormal().dot(ray.getDirection());
            bool meets = false;
            const Vector3d p = ray.planeIntersection(f, &meets);
            if (!meets)
                continue;
            const double distance = ray.signedDistance(p);
            const bool atStart = std::fabs(distance) < CSG_EPSILON;
            if (atStart && std::fabs(dot) < CSG_EPSILON) {
                if (inPlane == InPlane::IGNORE)
                    continue;
                if (inPlane == InPlane::NUDGE)
                    ray.perturbDirection();
                clean = false;
                break;
            }
            if (atStart && std::fabs(dot) > CSG_EPSILON) {
                if (f->hasPoint(p)) {
                    hit->face = f;
                    hit->distance = 0.0;
                    break;
                }
                continue;
            }
            if (std::fabs(dot) > CSG_EPSILON && distance > CSG_EPSILON && distance < hit->distance &&
                f->hasPoint(p)) {
                hit->face = f;
                hit->distance = distance;
            }
        }
    }
    return clean;
}

// Beyond these a face's plane is met behind the ray's start, or farther than
// the nearest hit, by far more than any rounding of the distance: the face
// cannot be the answer, so it is skipped without working out where.
const double BEHIND_START = -1e-6;
const double FARTHER_FACTOR = 0.99;
// The ray's stretch past the nearest hit that is handed over too, far more
// than the distance's rounding and the nudge's change of its length.
const double SETTLED_BEYOND = 1e-5;
const double SETTLED_FACTOR = 1.01;

double alongAxis(const Vector3d& p, int axis) {
    return axis == 0 ? p.x : (axis == 1 ? p.y : p.z);
}

// The axis the face's point-in-face test runs its edges along: the face is
// seen along the axis its normal follows most closely, and its edges run
// along the first of the other two (x unless the face is seen along x).
int runAxisOf(const Vector3d& n) {
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    return ax >= ay && ax >= az ? 1 : 0;
}

// The pass of castRay over the faces the ray can meet, when the ray lies in
// none of their planes (false, and nothing done, otherwise): each face is met
// with the same arithmetic, and the answer is the one the walk in the
// solid's order settles on. That walk keeps the nearest face met strictly
// nearer, so the first of equally near faces; and a face met at the ray's
// start ends the look at its group and is taken over any hit, so the answer
// is then the first such face of the last group with one. Read that way, the
// faces can come in any order and more than once, and once every face up to
// a little beyond the nearest hit has come, the rest cannot change it. Only
// the faces near the ray up to there are handed over; so a plane the ray lies
// in counts only where one of those faces spans it.
class QuickPass : public csgRayPass {
public:
    explicit QuickPass(const csgLine& ray) : ray(ray) {}

    bool run(const csgRayTarget& target, RayHit* hit) {
        if (!target.along(ray.getPoint(), ray.getDirection(), *this))
            return false;
        hit->face = start ? start : nearest;
        hit->distance = start ? 0.0 : nearestDistance;
        return true;
    }

    // The face's plane is read once for both questions: whether the ray
    // lies in it, and where the ray meets it.
    bool take(const csgRayFace& f) override {
        const double dot = f.normal.dot(ray.getDirection());
        const double offset = f.normal.dot(ray.getPoint()) + f.planeDistance;
        if (std::fabs(dot) < CSG_EPSILON && std::fabs(offset) < CSG_EPSILON)
            return false;
        meet(f, dot, offset);
        return true;
    }

    // Faces met at the start lie within CSG_EPSILON of it; any other face
    // met as near as the nearest hit holds a point of the ray about as far
    // along (the nudged direction is a unit one within 1e-4).
    bool settledBy(double t) const override {
        if (start)
            return t > SETTLED_BEYOND;
        return nearest && t > (nearestDistance + SETTLED_BEYOND) * SETTLED_FACTOR;
    }

private:
    // The face itself is read only where the ray meets its plane within its
    // bound. dot is the plane's normal along the ray, offset the ray's start
    // from the plane.
    void meet(const csgRayFace& r, double dot, double offset) {
        const Vector3d& from = ray.getPoint();
        const Vector3d& direction = ray.getDirection();
        if (!(std::fabs(dot) > CSG_EPSILON))
            return;
        const double t = -offset / dot;
        // A face met at the start lies within the tolerance of it, far
        // nearer than any other hit: only the others are skipped by distance.
        if (t < BEHIND_START || (t > CSG_EPSILON && t * FARTHER_FACTOR > nearestDistance + 1e-6))
            return;
        const Vector3d p = from + direction * t;
        const int axis = runAxisOf(r.normal);
        const double run = alongAxis(p, axis);
        if (run < r.min[axis] || run > r.max[axis])
            return;
        const csgPolygon* f = r.face;
        const double distance = ray.signedDistance(p);
        if (std::fabs(distance) < CSG_EPSILON) {
            if (f->hasPoint(p) && startsBefore(f))
                start = f;
            return;
        }
        if (distance > CSG_EPSILON && f->hasPoint(p) &&
            (distance < nearestDistance ||
             (distance == nearestDistance && f->getOrderKey() < nearest->getOrderKey()))) {
            nearest = f;
            nearestDistance = distance;
        }
    }

    // The last group wins, and the first face within it.
    bool startsBefore(const csgPolygon* f) const {
        if (!start)
            return true;
        if (f->getGroupNumber() != start->getGroupNumber())
            return f->getGroupNumber() > start->getGroupNumber();
        return f->getOrderKey() < start->getOrderKey();
    }

    const csgLine& ray;
    const csgPolygon* start = nullptr;
    const csgPolygon* nearest = nullptr;
    double nearestDistance = static_cast<double>(3.4e38f);
};
} // namespace

bool csgPolygon::simpleClassify() {
    for (const csgVertex* v : {a, b, c}) {
        if (v->status == INSIDE || v->status == OUTSIDE) {
            status = v->status;
            return true;
        }
    }
    return false;
}

int csgPolygon::linePositionInX(const Vector3d& p, const Vector3d& e1, const Vector3d& e2) {
    return linePosition(p.y, p.z, e1.y, e1.z, e2.y, e2.z);
}

int csgPolygon::linePositionInY(const Vector3d& p, const Vector3d& e1, const Vector3d& e2) {
    return linePosition(p.x, p.z, e1.x, e1.z, e2.x, e2.z);
}

int csgPolygon::linePositionInZ(const Vector3d& p, const Vector3d& e1, const Vector3d& e2) {
    return linePosition(p.x, p.y, e1.x, e1.y, e2.x, e2.y);
}

// The face is seen along the axis its normal follows most closely; a face
// seen nearly edge-on would fold into a sliver and answer at random.
int csgPolygon::edgeTest(const Vector3d& p, const Vector3d& e1, const Vector3d& e2) const {
    const double ax = std::fabs(n.x);
    const double ay = std::fabs(n.y);
    const double az = std::fabs(n.z);
    if (ax >= ay && ax >= az)
        return linePositionInX(p, e1, e2);
    if (ay >= az)
        return linePositionInY(p, e1, e2);
    return linePositionInZ(p, e1, e2);
}

bool csgPolygon::hasPoint(const Vector3d& p) const {
    bool up = false;
    bool down = false;
    const int results[3] = {edgeTest(p, a->position, b->position), edgeTest(p, b->position, c->position),
                            edgeTest(p, c->position, a->position)};
    for (int r : results) {
        if (r == ON)
            return true;
        up = up || r == UP;
        down = down || r == DOWN;
    }
    return up && down;
}

int csgPolygon::rayAnswer(const csgObject* other, const csgRayTarget* target, bool* nudged) const {
    csgLine ray(n, (a->position + b->position + c->position) / 3.0);
    RayHit hit;
    bool clean = false;
    int pass = 0;
    for (; pass < MAX_RAY_PASSES && !clean; ++pass)
        clean = (target && QuickPass(ray).run(*target, &hit)) || castRay(ray, other, InPlane::NUDGE, &hit);
    // Only a pass that ended unclean nudged the ray.
    *nudged = pass > 1 || !clean;
    // Still lying in some plane after every nudge: decide with the faces the
    // ray does cross rather than not at all.
    if (!clean)
        castRay(ray, other, InPlane::IGNORE, &hit);
    return sideFound(ray, hit);
}

int csgPolygon::unnudgedRayAnswer(const csgObject* other, const csgRayTarget* target) const {
    csgLine ray(n, (a->position + b->position + c->position) / 3.0);
    RayHit hit;
    const bool clean =
        target ? QuickPass(ray).run(*target, &hit) : castRay(ray, other, InPlane::GIVE_UP, &hit);
    return clean ? sideFound(ray, hit) : UNKNOWN;
}

void csgPolygon::rayTraceClassify(const csgObject* other, const csgRayTarget* target) {
    bool nudged = false;
    const int answer = rayAnswer(other, target, &nudged);
    if (answer != UNKNOWN)
        status = answer;
}
