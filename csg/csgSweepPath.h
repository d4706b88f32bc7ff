// The path of one collision sweep as a terrain solid sees it: the unit
// sphere's path in ellipsoid space, given back in world space as the box of
// faces worth asking for, and a test that drops a face the swept ellipsoid
// cannot come near, by its plane, by the ball round its corners or by the
// triangle itself. All err on the side of keeping a face: float rounding in
// the collision module never reports a contact with a face they drop. A plain
// value made from the packet for one sweep; it borrows nothing.
#pragma once

#include "collision/CollisionPacket.h"

class csgPolygon;

class csgSweepPath {
public:
    explicit csgSweepPath(const CollisionPacket& packet);

    // False for radii or points that are not finite and positive: then no
    // box is sure, and every face must be tried.
    bool isUsable() const { return usable; }
    // The world box of every point the swept ellipsoid reaches, grown by the
    // margins.
    const double* boxMin() const { return min; }
    const double* boxMax() const { return max; }
    // False only when no point of the face can touch the swept ellipsoid:
    // taken as the collision module takes it (its corners rounded to floats
    // and divided by the radii), its plane lies beyond the ellipsoid's reach,
    // with the margins, on one side at both ends of the path, or the ball
    // round its corners, or the triangle, stays that far from the unit
    // sphere's path.
    bool mayReach(const csgPolygon& face) const;
    // The same from the face's float corners, and whether its plane is sure.
    bool mayReach(const Vector3 corners[3], bool planeIsSure) const;
    // How far the face (as the collision module takes it) lies from the
    // start of the unit sphere's path, less the reach: a contact with it is
    // recorded no nearer than that. Minus infinity for a face that may be
    // met anywhere.
    double nearestPossible(const csgPolygon& face) const;
    // False only when a contact with the face would be recorded farther
    // than a contact already at the given distance (ellipsoid units, as the
    // packet holds it): it could neither come nearer nor tie with it.
    bool mayComeAsNear(const csgPolygon& face, double distance) const;
    // Whether the collision module's plane through the float corners lies
    // close enough to the face for the tests above: a thin face is always kept.
    static bool planeIsSure(const csgPolygon& face);

private:
    typedef double Corners[3][3];
    void inEllipsoidSpace(const Vector3 corners[3], Corners* corner) const;
    bool reachesPlane(const Corners& corner) const;
    bool reachesCorners(const Corners& corner) const;
    bool reachesBox(const Corners& corner) const;
    bool reachesTriangle(const Corners& corner) const;

    bool usable = true;
    double min[3], max[3];
    // The reach in ellipsoid units (one radius and the margins), the path in
    // ellipsoid space, and the radii's inverses.
    double reach = 1.0;
    double from[3], along[3], alongSquared = 0.0, halfLength = 0.0;
    double inverse[3];
};
