#include "core/Vector3d.h"

#include <cmath>

// Written as "not less than" tests so a NaN difference fails, as it must.
bool Vector3d::equals(const Vector3d& v) const {
    if (!(std::fabs(x - v.x) < SAME_POINT))
        return false;
    if (!(std::fabs(y - v.y) < SAME_POINT))
        return false;
    return std::fabs(z - v.z) < SAME_POINT;
}
