/*
 * Builds solids as CSG text, writes them to files, and measures the csgObjects made from them. The
 * generators feed a CsgFileBuilder group by group, with faces wound counterclockwise as seen from
 * outside. For measuring, meshOf flattens a solid into one indexed mesh, and checkClosed and
 * countShells weld that mesh before they look at its connections. Welding matters because groups,
 * and sometimes single faces, carry their own copies of shared corners. CsgTestRegistry sets up
 * the global modules and must be alive while code that needs them runs.
 */
#include "support/CsgFixtures.h"

#include "collision/CollisionDetection.h"
#include "core/ModuleManager.h"
#include "core/Timer.h"
#include "csg/csgBound.h"
#include "csg/csgObject.h"
#include "csg/csgPolygon.h"
#include "csg/csgVertex.h"
#include "render/Texture.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <unordered_map>

// Must be called before the first addVertex or addFace, which write to the last group and would
// have none to write to.
void CsgFileBuilder::beginGroup(const std::string& texture) {
    groups.push_back(Group());
    groups.back().texture = texture;
}

// The index counts within the current group and starts again at 0 after beginGroup. Equal
// positions are not merged: each call adds a record.
int CsgFileBuilder::addVertex(const Vector3d& p, double u, double v) {
    groups.back().records.push_back({p.x, p.y, p.z, u, v});
    return static_cast<int>(groups.back().records.size()) - 1;
}

void CsgFileBuilder::addFace(int i1, int i2, int i3) {
    groups.back().faces.push_back({i1, i2, i3});
}

// Writes the group count, then for each group its vertex count, vertices, face count, faces and
// texture name.
std::string CsgFileBuilder::text() const {
    std::ostringstream out;
    // 17 significant digits bring back exactly the same double when the text is read.
    out.precision(17);
    out << groups.size() << "\n";
    for (const Group& g : groups) {
        out << g.records.size() << "\n";
        for (const auto& r : g.records)
            out << r[0] << " " << r[1] << " " << r[2] << " " << r[3] << " " << r[4] << "\n";
        out << g.faces.size() << "\n";
        for (const auto& f : g.faces)
            out << f[0] << " " << f[1] << " " << f[2] << "\n";
        out << g.texture << "\n";
    }
    return out.str();
}

// Expects lo below hi on each axis; swapping one axis would turn the faces inside out.
std::string csgBoxText(const Vector3d& lo, const Vector3d& hi, const std::string& texture) {
    CsgFileBuilder b;
    b.beginGroup(texture);
    // Corner k has bit 0 for x, bit 1 for y, bit 2 for z.
    for (int k = 0; k < 8; ++k)
        b.addVertex(Vector3d(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z), k & 1,
                    (k >> 1) & 1);
    // Corner 5 is binary 101: high x, low y, high z. Each quad runs counterclockwise seen from
    // outside and is split along its first and third corners, so {0, 2, 3, 1} on the low z side
    // becomes 0 2 3 and 0 3 1.
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        b.addFace(q[0], q[1], q[2]);
        b.addFace(q[0], q[2], q[3]);
    }
    return b.text();
}

