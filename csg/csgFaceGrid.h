// A grid of ground columns (x and z) over a solid's faces, kept up to date as
// faces come and go: which faces can meet a box, and which a ray can meet,
// answered in the solid's order (by each face's order key), so that a search
// over them sees ties exactly as a walk over every face would. The solid that
// owns the faces owns the grid; the grid only borrows the faces, and a face
// must leave it before it is destroyed or moved.
#pragma once

#include "core/Vector3d.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class csgBound;
class csgPolygon;

class csgFaceGrid {
public:
    // Lays the columns out over the faces for about their number, and files
    // them; a grid far outgrown by its faces lays itself out again.
    void build(const std::vector<csgPolygon*>& faces);
    void clear();
    bool isBuilt() const { return columnsX > 0; }
    void add(csgPolygon* face);
    void remove(const csgPolygon* face);
    size_t size() const { return count; }
    // Every face whose bound meets the box [min, max], in the solid's order.
    void query(const double min[3], const double max[3], std::vector<csgPolygon*>* out) const;
    void query(const csgBound& box, double margin, std::vector<csgPolygon*>* out) const;
    // Every face whose bound reaches a column the ray from start along
    // direction crosses, in the solid's order: every face the ray can meet,
    // and only a few more.
    void facesAlong(const Vector3d& start, const Vector3d& direction, std::vector<csgPolygon*>* out) const;

private:
    struct Span {
        int x0, x1, z0, z1;
    };
    int column(double value, double origin, int columns) const;
    Span spanOf(const csgPolygon* face) const;
    Span spanOf(double xMin, double zMin, double xMax, double zMax) const;
    void gather(const Span& span, std::vector<csgPolygon*>* out) const;
    static void inSolidOrder(std::vector<csgPolygon*>* faces);

    double originX = 0.0, originZ = 0.0, cellSize = 1.0;
    double endX = 0.0, endZ = 0.0;
    int columnsX = 0, columnsZ = 0;
    size_t count = 0;
    size_t laidOutFor = 0;
    std::vector<std::vector<csgPolygon*>> cells;
    // Columns already gathered by the current question.
    mutable std::vector<std::uint32_t> stamp;
    mutable std::uint32_t currentStamp = 0;
};
