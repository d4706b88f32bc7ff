// A triangle face of a terrain solid: three borrowed corners (the solid owns the
// vertices), a texture coordinate per corner, its plane and an owned bound.
// Seen from the front (the side the normal points to, the outside of the
// solid), a, b, c run counter-clockwise. A face registers itself with its
// corners when built and unregisters when destroyed, so it must die first.
#pragma once

#include "core/Vector2d.h"
#include "core/Vector3.h"
#include "core/Vector3d.h"
#include "csg/csgBound.h"
#include "csg/csgConstants.h"

#include <cstdint>

class csgObject;
class csgRayTarget;
class csgVertex;

// Results of the edge tests of the point-in-face test.
enum csgLinePosition { UP = 6, DOWN = 7, ON = 8, NONE = 9 };

class csgPolygon {
public:
    csgPolygon(csgVertex* a, csgVertex* b, csgVertex* c);
    ~csgPolygon();
    csgPolygon(const csgPolygon&) = delete;
    csgPolygon& operator=(const csgPolygon&) = delete;

    // Signed distance of a vertex from the plane, positive in front.
    double distance(const csgVertex* v) const;
    double distance(const Vector3d& p) const { return n.dot(p) + d; }
    void updatePlane();
    void updateBound();
    void computeNormal();
    double getArea() const;
    // Thinner than a few tolerances across its longest edge: its normal is
    // rounding noise.
    bool isSliver() const;
    // Turns the face over; every corner keeps its own texture coordinate.
    void invert();
    // The same triangle within CSG_TOLERANCE, in one of the three cyclic orders.
    bool equals(const csgPolygon* other) const;
    void resetStatus();

    // Classification against another solid (the difference).
    bool simpleClassify();
    static int linePositionInX(const Vector3d& point, const Vector3d& edgeStart, const Vector3d& edgeEnd);
    static int linePositionInY(const Vector3d& point, const Vector3d& edgeStart, const Vector3d& edgeEnd);
    static int linePositionInZ(const Vector3d& point, const Vector3d& edgeStart, const Vector3d& edgeEnd);
    // For a point of the face's plane: inside the face or on its border.
    bool hasPoint(const Vector3d& point) const;
    // target, when given, hands the ray other's faces near it: the same
    // answer, sooner.
    void rayTraceClassify(const csgObject* other, const csgRayTarget* target = nullptr);
    // The side the face's ray finds, UNKNOWN where it only grazes the face
    // it meets, leaving the face's status alone. nudged tells whether the
    // ray had to be nudged off a plane, which draws on the random numbers:
    // an answer found without a nudge is the same every time it is asked.
    int rayAnswer(const csgObject* other, const csgRayTarget* target, bool* nudged) const;
    // The answer of the ray's first pass, UNKNOWN where that pass lay in a
    // plane and would need a nudge: it draws no random numbers, so asking it
    // changes nothing that comes after.
    int unnudgedRayAnswer(const csgObject* other, const csgRayTarget* target) const;

    csgVertex* getA() const { return a; }
    csgVertex* getB() const { return b; }
    csgVertex* getC() const { return c; }
    const Vector2d& getUvA() const { return uvA; }
    const Vector2d& getUvB() const { return uvB; }
    const Vector2d& getUvC() const { return uvC; }
    void setUvA(const Vector2d& uv) { uvA = uv; }
    void setUvB(const Vector2d& uv) { uvB = uv; }
    void setUvC(const Vector2d& uv) { uvC = uv; }
    const csgBound* getBound() const { return &bound; }
    // Where the face stands in its solid: its group's number in the high
    // bits, then a number that grows with every face the solid takes in.
    // Faces sorted by it are in the solid's order, group after group.
    std::uint64_t getOrderKey() const { return orderKey; }
    void setOrderKey(std::uint64_t key) { orderKey = key; }
    unsigned getGroupNumber() const { return static_cast<unsigned>(orderKey >> GROUP_SHIFT); }
    static const int GROUP_SHIFT = 48;
    int getStatus() const { return status; }
    void setStatus(int value) { status = value; }
    // A mark a pass over a list of faces leaves, to tell a face of the list
    // from any other without a lookup; the solid hands out the marks.
    std::uint32_t getListMark() const { return listMark; }
    void setListMark(std::uint32_t mark) { listMark = mark; }
    double getPlaneDistance() const { return d; }
    Vector3d getNormal() const { return n; }
    // The longest side over the height on it: about 1.15 for the fattest
    // triangle, large for a sliver.
    double getAspect() const { return aspect; }
    // Corner k (0, 1, 2 for a, b, c) rounded to floats, as the collision
    // sweep takes it: kept here, beside the bound and the plane a sweep reads
    // first, instead of read through the corner vertices.
    const Vector3& getFloatCorner(int k) const { return floatCorners[k]; }
    // The normal corner k (0, 1, 2 for a, b, c) is drawn with: the mean of
    // the corner vertex's faces on this face's side of any sharp crease,
    // written by csgVertex::computeNormal.
    const Vector3d& getCornerNormal(int k) const { return cornerNormals[k]; }
    void setCornerNormal(const csgVertex* corner, const Vector3d& normal);

private:
    int edgeTest(const Vector3d& point, const Vector3d& edgeStart, const Vector3d& edgeEnd) const;
    void storeFloatCorners();

    // What a sweep reads of every face near it comes first, together.
    csgBound bound;
    Vector3d n;
    double d = 0.0;
    double aspect = 0.0;
    std::uint64_t orderKey = 0;
    Vector3 floatCorners[3];
    csgVertex* a;
    csgVertex* b;
    csgVertex* c;
    Vector2d uvA, uvB, uvC;
    Vector3d cornerNormals[3];
    int status = UNKNOWN;
    std::uint32_t listMark = 0;
};
