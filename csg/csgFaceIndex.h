// A grid of columns over a solid's faces (x and z, the ground plane): which
// faces can meet a box, answered in the solid's own face order so that a
// search over them sees ties exactly as a walk over every face would. It
// borrows the faces; the solid rebuilds it after every change of its faces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class csgPolygon;

class csgFaceIndex {
public:
    // The faces in the solid's order (group after group, in group order).
    void build(const std::vector<const csgPolygon*>& faces);
    void clear();
    bool isBuilt() const { return built; }
    // Every face whose bound meets the box [min, max], in the solid's order.
    void query(const double min[3], const double max[3], std::vector<const csgPolygon*>* out) const;

private:
    int column(double value, double origin, int count) const;

    bool built = false;
    std::vector<const csgPolygon*> faces;
    double originX = 0.0, originZ = 0.0, cellSize = 1.0;
    int columnsX = 0, columnsZ = 0;
    // Face numbers of every column, column after column; column k owns
    // entries [first[k], first[k + 1]).
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> entries;
    mutable std::vector<std::uint32_t> found;
};
