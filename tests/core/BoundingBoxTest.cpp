/*
 * Exercises an axis-aligned box: growing it by points, merging, overlap tests and transformation
 * by a matrix. Boxes are built through a small helper and both corners are compared, exactly by
 * default and with a tolerance only where a rotation brings in rounding. Much turns on one
 * convention: merge takes a box whose corners are both zero as empty, while addPoint and
 * transformed treat it as an ordinary point at the origin.
 */
#include "core/BoundingBox.h"
#include "support/MathExpectations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {
BoundingBox box(Vector3 min, Vector3 max) {
    BoundingBox b;
    b.set(min, max);
    return b;
}

void expectBox(const BoundingBox& b, const Vector3& min, const Vector3& max, float tolerance = 0.0f) {
    expectBoxNear(b, min, max, tolerance);
}
} // namespace

TEST(BoundingBox, NewBoxIsAllZeroAndSetTakesCornersAsGiven) {
    BoundingBox b;
    expectBox(b, Vector3(), Vector3());
    b.set(Vector3(3, 3, 3), Vector3(1, 1, 1)); // no ordering check
    expectBox(b, Vector3(3, 3, 3), Vector3(1, 1, 1));
}

TEST(BoundingBox, AddPointGrowsEachAxisOnItsOwn) {
    BoundingBox b;
    // The new box already covers the origin, so its minimum stays at zero rather than jumping to
    // (5, 5, 5).
    b.addPoint(Vector3(5, 5, 5));
    expectBox(b, Vector3(0, 0, 0), Vector3(5, 5, 5));
    b.addPoint(Vector3(-1, 7, 2));
    expectBox(b, Vector3(-1, 0, 0), Vector3(5, 7, 5));
    BoundingBox point = box(Vector3(1, 1, 1), Vector3(1, 1, 1));
    point.addPoint(Vector3(0, 2, 1));
    expectBox(point, Vector3(0, 1, 1), Vector3(1, 2, 1));
}

TEST(BoundingBox, MergeTreatsTheAllZeroBoxAsEmpty) {
    const BoundingBox other = box(Vector3(2, 3, 4), Vector3(5, 6, 7));
    BoundingBox empty;
    empty.merge(other);
    expectBox(empty, Vector3(2, 3, 4), Vector3(5, 6, 7)); // merge into empty copies

    BoundingBox copiesEvenWhatIsEmpty;
    copiesEvenWhatIsEmpty.merge(BoundingBox());
    expectBox(copiesEvenWhatIsEmpty, Vector3(), Vector3());

    // An all-zero receiver takes the other corners without comparing them. A per-axis minimum and
    // maximum against zero would have left this box all zero.
    BoundingBox inverted;
    inverted.merge(box(Vector3(1, 1, 1), Vector3(-1, -1, -1)));
    expectBox(inverted, Vector3(1, 1, 1), Vector3(-1, -1, -1)); // whatever the other holds

    BoundingBox kept = other;
    // Were the zero corners taken as a point, the minimum would drop from (2, 3, 4) to the origin.
    kept.merge(BoundingBox());
    expectBox(kept, Vector3(2, 3, 4), Vector3(5, 6, 7)); // merging an empty box changes nothing

    BoundingBox originPoint; // a genuine point box at the origin is empty too
    BoundingBox grown = other;
    grown.merge(originPoint);
    expectBox(grown, Vector3(2, 3, 4), Vector3(5, 6, 7));

    BoundingBox cornerAtOrigin = box(Vector3(0, 0, 0), Vector3(1, 1, 1));
    cornerAtOrigin.merge(other);
    expectBox(cornerAtOrigin, Vector3(0, 0, 0), Vector3(5, 6, 7)); // a box with a zero min is not empty
}

struct IntersectCase {
    const char* what;
    BoundingBox a, b;
    bool meet;
};

TEST(BoundingBox, IntersectsOnClosedIntervals) {
    const BoundingBox unit = box(Vector3(0, 0, 0), Vector3(1, 1, 1));
    // Touching counts as meeting. The z-only case overlaps on x and y, so it fails if the z axis
    // is skipped.
    const IntersectCase cases[] = {
        {"shared face", unit, box(Vector3(1, 0, 0), Vector3(2, 1, 1)), true},
        {"shared corner", unit, box(Vector3(1, 1, 1), Vector3(2, 2, 2)), true},
        {"shared edge", unit, box(Vector3(1, 1, -5), Vector3(2, 2, 5)), true},
        {"apart on x", unit, box(Vector3(1.5f, 1.5f, 1.5f), Vector3(2, 2, 2)), false},
        {"apart on z only", unit, box(Vector3(0, 0, 1.0001f), Vector3(1, 1, 2)), false},
        {"inside", box(Vector3(-5, -5, -5), Vector3(5, 5, 5)), unit, true},
        {"point on face", unit, box(Vector3(0.5f, 1, 0.5f), Vector3(0.5f, 1, 0.5f)), true},
    };
    for (const IntersectCase& c : cases) {
        EXPECT_EQ(c.a.intersects(c.b), c.meet) << c.what;
        EXPECT_EQ(c.b.intersects(c.a), c.meet) << c.what << " (symmetric)";
    }
}

TEST(BoundingBox, TransformedBoxOfRotatedCubeEnclosesItsCorners) {
    const BoundingBox cube = box(Vector3(-1, -1, -1), Vector3(1, 1, 1));
    Matrix m;
    m.setRotationZ(static_cast<float>(M_PI / 4));
    // The translation has to follow the rotation, because setRotationZ overwrites the whole
    // matrix.
    m.setTranslation(10, 0, 0);
    // The caller owns the box that transformed returns.
    std::unique_ptr<BoundingBox> t(cube.transformed(m));
    // Turned by 45 degrees, the corner (1, 1) lands on an axis at distance 1.414, so x spans 10 -
    // 1.414 to 10 + 1.414.
    const float r = std::sqrt(2.0f);
    expectBox(*t, Vector3(10 - r, -r, -1), Vector3(10 + r, r, 1), 1e-5f);
    expectBox(cube, Vector3(-1, -1, -1), Vector3(1, 1, 1)); // the source box is unchanged
}

TEST(BoundingBox, EmptyBoxMovedBecomesAPointBoxThatCounts) {
    Matrix m;
    m.setTranslation(1, 2, 3);
    std::unique_ptr<BoundingBox> point(BoundingBox().transformed(m));
    expectBox(*point, Vector3(1, 2, 3), Vector3(1, 2, 3));
    BoundingBox other = box(Vector3(5, 5, 5), Vector3(6, 6, 6));
    // The moved box is no longer all zero, so merge counts it and pulls the minimum from 5 down to
    // (1, 2, 3).
    other.merge(*point);
    expectBox(other, Vector3(1, 2, 3), Vector3(6, 6, 6));
}
