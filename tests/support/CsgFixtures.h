// Test helpers for the solid-geometry terrain (not part of the game): writers
// of closed solids in the .csg text format (box, heightfield slab, spheres
// symmetric about the coordinate planes), a closedness check, the signed
// volume, and a registry with the modules a csgObject takes at construction.
// The data generator's tests reuse the writers and the check on their pieces.
#pragma once

#include "core/Vector3d.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class csgObject;
class csgPolygon;

// Builds .csg text group by group: vertex records, then face records that
// index the records of the current group.
class CsgFileBuilder {
public:
    void beginGroup(const std::string& texture);
    int addVertex(const Vector3d& p, double u, double v); // index in the group
    void addFace(int i1, int i2, int i3);
    std::string text() const;

private:
    struct Group {
        std::string texture;
        std::vector<std::array<double, 5>> records;
        std::vector<std::array<int, 3>> faces;
    };
    std::vector<Group> groups;
};

// An axis-aligned box facing outward, one group.
std::string csgBoxText(const Vector3d& min, const Vector3d& max, const std::string& texture = "rock");

// A heightfield slab over [x0, x1] x [z0, z1] with cells x cells squares:
// top at height(x, z) (group 0, "grass"), walls and a flat bottom at bottomY
// (group 1, "rock"), all sharing their boundary vertices.
std::string csgSlabText(double x0, double z0, double x1, double z1, int cells, double bottomY,
                        const std::function<double(double, double)>& height);
// Gentle hills around baseY, the ground of the soak and the benchmark.
double csgHills(double x, double z, double baseY);

// A sphere from an octahedron, every octant divided into n x n triangles and
// projected: exactly symmetric about the three coordinate planes through its
// centre, so those planes cut it only along edges. 8 n^2 faces, one group.
std::string csgSphereText(const Vector3d& centre, double radius, int n,
                          const std::string& texture = "crater");

// A latitude-longitude sphere with poles on the y axis: slices x (stacks - 2)
// quads and two fans, one group. Not symmetric about the planes x = 0, z = 0.
std::string csgUvSphereText(const Vector3d& centre, double radius, int slices, int stacks,
                            const std::string& texture = "crater");

// A solid's faces as .csg text, group by group under the group's texture name
// ("none" where it has no texture), three vertex records a face with the
// face's own texture coordinates; loading it welds the shared corners again.
// leaveOut, when given, is not written.
std::string csgTextOf(const csgObject& solid, const csgPolygon* leaveOut = nullptr);

// Writes text to dir/name.csg and returns dir/name (the path csgObject::load takes).
std::string writeCsg(const std::string& dir, const std::string& name, const std::string& text);

// A piece loaded from path (without ".csg") and placed as the crater fuzz
// target places it: turned by 0.3 about y, moved by (2, 0, -1), arrays built.
// False when it does not load or has no bound.
bool csgPlaceAsCraterFuzz(csgObject* piece, const std::string& path);
// Where that target's two craters go, in order: the rocket's on the middle of
// the piece's top, the shotgun's at its centre.
std::array<Vector3d, 2> csgCraterFuzzBlasts(const csgObject& piece);

// A face list over welded positions, the form every check works on.
struct CsgMesh {
    std::vector<Vector3d> positions;
    std::vector<std::array<int, 3>> faces;
};
CsgMesh meshOf(const csgObject& solid);
// Merges positions within 1e-5 per component (transitively).
CsgMesh welded(const CsgMesh& mesh);

struct CsgClosedness {
    bool closed = false;
    size_t faces = 0;
    size_t badEdges = 0;  // directed edges not occurring exactly once with their reverse once
    std::string firstBad; // a readable description of one bad edge
};
// After welding: every directed edge occurs once and its reverse once.
CsgClosedness checkClosed(const CsgMesh& mesh);
double signedVolume(const CsgMesh& mesh);
// Every face corner of the solid is in its vertex list.
bool cornersInVertexList(const csgObject& solid);
// The number of connected shells (faces linked through shared welded corners).
int countShells(const CsgMesh& mesh);
// A byte-exact description of the solid (positions, faces, uv), for comparing runs.
std::string describeExactly(const csgObject& solid);

// Registers a fresh module registry in g_moduleManager with the collision
// detection and timer a csgObject uses; removes it again on destruction.
class CsgTestRegistry {
public:
    CsgTestRegistry();
    ~CsgTestRegistry();
    CsgTestRegistry(const CsgTestRegistry&) = delete;
    CsgTestRegistry& operator=(const CsgTestRegistry&) = delete;
};
