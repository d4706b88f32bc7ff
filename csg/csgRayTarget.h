// A solid's faces laid out for the classification's rays: each face's plane
// and the range of its corners along the axis its point-in-face test runs on,
// in face order, with where each group ends. A ray then passes over a face
// behind it, beyond the nearest hit or beside it on a few multiplications,
// and the faces it does test are the ones, in the order, a walk over every
// face would have found. A large solid also gets a grid of ground columns
// (x and z), so that a ray tests only the faces of the columns it crosses.
// Borrows the faces: valid while they stay as they are.
#pragma once

#include "core/Vector3d.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class csgObject;
class csgPolygon;

class csgRayTarget {
public:
    explicit csgRayTarget(const csgObject& solid);

    struct Face {
        double nx, ny, nz, d;
        int runAxis;           // 0, 1 or 2: x, y or z
        double runMin, runMax; // the corners' range along it
        const csgPolygon* face;
    };
    const std::vector<Face>& getFaces() const { return faces; }
    // One past the last face of each group, group after group.
    const std::vector<size_t>& getGroupEnds() const { return groupEnds; }
    // Whether rays go through the columns; a small solid is walked whole.
    bool hasColumns() const { return columnsX > 0; }
    // The numbers of the faces whose bound reaches a column the ray from
    // start along direction crosses, ascending: every face the ray can meet
    // on or inside, and only a few more.
    // Valid until the next call.
    const std::vector<std::uint32_t>& facesAlong(const Vector3d& start, const Vector3d& direction) const;

private:
    void buildColumns();
    int column(double value, double origin, int count) const;
    void addColumns(double x0, double z0, double x1, double z1) const;

    std::vector<Face> faces;
    std::vector<size_t> groupEnds;
    // Each face's reach over the ground, while the columns are built.
    struct Span {
        double xMin, xMax, zMin, zMax;
    };
    std::vector<Span> spans;
    double originX = 0.0, originZ = 0.0, cellSize = 1.0;
    double endX = 0.0, endZ = 0.0;
    int columnsX = 0, columnsZ = 0;
    // Face numbers column after column; column k owns [first[k], first[k+1]).
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> entries;
    // Scratch of facesAlong: the columns met by the current ray.
    mutable std::vector<std::uint32_t> stamp;
    mutable std::uint32_t currentStamp = 0;
    mutable std::vector<std::uint32_t> gathered;
};
