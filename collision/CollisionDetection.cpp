#include "collision/CollisionDetection.h"

#include "collision/CollisionPlane.h"
#include "core/BoundingBox.h"
#include "core/DebugLog.h"
#include "core/ModuleManager.h"
#include "core/SceneNode.h"

#include <cmath>
#include <utility>

namespace {
// NaN fails as well: dividing by such a radius would poison the scene.
bool radiusUsable(const Vector3& r) {
    return r.x > 0.0f && r.y > 0.0f && r.z > 0.0f;
}

Vector3 normalized(Vector3 v) {
    v.normalize();
    return v;
}

bool isFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

double lengthSquaredOf(const Vector3& v) {
    return double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z;
}
} // namespace

CollisionDetection::CollisionDetection() {
    g_moduleManager->setCollisionDetection(this);
    debugLog("Collision Detection constructed\n");
}

CollisionDetection::~CollisionDetection() {
    debugLog("Collision Detection destructed\n");
}

void CollisionDetection::collideAndStop(CollisionPacket* packet, SceneNode* root) {
    sweepFromWorld(packet, root, Mode::Stop, nullptr);
}

void CollisionDetection::collideAndSlide(CollisionPacket* packet, SceneNode* root) {
    sweepFromWorld(packet, root, Mode::Slide, nullptr);
}

void CollisionDetection::collideAndBounce(CollisionPacket* packet, SceneNode* root, Vector3* velocity) {
    Vector3 stop;
    if (!sweepFromWorld(packet, root, Mode::Stop, &stop) || !packet->foundCollision)
        return;
    const Vector3& r = packet->ellipsoidRadius;
    // A true reflection about the unit contact normal: it keeps the speed, so a
    // grenade can never gain energy from a bounce.
    Vector3 n = normalized(stop - packet->intersectionPoint);
    Vector3 vE = *velocity / r;
    Vector3 vR = vE - n * (2.0f * vE.dot(n));
    if (vR.length() < 0.5f)
        *velocity = *velocity * -1.0f;
    else
        *velocity = vR * r;
}

bool CollisionDetection::sweepFromWorld(CollisionPacket* packet, SceneNode* root, Mode mode,
                                        Vector3* ellipsoidResult) {
    recursionDepth = 0;
    const Vector3& r = packet->ellipsoidRadius;
    if (!radiusUsable(r)) {
        packet->foundCollision = false;
        return false;
    }
    Vector3 ePosition = packet->worldPosition / r;
    Vector3 eVelocity = packet->worldVelocity / r;
    Vector3 result = mode == Mode::Slide ? collideWithWorld(packet, ePosition, eVelocity, root)
                                         : collideUntilContact(packet, ePosition, eVelocity, root);
    packet->worldPosition = result * r;
    if (ellipsoidResult)
        *ellipsoidResult = result;
    return true;
}

Vector3 CollisionDetection::collideUntilContact(CollisionPacket* packet, Vector3 position, Vector3 velocity,
                                                SceneNode* root) {
    if (recursionDepth > MAX_RECURSION_DEPTH)
        return position;
    return sweep(packet, position, velocity, root);
}

Vector3 CollisionDetection::collideWithWorld(CollisionPacket* packet, Vector3 position, Vector3 velocity,
                                             SceneNode* root) {
    if (recursionDepth > MAX_RECURSION_DEPTH)
        return position;
    Vector3 newBase = sweep(packet, position, velocity, root);
    if (!packet->foundCollision)
        return newBase;

    // Project what is left of the move onto the plane that touches the sphere
    // at the contact, and go on from there.
    const Vector3 slideNormal = normalized(newBase - packet->intersectionPoint);
    CollisionPlane slidingPlane(packet->intersectionPoint, slideNormal);
    Vector3 destination = position + velocity;
    float distance = static_cast<float>(slidingPlane.signedDistanceTo(destination));
    Vector3 newDestination = destination - slideNormal * distance;
    Vector3 newVelocity = newDestination - packet->intersectionPoint;
    if (newVelocity.length() < VERY_CLOSE_DISTANCE)
        return newBase;
    ++recursionDepth;
    return collideWithWorld(packet, newBase, newVelocity, root);
}