// A closed slab: a grass top that follows height, and a rock group with the flat bottom and the
// walls. It needs at least one cell, and heights above bottomY, or the walls would turn inside
// out. With n cells a side it has 4n² + 8n triangles, so a single cell gives 12, like a box.
std::string csgSlabText(double x0, double z0, double x1, double z1, int cells, double bottomY,
                        const std::function<double(double, double)>& height) {
    const int n = cells;
    auto gx = [&](int i) { return x0 + (x1 - x0) * i / n; };
    auto gz = [&](int j) { return z0 + (z1 - z0) * j / n; };
    CsgFileBuilder b;
    b.beginGroup("grass");
    std::vector<int> top((n + 1) * (n + 1));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            top[j * (n + 1) + i] =
                b.addVertex(Vector3d(gx(i), height(gx(i), gz(j)), gz(j)), double(i) / n, double(j) / n);
    auto t = [&](int i, int j) { return top[j * (n + 1) + i]; };
    // Seen from above (+y), x then z turn clockwise, so faces list (i,j),
    // (i,j+1), (i+1,j) to face up.
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            b.addFace(t(i, j), t(i, j + 1), t(i + 1, j));
            b.addFace(t(i + 1, j), t(i, j + 1), t(i + 1, j + 1));
        }

    b.beginGroup("rock");
    // Only the rim gets upper vertices, as only the walls use them; -1 marks the inner points. The
    // rim repeats positions of the grass group because indices cannot reach across groups. Both
    // copies come from the same expressions, so they match exactly and weld together, provided
    // height gives equal results for equal arguments.
    std::vector<int> upper((n + 1) * (n + 1), -1);
    std::vector<int> lower((n + 1) * (n + 1));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            lower[j * (n + 1) + i] =
                b.addVertex(Vector3d(gx(i), bottomY, gz(j)), double(i) / n, double(j) / n);
            if (i == 0 || j == 0 || i == n || j == n)
                upper[j * (n + 1) + i] =
                    b.addVertex(Vector3d(gx(i), height(gx(i), gz(j)), gz(j)), double(i) / n, 1.0);
        }
    auto lo = [&](int i, int j) { return lower[j * (n + 1) + i]; };
    auto up = [&](int i, int j) { return upper[j * (n + 1) + i]; };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Wound the opposite way to the top, so that the bottom faces down.
            b.addFace(lo(i, j), lo(i + 1, j), lo(i, j + 1));
            b.addFace(lo(i + 1, j), lo(i + 1, j + 1), lo(i, j + 1));
        }
    // Walls: each boundary segment p -> q a quad from the top down, walked so
    // that the wall faces away from the slab.
    auto wall = [&](int pi, int pj, int qi, int qj) {
        b.addFace(up(pi, pj), lo(pi, pj), lo(qi, qj));
        b.addFace(up(pi, pj), lo(qi, qj), up(qi, qj));
    };
    for (int i = 0; i < n; ++i) {
        // On the z0 side the walk goes from i + 1 back to i. The wall's lower edge then runs
        // against the bottom face's edge from i to i + 1, as a closed mesh requires. The far side
        // walks the other way.
        wall(i + 1, 0, i, 0);
        wall(i, n, i + 1, n);
    }
    for (int j = 0; j < n; ++j) {
        wall(n, j + 1, n, j);
        wall(0, j, 0, j + 1);
    }
    return b.text();
}

// Smooth ground that stays within 2.7 of baseY, the sum of the two amplitudes. It depends on
// nothing but its arguments, so the top and the walls of a slab get identical heights.
double csgHills(double x, double z, double baseY) {
    return baseY + 2.0 * std::sin(x * 0.11) * std::cos(z * 0.07) + 0.7 * std::sin(x * 0.31 + z * 0.23);
}

// Each octant starts as one flat triangle split into n² smaller ones, whose points are pushed out
// to the radius, so the sphere has 8n² faces. n must be at least 1.
std::string csgSphereText(const Vector3d& centre, double radius, int n, const std::string& texture) {
    CsgFileBuilder b;
    b.beginGroup(texture);
    for (int octant = 0; octant < 8; ++octant) {
        const double sx = octant & 1 ? -1.0 : 1.0;
        const double sy = octant & 2 ? -1.0 : 1.0;
        const double sz = octant & 4 ? -1.0 : 1.0;
        const bool mirrored = sx * sy * sz < 0.0;
        // Shares vertices within one octant only. Neighbouring octants write their common border
        // twice, and the mesh closes once it is welded.
        std::map<std::pair<int, int>, int> index;
        // The grid point with i steps towards x and j towards y; computed from
        // the first octant and mirrored by sign, so the halves match exactly.
        auto point = [&](int i, int j) {
            auto found = index.find({i, j});
            if (found != index.end())
                return found->second;
            // The three steps add up to n, so the point lies on a flat triangle before it is
            // normalized. With n = 2, (1, 1) gives (1, 1, 0), halfway along an edge.
            Vector3d p(i, j, n - i - j);
            p.normalize();
            p *= radius;
            const Vector3d q(centre.x + sx * p.x, centre.y + sy * p.y, centre.z + sz * p.z);
            const int k = b.addVertex(q, 0.5 + 0.5 * sx * p.x / radius, 0.5 + 0.5 * sy * p.y / radius);
            index[{i, j}] = k;
            return k;
        };
        // An odd number of sign flips reverses the winding, so two corners change places to keep
        // the face pointing outward. Octant 1 flips x alone and is mirrored; octant 3 flips x and
        // y and is not.
        auto face = [&](int p, int q, int r) {
            if (mirrored)
                b.addFace(p, r, q);
            else
                b.addFace(p, q, r);
        };
        for (int i = 0; i < n; ++i)
            for (int j = 0; i + j < n; ++j) {
                face(point(i, j), point(i + 1, j), point(i, j + 1));
                // Each cell has a second, upside-down triangle unless it touches the slanted
                // border. For n = 2 that holds only for cell (0, 0), giving 3 + 1 = 4 triangles.
                if (i + j + 2 <= n)
                    face(point(i + 1, j), point(i + 1, j + 1), point(i, j + 1));
            }
    }
    return b.text();
}

