/*
 * Gives the solid-geometry code's two tolerances their values.
 */
#include "csg/csgConstants.h"

const double CSG_TOLERANCE = 1e-5;
const double CSG_EPSILON = 1e-10;
