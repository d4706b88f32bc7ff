// gtest checks for the float math types shared by the core and collision
// tests: vectors and boxes compared component by component within a tolerance.
#pragma once

#include "core/BoundingBox.h"
#include "core/Vector3.h"

#include <gtest/gtest.h>

inline void expectVectorNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void expectBoxNear(const BoundingBox& box, const Vector3& min, const Vector3& max, float tolerance) {
    expectVectorNear(box.min, min, tolerance);
    expectVectorNear(box.max, max, tolerance);
}
