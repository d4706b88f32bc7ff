// Classifying a face against another solid: from its corners when they already
// carry a side, otherwise by the first face of the other solid that a ray from
// its centroid along its normal meets.
#include "csg/csgLine.h"
#include "csg/csgObject.h"
#include "csg/csgPolygon.h"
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

// One pass over the other solid. Returns false when the ray turned out to lie
// in a face's plane and was nudged, so the pass decides nothing. With
// ignoreInPlane such faces are passed over instead.
bool castRay(csgLine& ray, const csgObject* other, bool ignoreInPlane, RayHit* hit) {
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
                if (ignoreInPlane)
                    continue;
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
// the nearest hit, by far more than any rounding of the distance: the pass
// would not look at the face, so it is skipped without working out where.
const double BEHIND_START = -1e-6;
const double FARTHER_FACTOR = 0.99;

double alongAxis(const Vector3d& p, int axis) {
    return axis == 0 ? p.x : (axis == 1 ? p.y : p.z);
}

// The pass of castRay over a laid-out solid, when the ray lies in no face's
// plane (false, and nothing done, otherwise): each face is met with the same
// arithmetic and in the same order, but faces that cannot be hit are passed
// over early. A point outside a face's range along its run axis is outside
// the face by the point-in-face test itself. Laid out through a grid, only
// the faces of the columns the ray crosses are looked at: no other face can
// hold a point of the ray. So a plane the ray lies in counts only where one
// of those faces spans it.
class QuickPass {
public:
    QuickPass(const csgLine& ray, const csgRayTarget& target)
        : ray(ray), faces(target.getFaces()), groupEnds(target.getGroupEnds()) {
        target.layOutFor(ray.getPoint(), ray.getDirection());
        along = target.getCandidates();
    }

    bool run(RayHit* hit) const {
        const size_t count = along ? along->size() : faces.size();
        for (size_t k = 0; k < count; ++k)
            if (liesIn(faces[number(k)]))
                return false;
        hit->face = nullptr;
        hit->distance = static_cast<double>(3.4e38f);
        size_t group = 0;
        for (size_t k = 0; k < count; ++k) {
            const size_t i = number(k);
            while (i >= groupEnds[group])
                ++group;
            // A face met at the ray's start ends the look at its group.
            if (meet(faces[i], hit))
                while (k + 1 < count && number(k + 1) < groupEnds[group])
                    ++k;
        }
        return true;
    }

private:
    size_t number(size_t k) const { return along ? (*along)[k] : k; }

    bool liesIn(const csgRayTarget::Face& f) const {
        const Vector3d n(f.nx, f.ny, f.nz);
        return std::fabs(n.dot(ray.getDirection())) < CSG_EPSILON &&
               std::fabs(n.dot(ray.getPoint()) + f.d) < CSG_EPSILON;
    }

    // Takes the face as the hit if the ray meets it nearer; true when it
    // meets it at its start.
    bool meet(const csgRayTarget::Face& f, RayHit* hit) const {
        const Vector3d& start = ray.getPoint();
        const Vector3d& direction = ray.getDirection();
        const Vector3d n(f.nx, f.ny, f.nz);
        const double dist = n.dot(start) + f.d;
        const double dot = n.dot(direction);
        if (!(std::fabs(dot) >= CSG_EPSILON))
            return false;
        const double t = -dist / dot;
        if (t < BEHIND_START || t * FARTHER_FACTOR > hit->distance + 1e-6)
            return false;
        const Vector3d p = start + direction * t;
        const double run = alongAxis(p, f.runAxis);
        if (run < f.runMin || run > f.runMax)
            return false;
        const double distance = ray.signedDistance(p);
        if (std::fabs(distance) < CSG_EPSILON) {
            if (std::fabs(dot) > CSG_EPSILON && f.face->hasPoint(p)) {
                hit->face = f.face;
                hit->distance = 0.0;
                return true;
            }
            return false;
        }
        if (std::fabs(dot) > CSG_EPSILON && distance > CSG_EPSILON && distance < hit->distance &&
            f.face->hasPoint(p)) {
            hit->face = f.face;
            hit->distance = distance;
        }
        return false;
    }

    const csgLine& ray;
    const std::vector<csgRayTarget::Face>& faces;
    const std::vector<size_t>& groupEnds;
    const std::vector<std::uint32_t>* along = nullptr;
};

bool castRayQuickly(const csgLine& ray, const csgRayTarget& target, RayHit* hit) {
    return QuickPass(ray, target).run(hit);
}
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

void csgPolygon::rayTraceClassify(const csgObject* other, const csgRayTarget* laidOut) {
    csgLine ray(n, (a->position + b->position + c->position) / 3.0);
    RayHit hit;
    bool clean = false;
    for (int pass = 0; pass < MAX_RAY_PASSES && !clean; ++pass)
        clean = (laidOut && castRayQuickly(ray, *laidOut, &hit)) || castRay(ray, other, false, &hit);
    // Still lying in some plane after every nudge: decide with the faces the
    // ray does cross rather than not at all.
    if (!clean)
        castRay(ray, other, true, &hit);

    if (!hit.face) {
        status = OUTSIDE;
        return;
    }
    const double dot = hit.face->getNormal().dot(ray.getDirection());
    const bool inPlane = std::fabs(hit.distance) < CSG_EPSILON;
    if (dot > CSG_EPSILON)
        status = inPlane ? SAME : INSIDE;
    else if (dot < -CSG_EPSILON)
        status = inPlane ? OPPOSITE : OUTSIDE;
}
