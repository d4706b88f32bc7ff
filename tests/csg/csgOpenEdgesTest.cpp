// The loops the mends fan over, from the open edges round a cut: a loop is
// found once, from its first corner in the order given, and one that forks,
// leads nowhere or has more corners than a slit is left out.
#include "csg/csgOpenEdges.h"
#include "csg/csgMendEdge.h"
#include "csg/csgVertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {
struct Corners {
    std::vector<std::unique_ptr<csgVertex>> owned;
    std::vector<csgVertex*> order;
    csgVertex* make(double x, double z) {
        owned.push_back(std::make_unique<csgVertex>(x, 0.0, z));
        order.push_back(owned.back().get());
        return order.back();
    }
    // A chain of open edges through n new corners round a circle at x; closed
    // back to its first corner when asked.
    std::vector<csgVertex*> chain(csgOpenEdges* open, double x, size_t n, bool close) {
        std::vector<csgVertex*> made;
        for (size_t k = 0; k < n; ++k)
            made.push_back(make(x + std::cos(0.5 * k), std::sin(0.5 * k)));
        for (size_t k = 0; k + 1 < n; ++k)
            open->add(made[k], made[k + 1]);
        if (close)
            open->add(made.back(), made.front());
        return made;
    }
};
} // namespace

TEST(csgOpenEdges, FindsEachSoundLoopOnceFromItsFirstCorner) {
    Corners c;
    csgOpenEdges open;
    const std::vector<csgVertex*> triangle = c.chain(&open, 0.0, 3, true);
    const std::vector<csgVertex*> slit = c.chain(&open, 10.0, MAX_SLIT_CORNERS, true);
    c.chain(&open, 20.0, MAX_SLIT_CORNERS + 1, true); // too many corners
    c.chain(&open, 30.0, 5, false);                   // leads nowhere
    const std::vector<csgVertex*> forked = c.chain(&open, 40.0, 4, true);
    open.add(forked[1], c.make(45.0, 0.0));

    const std::vector<std::vector<csgVertex*>> loops = open.loops(c.order);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0], triangle);
    EXPECT_EQ(loops[1], slit);

    // Met from another corner first, a loop starts there.
    std::vector<csgVertex*> order = c.order;
    std::swap(order[0], order[1]);
    const std::vector<csgVertex*> turned{triangle[1], triangle[2], triangle[0]};
    EXPECT_EQ(open.loops(order)[0], turned);
}

TEST(csgOpenEdges, MeasuresALoop) {
    Corners c;
    // A unit square with one corner split into two points 1e-4 apart.
    const std::vector<csgVertex*> loop{c.make(0, 0), c.make(1, 0), c.make(1, 1), c.make(0, 1),
                                       c.make(0, 1e-4)};
    EXPECT_NEAR(loopArea(loop), 1.0, 1e-3);
    EXPECT_NEAR(loopLength(loop), 4.0, 1e-9);
    EXPECT_EQ(longEdgesOf(loop), 4u);
}
