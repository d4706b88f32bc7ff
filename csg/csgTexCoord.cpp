#include "csg/csgTexCoord.h"

#include "csg/csgLine.h"
#include "csg/csgPolygon.h"
#include "csg/csgVertex.h"

Vector2d interpolateTexCoord(const csgPolygon* face, const Vector3d& p) {
    const Vector3d& a = face->getA()->position;
    const Vector3d& b = face->getB()->position;
    const Vector3d& c = face->getC()->position;
    const csgLine fromA(p - a, a);
    const csgLine opposite(b - c, c);
    bool met = false;
    const Vector3d q = fromA.lineIntersection(&opposite, &met);
    const double qa = (q - a).length();
    // A point at corner a (or a line from a that never meets b-c) carries a's
    // own coordinate; dividing by the zero length would poison it with NaN.
    if (!met || !(qa > 0.0))
        return face->getUvA();
    const double s = (q - c).length() / (b - c).length();
    const Vector2d uvQ = face->getUvC() + (face->getUvB() - face->getUvC()) * s;
    const double t = (p - a).length() / qa;
    return face->getUvA() + (uvQ - face->getUvA()) * t;
}
