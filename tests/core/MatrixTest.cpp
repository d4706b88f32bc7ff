/*
 * Covers a 4x4 float matrix: element order, products, point transforms, the setters and the
 * printed form. Elements are stored column by column, with the translation in 12 to 14, and a
 * product applies its right factor first. The setters differ in reach: a rotation replaces the
 * whole matrix, setScale writes only three diagonal elements, and setTranslation leaves a rotation
 * in place, so the order of calls matters.
 */
#include "core/Matrix.h"
#include "platform/PlatformControl.h"
#include "support/MathExpectations.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Rounded to float this is not exactly a quarter turn: its cosine is about -4e-8, so results that
// use it need a tolerance.
const float HALF_PI = static_cast<float>(M_PI / 2);

// Every element is different, so a swapped index shows up. Small whole numbers are exact in float,
// which lets products be compared with ==.
Matrix sequence(float first) {
    Matrix m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = first + i;
    return m;
}

void expectEqual(const Matrix& a, const Matrix& b) {
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a.m[i], b.m[i]) << "element " << i;
}

void expectNear(const Vector3& actual, const Vector3& expected) {
    expectVectorNear(actual, expected, 1e-6f);
}

Matrix translation(float x, float y, float z) {
    Matrix m;
    m.setTranslation(x, y, z);
    return m;
}

Matrix rotationZ(float angle) {
    Matrix m;
    m.setRotationZ(angle);
    return m;
}
} // namespace

TEST(Matrix, DefaultIsIdentityAndElementConstructorKeepsOrder) {
    Matrix identity;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(identity.m[i], (i % 5 == 0) ? 1.0f : 0.0f);
    Matrix m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    expectEqual(m, sequence(0));
    m.setIdentity();
    expectEqual(m, identity);
}

TEST(Matrix, IdentityIsNeutralOnBothSides) {
    const Matrix a = sequence(1);
    expectEqual(Matrix() * a, a);
    expectEqual(a * Matrix(), a);
}

TEST(Matrix, ProductIsColumnMajorInBothOrders) {
    const Matrix a = sequence(1), b = sequence(17);
    const Matrix ab = a * b, ba = b * a;
    // Element 4c + r is row r of the left times column c of the right.
    EXPECT_EQ(ab.m[0], 1 * 17 + 5 * 18 + 9 * 19 + 13 * 20);
    // 13 is 4 x 3 + 1, so row 1 of a (2, 6, 10, 14) meets column 3 of b (29 to 32).
    EXPECT_EQ(ab.m[13], 2 * 29 + 6 * 30 + 10 * 31 + 14 * 32);
    EXPECT_EQ(ba.m[0], 17 * 1 + 21 * 2 + 25 * 3 + 29 * 4);
    EXPECT_EQ(ba.m[13], 18 * 13 + 22 * 14 + 26 * 15 + 30 * 16);
}

TEST(Matrix, ProductAppliesTheRightFactorFirst) {
    const Matrix t = translation(1, 2, 3), r = rotationZ(HALF_PI);
    expectNear((t * r) * Vector3(1, 0, 0), Vector3(1, 3, 3));  // rotate, then move
    // The point moves to (2, 2, 3) first, and the quarter turn then takes it to (-2, 2, 3).
    expectNear((r * t) * Vector3(1, 0, 0), Vector3(-2, 2, 3)); // move, then rotate
}

TEST(Matrix, InPlaceProductMultipliesOnTheRightAndSquaresItself) {
    Matrix m = translation(1, 2, 3);
    m *= rotationZ(HALF_PI);
    expectEqual(m, translation(1, 2, 3) * rotationZ(HALF_PI));
    Matrix a = sequence(1);
    const Matrix squared = a * a;
    // Both operands are the target itself, so no element may be overwritten while it is still
    // needed as input.
    a *= a;
    expectEqual(a, squared);
}

TEST(Matrix, ProductAndTransformSumInDoubleAndRoundOnce) {
    Matrix a;
    // Floats near 1e8 are 8 apart, so 1e8 + 1 falls back to 1e8 and subtracting 1e8 leaves 0. In
    // double the sum is exactly 1.
    a.m[0] = 1e8f;
    a.m[4] = 1;
    a.m[8] = -1e8f;
    Matrix b;
    b.m[1] = 1;
    b.m[2] = 1;
    EXPECT_EQ((a * b).m[0], 1.0f) << "float accumulation would lose the 1";
    EXPECT_EQ((a * Vector3(1, 1, 1)).x, 1.0f);
    EXPECT_DOUBLE_EQ((a * Vector3d(1, 1, 1)).x, 1.0);
}

TEST(Matrix, TranslationMovesPointsAndIgnoresTheBottomRow) {
    Matrix m = translation(1, 2, 3);
    expectNear(m * Vector3(0, 0, 0), Vector3(1, 2, 3));
    EXPECT_EQ(m.getTranslation(), Vector3(1, 2, 3));
    m.m[3] = 5;
    m.m[15] = 2; // no division by w
    // The bottom row gives w = 5 + 2 = 7 for this point, and the result must not be divided by it.
    expectNear(m * Vector3(1, 1, 1), Vector3(2, 3, 4));
}