// Latitude rings between two single pole vertices. It needs at least 2 stacks, or there would be
// no ring to join the poles to, and at least 3 slices to enclose a volume. The face count is 2 *
// slices * (stacks - 1): 8 slices and 4 stacks give 48.
std::string csgUvSphereText(const Vector3d& centre, double radius, int slices, int stacks,
                            const std::string& texture) {
    CsgFileBuilder b;
    b.beginGroup(texture);
    const int top = b.addVertex(centre + Vector3d(0, radius, 0), 0.5, 1.0);
    std::vector<std::vector<int>> rings;
    for (int i = 1; i < stacks; ++i) {
        const double theta = M_PI * i / stacks;
        std::vector<int> ring;
        for (int j = 0; j < slices; ++j) {
            const double phi = 2.0 * M_PI * j / slices;
            const Vector3d p(std::sin(theta) * std::cos(phi), std::cos(theta),
                             std::sin(theta) * std::sin(phi));
            ring.push_back(b.addVertex(centre + p * radius, double(j) / slices, 1.0 - double(i) / stacks));
        }
        rings.push_back(ring);
    }
    const int bottom = b.addVertex(centre - Vector3d(0, radius, 0), 0.5, 0.0);
    for (int j = 0; j < slices; ++j) {
        // The last slice wraps round to vertex 0 of the ring, so the seam shares its vertices
        // instead of doubling them.
        const int k = (j + 1) % slices;
        b.addFace(top, rings.front()[k], rings.front()[j]);
        for (size_t i = 0; i + 1 < rings.size(); ++i) {
            b.addFace(rings[i][j], rings[i][k], rings[i + 1][k]);
            b.addFace(rings[i][j], rings[i + 1][k], rings[i + 1][j]);
        }
        b.addFace(bottom, rings.back()[j], rings.back()[k]);
    }
    return b.text();
}

// Each face writes three vertices of its own, so the text shares none and relies on welding to be
// closed. leaveOut is matched by pointer and leaves a hole, while null keeps all faces.
std::string csgTextOf(const csgObject& solid, const csgPolygon* leaveOut) {
    CsgFileBuilder b;
    for (unsigned g = 0; g < solid.getNumGroups(); ++g) {
        Texture* texture = solid.getTextures()[g];
        b.beginGroup(texture ? texture->getName() : "none");
        for (const csgPolygon* f : *solid.getGroup(static_cast<int>(g)))
            if (f != leaveOut)
                b.addFace(b.addVertex(f->getA()->position, f->getUvA().x, f->getUvA().y),
                          b.addVertex(f->getB()->position, f->getUvB().x, f->getUvB().y),
                          b.addVertex(f->getC()->position, f->getUvC().x, f->getUvC().y));
    }
    return b.text();
}

// Returns the path without the extension, which is the form that csgPlaceAsCraterFuzz hands to
// load.
std::string writeCsg(const std::string& dir, const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    std::ofstream out(path + ".csg", std::ios::binary);
    out << text;
    return path;
}

// Returns false if loading fails or leaves no bound, since csgCraterFuzzBlasts reads the bound
// without checking it. buildArrays comes after both moves, so that it sees the piece in its final
// place.
bool csgPlaceAsCraterFuzz(csgObject* piece, const std::string& path) {
    if (!piece->load(path) || !piece->getBound())
        return false;
    piece->rotateY(0.3);
    piece->translate(2.0, 0.0, -1.0);
    piece->buildArrays();
    return true;
}

// One point at the centre of the box's top and one at its middle: a box with y from 0 to 4 gives
// heights 4 and 2. The piece must have a bound.
std::array<Vector3d, 2> csgCraterFuzzBlasts(const csgObject& piece) {
    const csgBound& b = *piece.getBound();
    const Vector3d middle((b.xMin + b.xMax) * 0.5, (b.yMin + b.yMax) * 0.5, (b.zMin + b.zMax) * 0.5);
    return {Vector3d(middle.x, b.yMax, middle.z), middle};
}

