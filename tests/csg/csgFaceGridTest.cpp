// The face grid answers a box's question with exactly the faces whose bound
// meets the box, in the solid's order, whatever its columns and bands and
// however often it was laid out again: the crater's split and classification
// rely on the same set as a walk over every face.
#include "csg/csgFaceGrid.h"
#include "csg/csgBound.h"
#include "csg/csgObject.h"
#include "csg/csgPolygon.h"
#include "support/CsgFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {
struct Box {
    double min[3], max[3];
};

bool meets(const csgBound& b, const Box& box) {
    return b.xMin <= box.max[0] && b.xMax >= box.min[0] && b.yMin <= box.max[1] && b.yMax >= box.min[1] &&
           b.zMin <= box.max[2] && b.zMax >= box.min[2];
}

// Boxes of every kind round the faces: a creature's, a crater's, flat ones,
// ones whose side lies exactly on a face's bound (where float rounding of the
// filed corners must not lose the face), one upside down in height and one
// with no height at all.
std::vector<Box> boxesRound(const std::vector<csgPolygon*>& faces, const csgBound& all) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto within = [&](double lo, double hi) { return lo + (hi - lo) * (1.2 * unit(random) - 0.1); };
    std::vector<Box> boxes;
    for (int k = 0; k < 300; ++k) {
        const double size[3] = {0.2 + 8 * unit(random), k % 5 == 0 ? 0.0 : 0.2 + 12 * unit(random),
                                0.2 + 8 * unit(random)};
        const double at[3] = {within(all.xMin, all.xMax), within(all.yMin, all.yMax),
                              within(all.zMin, all.zMax)};
        boxes.push_back({{at[0], at[1], at[2]}, {at[0] + size[0], at[1] + size[1], at[2] + size[2]}});
    }
    for (size_t k = 0; k < faces.size(); k += 7) {
        const csgBound& b = *faces[k]->getBound();
        boxes.push_back({{b.xMax, b.yMax, b.zMax}, {b.xMax + 1, b.yMax + 1, b.zMax + 1}});
        boxes.push_back({{b.xMin - 1, b.yMin - 1, b.zMin - 1}, {b.xMin, b.yMin, b.zMin}});
        boxes.push_back({{b.xMin, b.yMin, b.zMin}, {b.xMin, b.yMin, b.zMin}});
    }
    boxes.push_back({{all.xMin, all.yMax, all.zMin}, {all.xMax, all.yMin, all.zMax}});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    boxes.push_back({{all.xMin, nan, all.zMin}, {all.xMax, nan, all.zMax}});
    return boxes;
}
} // namespace

TEST(csgFaceGrid, AnswersEveryBoxAsAWalkOverItsFacesWould) {
    CsgTestRegistry registry;
    TempDir dir;
    csgObject solid;
    ASSERT_TRUE(solid.load(writeCsg(
        dir.path(), "slab",
        csgSlabText(-20, -20, 20, 20, 24, -5.0, [](double x, double z) { return csgHills(x, z, 0.0); }))));
    std::vector<csgPolygon*> faces;
    for (unsigned g = 0; g < solid.getNumGroups(); ++g)
        for (csgPolygon* f : *solid.getGroup(static_cast<int>(g)))
            faces.push_back(f);
    // Laid out for a few faces, the grid grows by every other face (and lays
    // itself out again on the way), then loses a third of them.
    csgFaceGrid grid;
    std::vector<csgPolygon*> filed(faces.begin(), faces.begin() + 8);
    grid.build(filed);
    for (size_t k = 8; k < faces.size(); k += 2) {
        grid.add(faces[k]);
        filed.push_back(faces[k]);
    }
    std::vector<csgPolygon*> kept;
    for (size_t k = 0; k < filed.size(); ++k)
        if (k % 3 == 1)
            grid.remove(filed[k]);
        else
            kept.push_back(filed[k]);
    std::sort(kept.begin(), kept.end(),
              [](const csgPolygon* p, const csgPolygon* q) { return p->getOrderKey() < q->getOrderKey(); });

    size_t answered = 0;
    for (const Box& box : boxesRound(faces, *solid.getBound())) {
        std::vector<csgPolygon*> walked;
        for (csgPolygon* f : kept)
            if (meets(*f->getBound(), box))
                walked.push_back(f);
        std::vector<csgPolygon*> asked, gathered;
        grid.query(box.min, box.max, &asked);
        grid.gather(box.min, box.max, &gathered);
        std::sort(gathered.begin(), gathered.end(), [](const csgPolygon* p, const csgPolygon* q) {
            return p->getOrderKey() < q->getOrderKey();
        });
        ASSERT_EQ(asked, walked) << "box " << box.min[0] << " " << box.min[1] << " " << box.min[2] << " to "
                                 << box.max[0] << " " << box.max[1] << " " << box.max[2];
        ASSERT_EQ(gathered, walked);
        answered += walked.size();
    }
    EXPECT_GT(answered, kept.size()); // the boxes must hold faces for the check to mean anything
}
