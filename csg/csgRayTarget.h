// A solid's faces laid out for the classification's rays: each face's plane
// and the range of its corners along the axis its point-in-face test runs on,
// in face order, with where each group ends. A ray then passes over a face
// behind it, beyond the nearest hit or beside it on a few multiplications,
// and the faces it does test are the ones, in the order, a walk over every
// face would have found. Borrows the faces: valid while they stay as they are.
#pragma once

#include <cstddef>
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

private:
    std::vector<Face> faces;
    std::vector<size_t> groupEnds;
};