// Listed vertices come first and keep their order, including those that no face uses. Vertices are
// told apart by pointer, so two at the same position stay separate until welded.
CsgMesh meshOf(const csgObject& solid) {
    CsgMesh mesh;
    std::unordered_map<const csgVertex*, int> index;
    for (const csgVertex* v : solid.getVertices()) {
        index[v] = static_cast<int>(mesh.positions.size());
        mesh.positions.push_back(v->position);
    }
    auto indexOf = [&](const csgVertex* v) {
        auto found = index.find(v);
        if (found != index.end())
            return found->second;
        // A corner missing from the list still counts for the geometry.
        index[v] = static_cast<int>(mesh.positions.size());
        mesh.positions.push_back(v->position);
        return index[v];
    };
    for (unsigned g = 0; g < solid.getNumGroups(); ++g)
        for (const csgPolygon* f : *solid.getGroup(static_cast<int>(g)))
            mesh.faces.push_back({indexOf(f->getA()), indexOf(f->getB()), indexOf(f->getC())});
    return mesh;
}

namespace {
int findRoot(std::vector<int>& parent, int i) {
    while (parent[i] != i) {
        // Pointing each visited entry at its grandparent shortens later searches. In the chain 3,
        // 2, 1, 0 a search from 3 links 3 to 1, moves to 1 and ends at 0.
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}
} // namespace

// Merges positions that equals() takes for the same. Matches chain: if a matches b and b matches
// c, all three become one vertex even when a and c do not match.
CsgMesh welded(const CsgMesh& mesh) {
    const double cell = 1e-5;
    std::map<std::array<long long, 3>, std::vector<int>> grid;
    auto keyOf = [&](const Vector3d& p) {
        return std::array<long long, 3>{static_cast<long long>(std::floor(p.x / cell)),
                                        static_cast<long long>(std::floor(p.y / cell)),
                                        static_cast<long long>(std::floor(p.z / cell))};
    };
    std::vector<int> parent(mesh.positions.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const auto key = keyOf(mesh.positions[i]);
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy)
                for (long long dz = -1; dz <= 1; ++dz) {
                    // Points less than one cell apart can lie on two sides of a border, such as
                    // 0.0000099 in cell 0 and 0.0000101 in cell 1, so the neighbours are searched
                    // too. That covers equals() only while its tolerance is no larger than cell.
                    auto found = grid.find({key[0] + dx, key[1] + dy, key[2] + dz});
                    if (found == grid.end())
                        continue;
                    for (int j : found->second)
                        if (mesh.positions[i].equals(mesh.positions[j]))
                            parent[findRoot(parent, static_cast<int>(i))] = findRoot(parent, j);
                }
        // Added after the search, so a point is compared only with earlier ones and each pair is
        // looked at once.
        grid[key].push_back(static_cast<int>(i));
    }
    CsgMesh out;
    std::vector<int> newIndex(mesh.positions.size(), -1);
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const int root = findRoot(parent, static_cast<int>(i));
        // The first member met gives the whole set its new index, kept at the root, and the set
        // takes the root's position.
        if (newIndex[root] < 0) {
            newIndex[root] = static_cast<int>(out.positions.size());
            out.positions.push_back(mesh.positions[root]);
        }
        newIndex[i] = newIndex[root];
    }
    // A face whose corners were welded together is kept, so it still counts and adds its edges in
    // checkClosed.
    for (const auto& f : mesh.faces)
        out.faces.push_back({newIndex[f[0]], newIndex[f[1]], newIndex[f[2]]});
    return out;
}

