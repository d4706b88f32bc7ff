// A plain reader of .csg text for the data checks that need no registry:
// corners within 1e-5 become one point (as the terrain loader merges them) and
// every face keeps its corner order. It answers the questions the shape checks
// ask: which way is it wound, how large are its faces, where does a ray hit it.
#pragma once

#include "tools/Vec3.h"

#include <string>
#include <vector>

class SolidFile {
public:
    struct Face {
        int a, b, c;
    };

    bool load(const std::string& path);
    // scale, then rotations about X, Y and Z, then translation: the level loader's order.
    void place(const Vec3& scale, const Vec3& rotation, const Vec3& translation);

    double signedVolume() const;
    double smallestFaceArea() const;
    Vec3 min() const;
    Vec3 max() const;
    // The highest front face hit by a ray straight down through (x, z); false when none is hit.
    bool dropOnto(double x, double z, double& groundY) const;

    std::vector<Vec3> points;
    std::vector<Face> faces;
    std::vector<std::string> textures;
    std::vector<double> uvs; // u, v per face corner, in face order

private:
    int pointIndex(const Vec3& p);
};
