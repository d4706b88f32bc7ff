// Collects the groups of a solid (vertex records with texture coordinates,
// faces as index triples, one texture name per group) and writes the .csg
// text the terrain loader reads. Faces are stored as given: the builders are
// responsible for counter-clockwise corners seen from outside.
#pragma once

#include "tools/Vec3.h"

#include <string>
#include <vector>

class CsgWriter {
public:
    struct Vertex {
        Vec3 position;
        double u = 0.0, v = 0.0;
    };
    struct Group {
        std::string texture;
        std::vector<Vertex> vertices;
        std::vector<int> faces; // three indices per face
    };

    int addGroup(const std::string& texture);
    int addVertex(int group, const Vec3& position, double u, double v);
    void addFace(int group, int a, int b, int c);

    const std::vector<Group>& groups() const { return groupList; }
    size_t faceCount() const;
    std::string text() const;
    bool save(const std::string& path) const;

private:
    std::vector<Group> groupList;
};