Vector3 CollisionDetection::sweep(CollisionPacket* packet, const Vector3& position, const Vector3& velocity,
                                  SceneNode* root) {
    packet->velocity = velocity;
    packet->normalizedVelocity = normalized(velocity);
    packet->basePoint = position;
    packet->foundCollision = false;

    // World-space bounds of the ellipsoid at the start and at the end of the
    // move: only nodes whose world box meets them are asked for geometry.
    const Vector3& r = packet->ellipsoidRadius;
    const Vector3 end = position + velocity;
    BoundingBox sweepBox;
    sweepBox.set((position - 1.0f) * r, (position + 1.0f) * r);
    sweepBox.addPoint((end - 1.0f) * r);
    sweepBox.addPoint((end + 1.0f) * r);
    checkSceneNode(packet, root, &sweepBox);

    if (!packet->foundCollision)
        return end;

    Vector3 newBase = position;
    // Stop short by the gap so the next sweep starts outside what was hit;
    // nearer than that the mover stays where it is.
    if (packet->nearestDistance >= VERY_CLOSE_DISTANCE) {
        Vector3 v =
            normalized(velocity) * (static_cast<float>(packet->nearestDistance) - VERY_CLOSE_DISTANCE);
        newBase = packet->basePoint + v;
        v.normalize();
        packet->intersectionPoint -= v * VERY_CLOSE_DISTANCE;
    }
    return newBase;
}

void CollisionDetection::checkSceneNode(CollisionPacket* packet, SceneNode* node, BoundingBox* sweepBox) {
    // No scene yet (a sweep before a level is registered): nothing to meet.
    if (!node)
        return;
    if (node->getCollisionType() != 0 && sweepBox->intersects(*node->worldBox))
        node->collide(packet);
    // Children are visited whatever their parent answered: a creature (type 2)
    // hangs below nodes of type 0.
    for (size_t i = 0; i < node->children.size(); ++i)
        checkSceneNode(packet, node->children[i], sweepBox);
}

void CollisionDetection::recordHit(CollisionPacket* packet, float t, const Vector3& contact) {
    float distance = t * packet->velocity.length();
    // A value that is not a number would stick (nothing compares below it) and
    // hand the mover a position that is none; such a root is no contact.
    if (!std::isfinite(distance) || !isFinite(contact))
        return;
    // An equal distance keeps the contact found first.
    if (!packet->foundCollision || distance < packet->nearestDistance) {
        packet->nearestDistance = distance;
        packet->intersectionPoint = contact;
        packet->foundCollision = true;
    }
}

void CollisionDetection::checkTriangle(CollisionPacket* packet, const Vector3* p1, const Vector3* p2,
                                       const Vector3* p3) {
    const Vector3 toP2 = *p2 - *p1;
    const Vector3 toP3 = *p3 - *p1;
    const Vector3 cross = toP2.cross(toP3);
    float t = 1.0f;
    Vector3 contact;
    bool hit = false;
    // A sliver whose corners lie on one line within float rounding has no
    // plane: its normal is rounding noise that can face any way and stop the
    // sphere in the air or inside the ground. All it has is the segment its
    // edges cover, so only the corners and edges are tested, from any side,
    // as for a triangle whose cross product is exactly zero.
    if (spansAPlane(toP2, toP3, cross)) {
        const CollisionPlane plane(*p1, normalized(cross));
        double t0 = 0.0;
        bool embedded = false;
        if (!sweepReachesPlane(packet, plane, &t0, &embedded))
            return;
        if (!embedded) {
            Vector3 planePoint =
                (packet->basePoint - plane.normal) + packet->velocity * static_cast<float>(t0);
            if (pointInTriangle(planePoint, *p1, *p2, *p3)) {
                hit = true;
                t = static_cast<float>(t0);
                contact = planePoint;
            }
        }
    }
    if (!hit) {
        const Vector3* corners[3] = {p1, p2, p3};
        // Both searches run; each root search is bounded by the t found so far.
        bool cornerHit = earliestCorner(packet, corners, &t, &contact);
        bool edgeHit = earliestEdge(packet, corners, &t, &contact);
        hit = cornerHit || edgeHit;
    }
    if (hit)
        recordHit(packet, t, contact);
}

bool CollisionDetection::spansAPlane(const Vector3& toP2, const Vector3& toP3, const Vector3& cross) {
    // |cross| = |toP2| |toP3| sin(angle at p1), compared squared and in double
    // so that no product of short edges underflows; an edge of length 0 gives
    // no plane either.
    const double sine = MIN_PLANE_SINE;
    return lengthSquaredOf(cross) > sine * sine * lengthSquaredOf(toP2) * lengthSquaredOf(toP3);
}

bool CollisionDetection::sweepReachesPlane(const CollisionPacket* packet, const CollisionPlane& plane,
                                           double* t0, bool* embedded) {
    // Back faces, and faces the sweep moves away from, never stop it.
    if (!plane.isFrontFacingTo(packet->normalizedVelocity))
        return false;
    const double sd = plane.signedDistanceTo(packet->basePoint);
    const float nDotV = plane.normal.dot(packet->velocity);
    if (nDotV == 0.0f) {
        *embedded = true;
        return std::fabs(sd) < 1.0;
    }
    *embedded = false;
    double from = (-1.0 - sd) / nDotV;
    double to = (1.0 - sd) / nDotV;
    if (from > to)
        std::swap(from, to);
    if (from > 1.0 || to < 0.0)
        return false;
    *t0 = from < 0.0 ? 0.0 : (from > 1.0 ? 1.0 : from);
    return true;
}

