/*
 * Checks the double-precision vectors: tolerant and exact comparison, arithmetic, normalizing, and
 * transformation by a float matrix. Most inputs give results that a double holds exactly, so exact
 * == can be used on them.
 */
#include "core/Vector3d.h"
#include "core/Matrix.h"
#include "core/Vector2d.h"

#include <gtest/gtest.h>

#include <cmath>

// The tolerance applies to each component by itself. Two components off by 0.99e-5 still pass,
// although the distance between the points is about 1.4e-5. A NaN component never passes.
TEST(Vector3d, EqualsIsTolerantBelowTheToleranceOnly) {
    const Vector3d p(1.0, 2.0, 3.0);
    struct Case {
        Vector3d q;
        bool equals;
    } cases[] = {
        {Vector3d(1.0 + 0.5e-5, 2.0, 3.0), true}, {Vector3d(1.0, 2.0 - 0.99e-5, 3.0 + 0.99e-5), true},
        {Vector3d(0.0 + 1e-5, 0.0, 0.0), false},  {Vector3d(1.0, 2.0, 3.0 + 2e-5), false},
        {Vector3d(NAN, 2.0, 3.0), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p.equals(c.q), c.equals) << c.q.x << " " << c.q.y << " " << c.q.z;
        // Asked both ways round, because the result must not depend on which side holds the
        // difference.
        EXPECT_EQ(c.q.equals(p), c.equals);
    }
    // The tolerance itself is not within it.
    EXPECT_FALSE(Vector3d(0.0, 0.0, 0.0).equals(Vector3d(1e-5, 0.0, 0.0)));
    // Unlike equals, the operators compare exactly: a difference within the tolerance counts, the
    // two zeros are equal, and NaN differs even from itself.
    EXPECT_FALSE(p == Vector3d(1.0 + 0.5e-5, 2.0, 3.0));
    EXPECT_TRUE(Vector3d(0.0, -0.0, 0.0) == Vector3d(-0.0, 0.0, 0.0));
    EXPECT_TRUE(Vector3d(NAN, 0, 0) != Vector3d(NAN, 0, 0));
}

TEST(Vector3d, ArithmeticNormalizeAndCross) {
    // A zero vector has no direction. It must stay zero, where a division by its length would give
    // NaN.
    Vector3d zero;
    zero.normalize();
    EXPECT_TRUE(zero == Vector3d(0, 0, 0));
    Vector3d v(0, 3, 4);
    EXPECT_DOUBLE_EQ(v.length(), 5.0);
    v.normalize();
    EXPECT_DOUBLE_EQ(v.y, 0.6);
    EXPECT_DOUBLE_EQ(v.z, 0.8);
    EXPECT_TRUE(Vector3d(1, 0, 0).cross(Vector3d(0, 1, 0)) == Vector3d(0, 0, 1));
    EXPECT_TRUE(Vector3d(0, 1, 0).cross(Vector3d(1, 0, 0)) == Vector3d(0, 0, -1));
    EXPECT_DOUBLE_EQ(Vector3d(1, 2, 3).dot(Vector3d(4, -5, 6)), 12.0);
    // The compound operators return the vector itself, so they chain: (2, 3, 4) doubled is (4, 6,
    // 8), then (4, 4, 8) divided by 4 is (1, 1, 2).
    Vector3d w(1, 2, 3);
    (w += Vector3d(1, 1, 1)) *= 2.0;
    EXPECT_TRUE(w == Vector3d(4, 6, 8));
    (w -= Vector3d(0, 2, 0)) /= 4.0;
    EXPECT_TRUE(w == Vector3d(1, 1, 2));
    EXPECT_TRUE((Vector3d(1, 2, 3) - Vector3d(1, 1, 1)) / 2.0 == Vector3d(0, 0.5, 1));
    // A true division per component, not a product with the reciprocal.
    EXPECT_EQ((Vector3d(1, 1, 1) / 3.0).x, 1.0 / 3.0);
}

TEST(Vector2d, ArithmeticAndNormalize) {
    Vector2d v(3, 4);
    EXPECT_DOUBLE_EQ(v.length(), 5.0);
    v.normalize();
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    Vector2d zero;
    zero.normalize();
    EXPECT_TRUE(zero == Vector2d(0, 0));
    // The scaled term is (1.5, 2), so the sum is (2.5, 4) before (1, 1) comes off.
    Vector2d w = Vector2d(1, 2) + Vector2d(3, 4) * 0.5 - Vector2d(1, 1);
    EXPECT_TRUE(w == Vector2d(1.5, 3));
    w += Vector2d(0.5, 1);
    w *= 2;
    w -= Vector2d(1, 1);
    w /= 2;
    EXPECT_TRUE(w == Vector2d(1.5, 3.5));
    EXPECT_TRUE(w != Vector2d(1.5, 3.4));
}

// The quarter turn takes +z to +x. The angle and matrix are floats, which leaves an error of a few
// 1e-8 in x and z, hence their wider tolerance; y takes no part in the turn.
TEST(Vector3d, MatrixTransformsAPointInDouble) {
    Matrix rotation;
    rotation.setRotationY(static_cast<float>(M_PI / 2));
    const Vector3d r = rotation * Vector3d(0, 0, 1);
    EXPECT_NEAR(r.x, 1.0, 1e-7);
    EXPECT_NEAR(r.y, 0.0, 1e-12);
    EXPECT_NEAR(r.z, 0.0, 1e-7);

    Matrix m;
    m.setScale(2, 2, 2);
    // Setting the translation must leave the scale in place: 2 * 1 + 1 = 3 for x, then 4 and 5.
    m.setTranslation(1, 2, 3);
    const Vector3d p = m * Vector3d(1, 1, 1);
    EXPECT_TRUE(p == Vector3d(3, 4, 5));
    // The point keeps double precision; only the matrix is float.
    Matrix identity;
    // A float could not hold 0.1 or 123456789.123 to this precision, so a detour through float
    // would show in the exact comparisons.
    const Vector3d fine = identity * Vector3d(0.1, 1e-12, 123456789.123);
    EXPECT_EQ(fine.x, 0.1);
    EXPECT_EQ(fine.y, 1e-12);
    EXPECT_EQ(fine.z, 123456789.123);
}
