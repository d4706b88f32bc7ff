// The faces whose bound meets a box, as the split asks the boxes for them:
// straight from the boxes, or filtered out of the answer for a larger box
// that holds it. Both must be exactly the faces a look at every bound finds,
// in the list's order, or a piece of a broken face would be tested against
// other faces than its parent and the cut would come out differently.
#include "csg/csgFaceBoxes.h"
#include "csg/csgObject.h"
#include "csg/csgPolygon.h"
#include "support/CsgFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {
struct Box {
    double min[3], max[3];
};

std::vector<const csgPolygon*> facesOf(const csgObject& solid) {
    std::vector<const csgPolygon*> all;
    for (unsigned g = 0; g < solid.getNumGroups(); ++g)
        for (const csgPolygon* f : *solid.getGroup(static_cast<int>(g)))
            all.push_back(f);
    return all;
}

std::vector<std::uint32_t> meetingEveryBound(const std::vector<const csgPolygon*>& faces, const Box& box) {
    std::vector<std::uint32_t> meeting;
    for (std::uint32_t i = 0; i < faces.size(); ++i) {
        const csgBound& b = *faces[i]->getBound();
        const double lo[3] = {b.xMin, b.yMin, b.zMin}, hi[3] = {b.xMax, b.yMax, b.zMax};
        bool meets = true;
        for (int a = 0; a < 3; ++a)
            meets = meets && lo[a] <= box.max[a] && hi[a] >= box.min[a];
        if (meets)
            meeting.push_back(i);
    }
    return meeting;
}

// Boxes the size of a face or of a few, round the faces' corners, each with
// a box that holds it: grown a little, grown a lot, or the same box.
std::vector<std::pair<Box, Box>> boxesInBoxes(const std::vector<const csgPolygon*>& faces) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> spread(0.0, 1.0);
    std::vector<std::pair<Box, Box>> boxes;
    for (const csgPolygon* f : faces) {
        const csgBound& b = *f->getBound();
        const double lo[3] = {b.xMin, b.yMin, b.zMin}, hi[3] = {b.xMax, b.yMax, b.zMax};
        for (double grow : {0.0, 1e-4, 0.5, 3.0}) {
            Box inner, outer;
            for (int a = 0; a < 3; ++a) {
                inner.min[a] = lo[a] - spread(random) * grow;
                inner.max[a] = hi[a] + spread(random) * grow;
                outer.min[a] = inner.min[a] - spread(random) * grow;
                outer.max[a] = inner.max[a] + spread(random) * grow;
            }
            boxes.push_back({inner, outer});
        }
    }
    return boxes;
}
} // namespace

TEST(csgFaceBoxes, FacesMeetingABoxAreThoseOfEveryBoundWhetherAskedOrFilteredFromAnEnclosingBox) {
    CsgTestRegistry registry;
    TempDir dir;
    const std::string solids[] = {
        writeCsg(dir.path(), "sphere", csgUvSphereText(Vector3d(0.3, -0.2, 0.1), 7.0, 16, 12)),
        writeCsg(dir.path(), "slab", csgSlabText(-10, -10, 10, 10, 16, -4.0, [](double x, double z) {
                     return csgHills(x, z, 0.0);
                 }))};
    for (const std::string& path : solids) {
        csgObject solid;
        ASSERT_TRUE(solid.load(path));
        const std::vector<const csgPolygon*> faces = facesOf(solid);
        csgFaceBoxes boxes;
        boxes.file(faces);
        for (const auto& [inner, outer] : boxesInBoxes(faces)) {
            const std::vector<std::uint32_t> expected = meetingEveryBound(faces, inner);
            EXPECT_EQ(boxes.within(inner.min, inner.max), expected) << path;
            const std::vector<std::uint32_t> enclosing = boxes.within(outer.min, outer.max);
            std::vector<std::uint32_t> filtered;
            boxes.within(enclosing.data(), enclosing.data() + enclosing.size(), inner.min, inner.max,
                         &filtered);
            EXPECT_EQ(filtered, expected) << path;
        }
    }
}