bool CollisionDetection::earliestCorner(const CollisionPacket* packet, const Vector3* corners[3], float* t,
                                        Vector3* contact) {
    const Vector3& velocity = packet->velocity;
    const Vector3& base = packet->basePoint;
    const float a = velocity.lengthSquared();
    bool hit = false;
    for (int i = 0; i < 3; ++i) {
        const Vector3& p = *corners[i];
        float b = static_cast<float>(2.0 * double(velocity.dot(base - p)));
        float c = static_cast<float>(double((p - base).lengthSquared()) - 1.0);
        float newT;
        if (getLowestRoot(a, b, c, *t, &newT)) {
            *t = newT;
            *contact = p;
            hit = true;
        }
    }
    return hit;
}

bool CollisionDetection::earliestEdge(const CollisionPacket* packet, const Vector3* corners[3], float* t,
                                      Vector3* contact) {
    const Vector3& velocity = packet->velocity;
    const double velocitySquared = velocity.lengthSquared();
    bool hit = false;
    for (int i = 0; i < 3; ++i) {
        const Vector3& from = *corners[i];
        const Vector3& to = *corners[(i + 1) % 3];
        const Vector3 edge = to - from;
        const Vector3 baseToVertex = from - packet->basePoint;
        const double edgeSquared = edge.lengthSquared();
        const double edgeDotVelocity = edge.dot(velocity);
        const double edgeDotBaseToVertex = edge.dot(baseToVertex);

        float a = static_cast<float>(edgeDotVelocity * edgeDotVelocity - edgeSquared * velocitySquared);
        float b = static_cast<float>(edgeSquared * (2.0 * double(velocity.dot(baseToVertex))) -
                                     2.0 * edgeDotVelocity * edgeDotBaseToVertex);
        float c = static_cast<float>(edgeSquared * (1.0 - double(baseToVertex.lengthSquared())) +
                                     edgeDotBaseToVertex * edgeDotBaseToVertex);
        float newT;
        if (!getLowestRoot(a, b, c, *t, &newT))
            continue;
        // Where along the edge the sphere touches its line; outside [0, 1] the
        // line is touched beyond the edge's ends.
        float f = static_cast<float>((edgeDotVelocity * newT - edgeDotBaseToVertex) / edgeSquared);
        if (f >= 0.0f && f <= 1.0f) {
            *t = newT;
            *contact = from + edge * f;
            hit = true;
        }
    }
    return hit;
}

void CollisionDetection::checkSphere(CollisionPacket* packet, const Vector3* centre) {
    const Vector3& velocity = packet->velocity;
    const Vector3& base = packet->basePoint;
    float a = velocity.lengthSquared();
    float b = static_cast<float>(2.0 * double(velocity.dot(base - *centre)));
    // Two unit spheres touch when their centres are 2 apart.
    float c = static_cast<float>(double((*centre - base).lengthSquared()) - 4.0);
    float newT;
    if (getLowestRoot(a, b, c, 1.0f, &newT))
        recordHit(packet, newT, *centre);
}

bool CollisionDetection::pointInTriangle(const Vector3& point, const Vector3& pa, const Vector3& pb,
                                         const Vector3& pc) {
    const Vector3 e10 = pb - pa;
    const Vector3 e20 = pc - pa;
    const double a = e10.dot(e10);
    const double b = e10.dot(e20);
    const double c = e20.dot(e20);
    const Vector3 vp = point - pa;
    const double d = vp.dot(e10);
    const double e = vp.dot(e20);
    const float x = static_cast<float>(d * c - e * b);
    const float y = static_cast<float>(e * a - d * b);
    const float acbb = static_cast<float>(a * c - b * b);
    const float z = static_cast<float>((double(x) + y) - acbb);
    // Decided by the sign bits, not by comparisons: -0 counts as negative, so
    // a point on the line through pa and pc (x = -0) is outside, and z = +0 too.
    return std::signbit(z) && !std::signbit(x) && !std::signbit(y);
}

bool CollisionDetection::getLowestRoot(float a, float b, float c, float maxR, float* root) {
    if (a == 0.0f)
        return false;
    const float determinant = static_cast<float>(double(b) * b - 4.0 * a * c);
    if (determinant < 0.0f)
        return false;
    const float s = static_cast<float>(std::sqrt(double(determinant)));
    float r1 = static_cast<float>((-double(b) - s) / (2.0 * a));
    float r2 = static_cast<float>((-double(b) + s) / (2.0 * a));
    if (r1 > r2)
        std::swap(r1, r2);
    if (r1 > 0.0f && r1 < maxR) {
        *root = r1;
        return true;
    }
    if (r2 > 0.0f && r2 < maxR) {
        *root = r2;
        return true;
    }
    return false;
}
