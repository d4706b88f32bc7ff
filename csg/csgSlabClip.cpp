/*
 * Narrows the caller's range in place, axis by axis, stopping once it is empty.
 */
#include "csg/csgSlabClip.h"

#include <algorithm>
#include <cmath>
#include <utility>

void clipToSlabs(const double from[], const double step[], const double lo[], const double hi[], int axes,
                 double* tMin, double* tMax) {
    for (int axis = 0; axis < axes && *tMin <= *tMax; ++axis) {
        if (step[axis] == 0.0) {
            if (from[axis] < lo[axis] || from[axis] > hi[axis])
                *tMax = -HUGE_VAL;
            continue;
        }
        // A falling step meets hi first: from 5 by -2 through 1 to 3, t0 is 2 and t1 is 1, hence
        // the swap.
        double t0 = (lo[axis] - from[axis]) / step[axis];
        double t1 = (hi[axis] - from[axis]) / step[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        *tMin = std::max(*tMin, t0);
        *tMax = std::min(*tMax, t1);
    }
}
