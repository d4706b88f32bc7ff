// What the passes that close the surface after a cut say of edges and faces:
// a directed edge and a face's three, whether two faces have the same corners,
// where a point lies along an edge, how wide a face is; and the bounds on what
// the coarser mends may lay or take away, which several of them share. Plain
// functions over borrowed vertices and faces; they keep nothing.
#pragma once

#include "core/Vector3d.h"
#include "csg/csgConstants.h"

#include <array>
#include <cstddef>
#include <map>
#include <utility>

class csgPolygon;
class csgVertex;

// The largest hole closed as a slit: a few corners, an area no crater wall has.
inline constexpr size_t MAX_SLIT_CORNERS = 9;
// A slit along a chain of cut points, once every other mend has run: a corner
// for each point of the chain, and still no more area than a slit.
inline constexpr size_t MAX_CHAIN_SLIT_CORNERS = 32;
inline constexpr double MAX_SLIT_AREA = 1e-3;
// The largest stray patch taken away: a few slivers along a crater's wall,
// each a few units long, can cover ten times what a slit may.
inline constexpr double MAX_PATCH_AREA = 1e-2;

typedef std::pair<const csgVertex*, const csgVertex*> csgDirectedEdge;

std::array<csgDirectedEdge, 3> edgesOf(const csgVertex* a, const csgVertex* b, const csgVertex* c);
std::array<csgDirectedEdge, 3> edgesOf(const csgPolygon* f);
inline csgDirectedEdge reversed(const csgDirectedEdge& e) {
    return {e.second, e.first};
}
// How much an edge's count changes by, where the changes are kept by edge.
int changeOf(const std::map<csgDirectedEdge, int>& change, const csgDirectedEdge& e);

// The same three corners in the same turning sense, or in the other one.
bool sameCorners(const csgPolygon* f, const csgVertex* a, const csgVertex* b, const csgVertex* c,
                 bool turned);
bool sameCorners(const csgPolygon* f, const csgPolygon* g, bool turned);
// The parameter along from -> to of a point lying on the edge within reach
// (the tolerance unless given), strictly between its ends; negative when it
// does not.
double alongEdge(const Vector3d& p, const Vector3d& from, const Vector3d& to, double reach = CSG_TOLERANCE);
// Twice the area over the longest edge: how far the face reaches across it.
double widthOf(const csgPolygon* f);
