/*
 * Builds CGAL surface meshes from plain position and face lists and times one corefinement
 * difference on them; without KV_HAVE_CGAL the same two functions remain, so callers link either
 * way.
 */
#include "CgalReference.h"

#ifdef KV_HAVE_CGAL
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Surface_mesh.h>

#include <chrono>

namespace {
typedef CGAL::Exact_predicates_inexact_constructions_kernel Kernel;
typedef CGAL::Surface_mesh<Kernel::Point_3> Mesh;

Mesh toMesh(const CgalMesh& in) {
    Mesh mesh;
    // Maps each position's number to its mesh vertex, so faces that name the same number share one
    // vertex.
    std::vector<Mesh::Vertex_index> index;
    index.reserve(in.positions.size());
    for (const auto& p : in.positions)
        index.push_back(mesh.add_vertex(Kernel::Point_3(p[0], p[1], p[2])));
    for (const auto& f : in.faces)
        mesh.add_face(index[f[0]], index[f[1]], index[f[2]]);
    return mesh;
}
} // namespace

bool cgalAvailable() {
    return true;
}

double cgalDifferenceSeconds(const CgalMesh& terrain, const CgalMesh& crater) {
    // Corefinement splits faces of both operands in place, so each call needs meshes of its own.
    Mesh a = toMesh(terrain);
    Mesh b = toMesh(crater);
    Mesh out;
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = CGAL::Polygon_mesh_processing::corefine_and_compute_difference(a, b, out);
    const auto t1 = std::chrono::steady_clock::now();
    // A steady clock never runs backwards, so -1 cannot be mistaken for a measured time.
    return ok ? std::chrono::duration<double>(t1 - t0).count() : -1.0;
}
#else
bool cgalAvailable() {
    return false;
}

double cgalDifferenceSeconds(const CgalMesh&, const CgalMesh&) {
    return -1.0;
}
#endif
