// Tolerances and status values shared by the whole solid-geometry code.
#pragma once

// Two points are the same point; two faces the same face; the least area of a
// new face; the distance below which a corner lies on a plane.
inline constexpr double CSG_TOLERANCE = 1e-5;
// Below this, lengths, determinants, distances and dot products count as zero.
inline constexpr double CSG_EPSILON = 1e-10;

// Statuses of faces and vertices. BOUNDARY (a vertex on the cut) shares its
// value with SAME (a face).
enum csgStatus { UNKNOWN = 1, INSIDE = 2, OUTSIDE = 3, SAME = 4, OPPOSITE = 5, BOUNDARY = 4 };