// Closed means that each directed edge occurs once and its reverse once, which also demands
// consistent winding. Taking one face out of a closed mesh leaves three edges without a reverse,
// so badEdges is 3. An edge shared by four faces is bad as well, because both directions occur
// twice.
CsgClosedness checkClosed(const CsgMesh& input) {
    const CsgMesh mesh = welded(input);
    CsgClosedness result;
    result.faces = mesh.faces.size();
    std::map<std::pair<int, int>, int> directed;
    for (const auto& f : mesh.faces)
        for (int k = 0; k < 3; ++k)
            ++directed[{f[k], f[(k + 1) % 3]}];
    for (const auto& entry : directed) {
        const auto reverse = directed.find({entry.first.second, entry.first.first});
        const int back = reverse == directed.end() ? 0 : reverse->second;
        if (entry.second == 1 && back == 1)
            continue;
        // Only the first bad edge is described, with its positions and both counts; the others
        // just add to the number.
        if (result.badEdges == 0) {
            const Vector3d& p = mesh.positions[entry.first.first];
            const Vector3d& q = mesh.positions[entry.first.second];
            char text[256];
            std::snprintf(text, sizeof text, "(%.9g %.9g %.9g)->(%.9g %.9g %.9g) x%d, reverse x%d", p.x, p.y,
                          p.z, q.x, q.y, q.z, entry.second, back);
            result.firstBad = text;
        }
        ++result.badEdges;
    }
    // An empty mesh has no bad edge, so it has to be ruled out separately.
    result.closed = result.badEdges == 0 && !mesh.faces.empty();
    return result;
}

// Adds up the signed tetrahedra between the origin and each face. For a closed mesh the parts
// outside cancel, so the place of the origin does not matter, and the result is positive when
// faces point outward. An open mesh gives a value that depends on its position.
double signedVolume(const CsgMesh& mesh) {
    double volume = 0.0;
    for (const auto& f : mesh.faces) {
        const Vector3d& a = mesh.positions[f[0]];
        const Vector3d& b = mesh.positions[f[1]];
        const Vector3d& c = mesh.positions[f[2]];
        volume += a.dot(b.cross(c)) / 6.0;
    }
    return volume;
}

// Compares pointers, not positions. It finds the corners that meshOf would quietly append.
bool cornersInVertexList(const csgObject& solid) {
    const std::set<const csgVertex*> listed(solid.getVertices().begin(), solid.getVertices().end());
    for (unsigned g = 0; g < solid.getNumGroups(); ++g)
        for (const csgPolygon* f : *solid.getGroup(static_cast<int>(g)))
            for (const csgVertex* v : {f->getA(), f->getB(), f->getC()})
                if (!listed.count(v))
                    return false;
    return true;
}

// Joins the corners of each face and counts the separate sets. Parts that touch in a single welded
// vertex count as one shell. Roots are collected from faces only, so unused vertices add nothing.
int countShells(const CsgMesh& input) {
    const CsgMesh mesh = welded(input);
    std::vector<int> parent(mesh.positions.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (const auto& f : mesh.faces) {
        parent[findRoot(parent, f[1])] = findRoot(parent, f[0]);
        parent[findRoot(parent, f[2])] = findRoot(parent, f[0]);
    }
    std::set<int> roots;
    for (const auto& f : mesh.faces)
        roots.insert(findRoot(parent, f[0]));
    return static_cast<int>(roots.size());
}

// Equal texts mean the same vertices, faces and texture coordinates in the same order, down to the
// last bit of ordinary values. Texture names are left out. A corner missing from the vertex list
// shows only as an index past its end.
std::string describeExactly(const csgObject& solid) {
    std::ostringstream out;
    out.precision(17);
    for (const csgVertex* v : solid.getVertices())
        out << v->position.x << ' ' << v->position.y << ' ' << v->position.z << '\n';
    const CsgMesh mesh = meshOf(solid);
    for (const auto& f : mesh.faces)
        out << f[0] << ' ' << f[1] << ' ' << f[2] << '\n';
    for (unsigned g = 0; g < solid.getNumGroups(); ++g) {
        out << "group " << g << '\n';
        for (const csgPolygon* f : *solid.getGroup(static_cast<int>(g)))
            out << f->getUvA().x << ' ' << f->getUvA().y << ' ' << f->getUvB().x << ' ' << f->getUvB().y
                << ' ' << f->getUvC().x << ' ' << f->getUvC().y << '\n';
    }
    return out.str();
}

// The manager comes first, so that the global is set when the two modules are constructed. Their
// pointers are not kept here. A second instance alive at the same time would overwrite the global.
CsgTestRegistry::CsgTestRegistry() {
    g_moduleManager = new ModuleManager();
    new Timer();
    new CollisionDetection();
}

CsgTestRegistry::~CsgTestRegistry() {
    // The global is cleared only afterwards, so it is still set while the manager is being
    // destroyed.
    delete g_moduleManager;
    g_moduleManager = nullptr;
}
