// Builds the terrain islands: a heightfield over a grid of square cells whose
// footprint is a noisy blob, closed by vertical walls down to a flat bottom.
// A large island is cut into pieces along grid columns; each piece is a
// closed solid of its own (with a wall on the cut) and all pieces share the
// island's coordinates, so placing them alike joins them seamlessly.
#pragma once

#include "tools/CsgWriter.h"

#include <cstdint>
#include <vector>

class TerrainBuilder {
public:
    struct Params {
        uint32_t seed = 1;
        int cellsX = 16, cellsZ = 16;
        double cellSize = 10.0;
        double coastHeight = 2.0; // the top at the shore, above the water at y = 0
        double peakHeight = 30.0; // the highest top the profile reaches
        double bottomY = -30.0;   // deeper than a crater reaches below any top
        double hilliness = 0.55;  // how much the noise varies the heights inland
    };

    // Texture names of the three groups; group 0 also gives the craters their look.
    static const char* const EARTH_TEXTURE;
    static const char* const GRASS_TEXTURE;
    static const char* const SAND_TEXTURE;

    explicit TerrainBuilder(const Params& params);

    int cellsX() const { return p.cellsX; }
    bool cellIncluded(int i, int k) const;
    double heightAt(int i, int k) const { return heights[size_t(k) * (p.cellsX + 1) + i]; }
    Vec3 topPoint(int i, int k) const;

    // The solid made of the island's cells in the columns firstColumn .. endColumn - 1.
    CsgWriter buildPiece(int firstColumn, int endColumn) const;

private:
    double shapeValue(double x, double z) const;
    void shapeFootprint();
    void removeDiagonalTouches();
    void fillEnclosedWater();
    void computeHeights();

    Params p;
    std::vector<char> cells;     // cellsX * cellsZ, 1 = land
    std::vector<double> heights; // (cellsX + 1) * (cellsZ + 1) vertex tops
};
