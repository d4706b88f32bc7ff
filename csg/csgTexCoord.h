// The texture coordinate at a point of a face, interpolated over the face
// from its corners' coordinates: what a cut point gets when a break or a mend
// puts a new corner on the face. Reads the face only.
#pragma once

#include "core/Vector2d.h"
#include "core/Vector3d.h"

class csgPolygon;

Vector2d interpolateTexCoord(const csgPolygon* face, const Vector3d& p);