// Holding the setter as a member pointer lets one loop run all the axes.
struct RotationCase {
    const char* what;
    void (Matrix::*set)(float);
    Vector3 input, expected;
};

TEST(Matrix, RotationsTurnTheAxesRightHanded) {
    const RotationCase cases[] = {
        {"Z turns +x toward +y", &Matrix::setRotationZ, Vector3(1, 0, 0), Vector3(0, 1, 0)},
        {"X turns +y toward +z", &Matrix::setRotationX, Vector3(0, 1, 0), Vector3(0, 0, 1)},
        {"Y turns +z toward +x", &Matrix::setRotationY, Vector3(0, 0, 1), Vector3(1, 0, 0)},
        {"X keeps x", &Matrix::setRotationX, Vector3(2, 0, 0), Vector3(2, 0, 0)},
    };
    for (const RotationCase& c : cases) {
        Matrix m;
        (m.*c.set)(HALF_PI);
        SCOPED_TRACE(c.what);
        expectNear(m * c.input, c.expected);
    }
}

TEST(Matrix, RotationOverwritesTranslationAndEverythingElse) {
    void (Matrix::*setters[])(float) = {&Matrix::setRotationX, &Matrix::setRotationY, &Matrix::setRotationZ};
    for (auto set : setters) {
        // Starts from a full matrix so that any element the setter fails to write differs from
        // identity. A negated zero sine does no harm, since -0 equals 0.
        Matrix m = sequence(2);
        m.setTranslation(1, 2, 3);
        (m.*set)(0.0f);
        expectEqual(m, Matrix());
    }
    Matrix m;
    m.setRotationX(0.5f);
    // Computed in double and rounded once, so the exact comparison can hold.
    const float c = static_cast<float>(std::cos(0.5)), s = static_cast<float>(std::sin(0.5));
    expectEqual(m, Matrix(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1));
}

TEST(Matrix, SetScaleWritesOnlyTheDiagonal) {
    Matrix r = rotationZ(0.5f);
    const Matrix before = r;
    // The cosines at 0 and 5 are replaced, not multiplied, so scaling after a rotation does not
    // give the product of the two.
    r.setScale(2, 3, 4);
    for (int i = 0; i < 16; ++i) {
        if (i == 0 || i == 5 || i == 10)
            continue;
        EXPECT_EQ(r.m[i], before.m[i]) << "element " << i;
    }
    EXPECT_EQ(r.m[0], 2.0f);
    EXPECT_EQ(r.m[5], 3.0f);
    EXPECT_EQ(r.m[10], 4.0f);
    EXPECT_EQ(r.m[1], static_cast<float>(std::sin(0.5))) << "the sine terms stay";
    Matrix scale;
    scale.setScale(2, 3, 4);
    expectNear(scale * Vector3(1, 1, 1), Vector3(2, 3, 4));
}

TEST(Matrix, TransformsDoublePointsInDouble) {
    Matrix r;
    r.setRotationY(HALF_PI);
    Vector3d p = r * Vector3d(0, 0, 1);
    EXPECT_NEAR(p.x, 1.0, 1e-12);
    EXPECT_NEAR(p.z, 0.0, 1e-7);
    Matrix m = translation(1, 2, 3);
    m.setScale(2, 2, 2);
    // The scale leaves the translation alone: 2 x 1 + 1 = 3 on x, then 4 and 5.
    EXPECT_TRUE(m * Vector3d(1, 1, 1) == Vector3d(3, 4, 5));
    Matrix shift = translation(0.1f, 0, 0);
    // Floats near 0.1 are about 7e-9 apart, so rounding to float would lose the added 1e-9.
    EXPECT_EQ((shift * Vector3d(1e-9, 0, 0)).x, double(0.1f) + 1e-9) << "the point keeps double precision";
}

TEST(Matrix, PrintShowsOneColumnPerLineInAMessageBox) {
    platformClearMessageBoxes();
    // The answer is queued before print opens its message box, and the list is cleared first so
    // that the count of one belongs to this call.
    platformScriptMessageBoxAnswer(IDOK);
    Matrix m = sequence(0);
    // The nearest float lies just short of -1.255, so two decimals give -1.25 and not -1.26.
    m.m[12] = -1.255f;
    m.print();
    const std::vector<PlatformMessageBox>& boxes = platformMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "I'm a Matrix");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK));
    EXPECT_EQ(boxes[0].text, "0.00, 1.00, 2.00, 3.00\n 4.00, 5.00, 6.00, 7.00\n 8.00, 9.00, 10.00, 11.00\n "
                             "-1.25, 13.00, 14.00, 15.00\n");
    platformClearMessageBoxes();
}
