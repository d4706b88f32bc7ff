// What a classification ray does with the faces of the other solid it may
// meet, as a face index hands them over: nearest stretch of the ray first,
// so that the ray can stop the handing over once the faces so far settle
// its answer, rather than take every face of every cell it would cross.
#pragma once

#include "core/Vector3d.h"
#include "csg/csgBound.h"
#include "csg/csgPolygon.h"

// What a ray reads of a face before it needs the face itself: its plane and
// bound, copied where the index keeps them in a row.
struct csgRayFace {
    const csgPolygon* face;
    Vector3d normal;
    double planeDistance;
    double min[3], max[3];

    explicit csgRayFace(const csgPolygon* f)
        : face(f), normal(f->getNormal()),
          planeDistance(f->getPlaneDistance()), min{f->getBound()->xMin, f->getBound()->yMin,
                                                    f->getBound()->zMin},
          max{f->getBound()->xMax, f->getBound()->yMax, f->getBound()->zMax} {}
};

class csgRayPass {
public:
    virtual ~csgRayPass() = default;
    // A face the ray may meet, perhaps more than once; false ends the
    // handing over, and the pass decides nothing.
    virtual bool take(const csgRayFace& face) = 0;
    // Every face holding a point of the ray no farther than t along its
    // direction has been handed over: true if the answer cannot change.
    virtual bool settledBy(double t) const = 0;
};
