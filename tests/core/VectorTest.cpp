/*
 * Checks the float vectors and, more briefly, their double counterparts. The float arithmetic is
 * mostly compared through expectSame, which allows for rounding, while the equality tests use the
 * operators directly because exactness is their subject.
 */
#include "core/Vector2.h"
#include "core/Vector2d.h"
#include "core/Vector3.h"
#include "core/Vector3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
// EXPECT_FLOAT_EQ accepts a few units in the last place, so results such as 0.6 need not match bit
// for bit. Comparing by component also shows which one is wrong.
void expectSame(const Vector3& actual, const Vector3& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}
} // namespace

// The length is 0 here, so normalizing must skip the division; 0 / 0 would put NaN into all three
// components.
TEST(Vector3, DefaultIsZeroAndNormalizingZeroKeepsIt) {
    Vector3 v;
    expectSame(v, Vector3(0, 0, 0));
    v.normalize();
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z));
}

TEST(Vector3, NormalizeGivesUnitLength) {
    Vector3 v(3, 0, 4);
    v.normalize();
    expectSame(v, Vector3(0.6f, 0, 0.8f));
}

// Vector by vector multiplies and divides component by component, and a scalar is added to or
// taken from each component. The chained lines run (2, 3, 4) to (4, 6, 8), then (2, 4, 6) back to
// (1, 2, 3).
TEST(Vector3, ArithmeticTable) {
    expectSame(Vector3(1, 2, 3) / Vector3(2, 4, 6), Vector3(0.5f, 0.5f, 0.5f));
    expectSame(Vector3(1, 2, 3) * Vector3(2, 4, 6), Vector3(2, 8, 18));
    expectSame(Vector3(1, 0, 0).cross(Vector3(0, 1, 0)), Vector3(0, 0, 1));
    expectSame(Vector3(0, 1, 0).cross(Vector3(1, 0, 0)), Vector3(0, 0, -1));
    expectSame(Vector3(1, 2, 3) + 1.0f, Vector3(2, 3, 4));
    expectSame(Vector3(1, 2, 3) - 1.0f, Vector3(0, 1, 2));
    expectSame(Vector3(1, 2, 3) * 2.0f, Vector3(2, 4, 6));
    expectSame(Vector3(1, 2, 3) / 2.0f, Vector3(0.5f, 1, 1.5f));
    Vector3 v(1, 2, 3);
    (v += Vector3(1, 1, 1)) *= 2.0f;
    expectSame(v, Vector3(4, 6, 8));
    (v -= Vector3(2, 2, 2)) /= 2.0f;
    expectSame(v, Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(Vector3(3, 0, 4).length(), 5.0f);
    EXPECT_FLOAT_EQ(Vector3(1, 2, 3).lengthSquared(), 14.0f);
}

// The small term stands between the two large ones on purpose. Summed in float from left to right,
// the result would be 0 instead of 1.
TEST(Vector3, DotSumsInDoubleAndRoundsOnce) {
    // In float, 1e8 + 1 is 1e8 again and the 1 is lost; in double it survives.
    EXPECT_EQ(Vector3(1e8f, 1, -1e8f).dot(Vector3(1, 1, 1)), 1.0f);
}

// No tolerance at all: the very next float after 3 already differs. Zero and negative zero are
// equal, and a NaN in any place makes a vector unequal to itself.
TEST(Vector3, EqualityIsExact) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(Vector3(0, 0, 0) == Vector3(-0.0f, 0, 0));
    EXPECT_FALSE(Vector3(0, 0, 0) != Vector3(-0.0f, 0, 0));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, std::nextafter(3.0f, 4.0f)));
    EXPECT_FALSE(Vector3(nan, 0, 0) == Vector3(nan, 0, 0));
    EXPECT_TRUE(Vector3(0, 0, nan) != Vector3(0, 0, nan));
}

// The sums use small whole numbers, which floats hold exactly, so == is enough there; the
// normalized values are rounded and need EXPECT_FLOAT_EQ.
TEST(Vector2, NormalizeAndEquality) {
    Vector2 zero;
    zero.normalize();
    EXPECT_TRUE(zero == Vector2(0, 0));
    Vector2 v(3, 4);
    EXPECT_FLOAT_EQ(v.length(), 5.0f);
    v.normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    EXPECT_TRUE(Vector2(1, 2) + Vector2(3, 4) == Vector2(4, 6));
    EXPECT_TRUE(Vector2(1, 2) * 2.0f - Vector2(2, 4) / 2.0f == Vector2(1, 2));
    EXPECT_TRUE(Vector2(std::numeric_limits<float>::quiet_NaN(), 0) != Vector2(0, 0));
}

// The difference must be below 1e-5, not equal to it. The last check puts the larger value on the
// left, so a comparison that forgets the absolute value would fail in one of the two directions.
TEST(Vector3d, EqualsToleranceIsStrict) {
    const Vector3d p(1, 2, 3);
    EXPECT_TRUE(p.equals(Vector3d(1 + 0.5e-5, 2, 3)));
    EXPECT_FALSE(p == Vector3d(1 + 0.5e-5, 2, 3));
    EXPECT_FALSE(Vector3d(0, 0, 0).equals(Vector3d(1e-5, 0, 0))) << "the tolerance itself is not equal";
    EXPECT_FALSE(p.equals(Vector3d(1, 2, 3 + 2e-5)));
    EXPECT_FALSE(p.equals(Vector3d(1, std::numeric_limits<double>::quiet_NaN(), 3)));
    EXPECT_TRUE(Vector3d(1, 2, 3 + 0.9e-5).equals(p)) << "symmetric";
}

// Swapping the operands of the cross product flips its sign, which fixes the handedness: x cross y
// is +z.
TEST(Vector3d, NormalizeAndCross) {
    Vector3d zero;
    zero.normalize();
    EXPECT_TRUE(zero == Vector3d(0, 0, 0));
    Vector3d v(0, 3, 4);
    v.normalize();
    EXPECT_DOUBLE_EQ(v.y, 0.6);
    EXPECT_DOUBLE_EQ(v.z, 0.8);
    EXPECT_TRUE(Vector3d(1, 0, 0).cross(Vector3d(0, 1, 0)) == Vector3d(0, 0, 1));
    EXPECT_TRUE(Vector3d(0, 1, 0).cross(Vector3d(1, 0, 0)) == Vector3d(0, 0, -1));
    // 4 + 10 + 18 = 32.
    EXPECT_DOUBLE_EQ(Vector3d(1, 2, 3).dot(Vector3d(4, 5, 6)), 32.0);
}

// Halves are exact in binary, so (2, 3) * 0.5 can be compared with ==, while 0.6 and 0.8 cannot be
// held exactly.
TEST(Vector2d, Arithmetic) {
    Vector2d v(3, 4);
    EXPECT_DOUBLE_EQ(v.length(), 5.0);
    v.normalize();
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    EXPECT_DOUBLE_EQ(v.y, 0.8);
    Vector2d zero;
    zero.normalize();
    EXPECT_TRUE(zero == Vector2d(0, 0));
    EXPECT_TRUE((Vector2d(1, 2) + Vector2d(1, 1)) * 0.5 == Vector2d(1, 1.5));
}
