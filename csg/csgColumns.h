// The ground columns (x and z) a grid over a solid's faces is made of: how
// they are laid out over the faces' extent, which columns a box covers, and
// which a ray crosses. The face grid and the rays' layout of a solid both
// file their faces by them. Plain values; it owns nothing.
#pragma once

#include "core/Vector3d.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class csgColumns {
public:
    struct Span {
        int x0, x1, z0, z1;
    };
    // About facesPerColumn faces a column over the extent; false (and no
    // columns) when the extent is not finite.
    bool layOut(double minX, double minZ, double maxX, double maxZ, size_t faces, double facesPerColumn);
    void clear() { countX = countZ = 0; }
    bool isLaidOut() const { return countX > 0; }
    size_t size() const { return static_cast<size_t>(countX) * countZ; }
    Span spanOf(double xMin, double zMin, double xMax, double zMax) const;
    Span all() const { return {0, countX - 1, 0, countZ - 1}; }
    size_t index(int x, int z) const { return static_cast<size_t>(z) * countX + x; }
    double getCellSize() const { return cellSize; }
    // The slot of value among count slots of the given size from origin,
    // those beyond either end in the end slots: a box's span of slots, taken
    // the same way for everything filed and every question, never misses.
    static int slot(double value, double origin, double size, int count);
    // The ray from start along direction, while it is between the heights
    // low and high (those of the faces filed), in steps of half a column
    // (along the ground, or up or down for an upright ray): each step's
    // columns and heights, widened so that rounding never loses a face a
    // point of the ray lies on, and how far along the ray it ends. Valid
    // until the next call.
    struct RayStep {
        Span span;
        double yLow, yHigh;
        double tEnd;
    };
    const std::vector<RayStep>& alongRay(const Vector3d& start, const Vector3d& direction, double low,
                                         double high) const;

private:
    void uprightSteps(const Vector3d& start, double up, double tFrom, double tTo, double margin) const;

    double originX = 0.0, originZ = 0.0, cellSize = 1.0;
    double endX = 0.0, endZ = 0.0;
    int countX = 0, countZ = 0;
    mutable std::vector<RayStep> steps;
};
