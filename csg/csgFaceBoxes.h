// A list of faces filed into a grid of boxes (x, y and z), for the questions
// one stage of a cut asks many times about faces that do not change while it
// asks: which faces a ray passes, and which faces' bounds meet a box. Faces
// are answered by their number in the list, so a list in the solid's order
// gives answers in that order. Each face is filed with its bound grown by a
// margin far beyond rounding, so no face is lost to it. Borrows the faces:
// valid while they stay as they are.
#pragma once

#include "core/Vector3d.h"
#include "csg/csgRayPass.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class csgPolygon;

class csgFaceBoxes {
public:
    // Files the faces; a list with no finite extent files nothing and every
    // question then finds every face.
    void file(const std::vector<const csgPolygon*>& faces);
    // The same, with the faces' planes copied out for the rays' questions.
    void fileForRays(const std::vector<const csgPolygon*>& faces);
    size_t size() const { return faces.size(); }
    const csgPolygon* face(std::uint32_t number) const { return faces[number]; }

    // Hands the pass the faces in the boxes the ray from start along
    // direction passes from just behind its start on, each once, box after
    // box; false if the pass ended it. The faces must be filed for rays.
    bool along(const Vector3d& start, const Vector3d& direction, csgRayPass& pass) const;
    // The numbers of the faces whose bound meets the box [min, max],
    // ascending; valid until the next question.
    const std::vector<std::uint32_t>& within(const double min[3], const double max[3]) const;
    // Of the numbers [from, to), ascending as within answered them for a box
    // that holds [min, max], those within would answer for [min, max],
    // appended to out in their order: a face whose bound meets the smaller
    // box meets the larger one, so none is missing.
    void within(const std::uint32_t* from, const std::uint32_t* to, const double min[3], const double max[3],
                std::vector<std::uint32_t>* out) const;

private:
    struct Bound {
        double min[3], max[3];
    };
    // The boxes [lo, hi] along one axis that the span [a, b] reaches.
    void boxesOf(int axis, double a, double b, int* lo, int* hi) const;
    size_t boxIndex(int x, int y, int z) const;
    bool meets(std::uint32_t number, const double min[3], const double max[3]) const;
    // Calls visit with the number of each face of box k not met yet in this
    // question; false, and no more, once visit says false.
    template <typename Visit> bool eachNewInBox(size_t k, Visit visit) const;
    void everyFace() const;
    bool nextStamp() const;

    std::vector<const csgPolygon*> faces;
    std::vector<Bound> bounds;
    std::vector<csgRayFace> rayFaces;
    double origin[3] = {0.0, 0.0, 0.0};
    double end[3] = {0.0, 0.0, 0.0};
    double boxSize = 1.0;
    int count[3] = {0, 0, 0};
    // Face numbers box after box, box k owning [first[k], first[k + 1]).
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> entries;
    mutable std::vector<std::uint32_t> faceStamp;
    mutable std::uint32_t stamp = 0;
    mutable std::vector<std::uint32_t> found;
};
