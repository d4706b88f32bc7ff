// One sweep query and its result, owned by the mover that issues it. Inputs in
// world space; the working values and the contact in ellipsoid space (world
// divided componentwise by the radii).
#pragma once

#include "core/Vector3.h"

struct CollisionPacket {
    Vector3 ellipsoidRadius;
    Vector3 worldVelocity; // the displacement wanted by this call
    Vector3 worldPosition; // the start; receives where the ellipsoid ends
    Vector3 velocity;
    Vector3 normalizedVelocity;
    Vector3 basePoint;
    bool foundCollision = false;
    double nearestDistance = 0.0;
    Vector3 intersectionPoint;
};
