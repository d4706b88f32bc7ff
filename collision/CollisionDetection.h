// Swept-ellipsoid collision against the triangles and spheres that scene nodes
// report through CollisionObject::collide. One module object exists; it
// registers itself and the registry owns it. A collision hook must never start
// a sweep of its own: recursionDepth belongs to the running entry point.
#pragma once

#include "collision/CollisionPacket.h"
#include "core/Vector3.h"

#include <limits>

class SceneNode;
class BoundingBox;
class CollisionPlane;

class CollisionDetection {
public:
    CollisionDetection();
    ~CollisionDetection();
    CollisionDetection(const CollisionDetection&) = delete;
    CollisionDetection& operator=(const CollisionDetection&) = delete;

    // Each entry point moves packet->worldPosition by packet->worldVelocity
    // through the scene below root. An ellipsoid with a radius component of 0
    // or less (or NaN) is not moved at all.
    void collideAndStop(CollisionPacket* packet, SceneNode* root);
    void collideAndSlide(CollisionPacket* packet, SceneNode* root);
    // Stops at the first contact and replaces *velocity by its reflection off
    // the contact; a reflection slower than 0.5 reverses *velocity instead.
    void collideAndBounce(CollisionPacket* packet, SceneNode* root, Vector3* velocity);

    // For collision hooks: geometry already in the packet's ellipsoid space.
    void checkTriangle(CollisionPacket* packet, const Vector3* p1, const Vector3* p2, const Vector3* p3);
    void checkSphere(CollisionPacket* packet, const Vector3* centre);

    static bool pointInTriangle(const Vector3& point, const Vector3& pa, const Vector3& pb,
                                const Vector3& pc);
    static bool getLowestRoot(float a, float b, float c, float maxR, float* root);

    // The gap a stopped ellipsoid keeps from what it hit, in ellipsoid units.
    static constexpr float VERY_CLOSE_DISTANCE = 0.005f;
    // Sweeps deeper than this return their position unchanged: six at most.
    static constexpr unsigned int MAX_RECURSION_DEPTH = 5;

private:
    enum class Mode { Stop, Slide };
    // Steps shared by the entry points; false when the radius is unusable.
    // ellipsoidResult, when given, receives the end point in ellipsoid space.
    bool sweepFromWorld(CollisionPacket* packet, SceneNode* root, Mode mode, Vector3* ellipsoidResult);
    Vector3 collideUntilContact(CollisionPacket* packet, Vector3 position, Vector3 velocity, SceneNode* root);
    Vector3 collideWithWorld(CollisionPacket* packet, Vector3 position, Vector3 velocity, SceneNode* root);
    // One sweep without the depth test: the position to move to.
    Vector3 sweep(CollisionPacket* packet, const Vector3& position, const Vector3& velocity, SceneNode* root);
    void checkSceneNode(CollisionPacket* packet, SceneNode* node, BoundingBox* sweepBox);
    // Below this sine of the angle at p1 a triangle's plane is not tested: the
    // cross product's rounding is a few float epsilons of the two edges'
    // lengths, so the normal's direction would be off by more than a percent.
    static constexpr double MIN_PLANE_SINE = 256.0 * std::numeric_limits<float>::epsilon();

    static void recordHit(CollisionPacket* packet, float t, const Vector3& contact);
    // Whether the edges p1-p2 and p1-p3 and their cross product give a plane.
    static bool spansAPlane(const Vector3& toP2, const Vector3& toP3, const Vector3& cross);
    // False when the sweep cannot touch the front of the plane; otherwise the
    // moment it first does, or embedded when it moves along it within reach.
    static bool sweepReachesPlane(const CollisionPacket* packet, const CollisionPlane& plane, double* t0,
                                  bool* embedded);
    static bool earliestCorner(const CollisionPacket* packet, const Vector3* corners[3], float* t,
                               Vector3* contact);
    static bool earliestEdge(const CollisionPacket* packet, const Vector3* corners[3], float* t,
                             Vector3* contact);

    unsigned int recursionDepth = 0;
};
