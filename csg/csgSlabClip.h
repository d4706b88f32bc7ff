// Where a ray runs inside a box: the ray from `from` along `step`, its
// parameter range [tMin, tMax] narrowed to where it is between lo and hi on
// each of the first `axes` coordinates. A ray that never is leaves tMax
// below tMin. The face grid's columns and the rays' boxes both clip by it.
#pragma once

void clipToSlabs(const double from[], const double step[], const double lo[], const double hi[], int axes,
                 double* tMin, double* tMax);
