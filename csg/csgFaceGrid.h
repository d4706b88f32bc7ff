// A grid of ground columns (x and z) over a solid's faces, kept up to date as
// faces come and go: which faces can meet a box, and which a ray can meet,
// answered in the solid's order (by each face's order key), so that a search
// over them sees ties exactly as a walk over every face would. The solid that
// owns the faces owns the grid; the grid only borrows the faces, and a face
// must leave it before it is destroyed or moved. The classification's rays
// read a ray's columns directly and settle ties themselves.
#pragma once

#include "core/Vector3d.h"
#include "csg/csgColumns.h"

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
    bool isBuilt() const { return built; }
    void add(csgPolygon* face);
    void remove(const csgPolygon* face);
    // Every face whose bound meets the box [min, max], in the solid's order.
    void query(const double min[3], const double max[3], std::vector<csgPolygon*>* out) const;
    void query(const csgBound& box, double margin, std::vector<csgPolygon*>* out) const;
    // The same faces, each once, in no order: for a caller that keeps few of
    // them and puts only those in order.
    void gather(const double min[3], const double max[3], std::vector<csgPolygon*>* out) const;
    // The columns the ray from start along direction crosses between the
    // lowest and highest face filed: every face the ray can meet is in one
    // of them, a face spanning several in each. Valid until the next call.
    const std::vector<std::uint32_t>& columnsAlong(const Vector3d& start, const Vector3d& direction) const;
    const std::vector<csgPolygon*>& column(std::uint32_t k) const { return cells[k]; }

private:
    csgColumns::Span spanOf(const csgPolygon* face) const;
    void inSolidOrder(std::vector<csgPolygon*>* faces) const;

    bool built = false;
    csgColumns columns;
    size_t count = 0;
    size_t laidOutFor = 0;
    // The heights of every face filed since the grid was laid out.
    double low = 0.0, high = 0.0;
    std::vector<std::vector<csgPolygon*>> cells;
    // Beside each cell, its faces in the same order as a box's question reads
    // them: the bound as floats rounded outward and the first column the face
    // is filed in. The question reads them in a row, finds each face once (in
    // the first column both spans share), and looks at a face only when its
    // float bound meets the box.
    struct Filed {
        float min[3], max[3];
        int x0, z0;
    };
    std::vector<std::vector<Filed>> cellFiled;
    static Filed filedOf(const csgPolygon* face, const csgColumns::Span& span);
    struct Keyed {
        std::uint64_t key;
        csgPolygon* face;
    };
    mutable std::vector<Keyed> keyed;
};
