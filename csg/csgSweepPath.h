// The path of one collision sweep as a terrain solid sees it: the unit
// sphere's path in ellipsoid space, given back in world space as the box of
// faces worth asking for, and a test that drops a face the swept ellipsoid
// cannot come near, by its plane or by the ball round its corners. Both err on
// the side of keeping a face: float rounding in the collision module never
// reports a contact with a face they drop. A plain value made from the packet
// for one sweep; it borrows nothing.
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
    // its plane lies beyond the ellipsoid's reach, with the margins, on one
    // side at both ends of the path, or the ball round its corners (as the
    // collision module takes them) stays that far from the unit sphere's path.
    bool mayReach(const csgPolygon& face) const;

private:
    bool reachesPlane(const csgPolygon& face) const;
    bool reachesCorners(const csgPolygon& face) const;

    bool usable = true;
    double min[3], max[3];
    // World-space ends of the centre's path, the radii, and the reach in
    // ellipsoid units (one radius and the margins).
    double start[3], end[3], radius[3];
    double reach = 1.0;
    // The same path in ellipsoid space, and the radii's inverses.
    double from[3], along[3], alongSquared = 0.0;
    double inverse[3];
};
