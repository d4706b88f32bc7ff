// A vertex's lists must behave as the vectors they replace: order kept,
// items taken out closing the gap, room moving to the heap and back.
#include "csg/csgSmallList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<int> contents(const csgSmallList<int, 4>& list) {
    return std::vector<int>(list.begin(), list.end());
}
} // namespace

TEST(csgSmallList, KeepsOrderAcrossGrowingEraseAndShrinking) {
    csgSmallList<int, 4> list;
    std::vector<int> model;
    for (int i = 0; i < 11; ++i) {
        list.push_back(i);
        model.push_back(i);
    }
    EXPECT_GE(list.capacity(), 11u);
    // Out of the middle, the front and the back, as vertices leave faces.
    for (size_t at : {5u, 0u, 8u, 3u}) {
        list.eraseAt(at);
        model.erase(model.begin() + static_cast<long>(at));
        ASSERT_EQ(contents(list), model);
    }
    list.shrinkToFit();
    EXPECT_EQ(list.capacity(), model.size());
    EXPECT_EQ(contents(list), model);
    while (list.size() > 2)
        list.pop_back();
    list.shrinkToFit();
    EXPECT_EQ(list.capacity(), 4u) << "a list that fits inside again gives its heap room back";
    EXPECT_EQ(contents(list), (std::vector<int>{1, 2}));
    const csgSmallList<int, 4> filled(9, 7);
    EXPECT_EQ(contents(filled), std::vector<int>(9, 7));
}
