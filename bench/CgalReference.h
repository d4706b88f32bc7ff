// The timing reference of the crater benchmark: the same difference of two
// closed triangle meshes through CGAL's corefinement, when CGAL was found at
// configure time. Only the benchmark links it; the game and its tests never do.
#pragma once

#include <array>
#include <vector>

struct CgalMesh {
    std::vector<std::array<double, 3>> positions;
    std::vector<std::array<int, 3>> faces;
};

// Whether this build has the reference at all.
bool cgalAvailable();
// Seconds that terrain minus crater takes, the meshes' conversion not
// counted; negative when the reference is absent or refuses the meshes.
double cgalDifferenceSeconds(const CgalMesh& terrain, const CgalMesh& crater);
