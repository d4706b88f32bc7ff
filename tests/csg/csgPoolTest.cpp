// A solid's faces and vertices are made and destroyed through its pool: room
// must be reused, never shared by two live items, and destructors must run.
#include "csg/csgPool.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

TEST(csgPool, GivesTheRoomOfADestroyedItemToTheNextAndRunsDestructors) {
    struct Counted {
        explicit Counted(int* alive) : alive(alive) { ++*alive; }
        ~Counted() { --*alive; }
        int* alive;
        double payload[5] = {};
    };
    int alive = 0;
    csgPool<Counted> pool;
    std::vector<Counted*> made;
    for (int i = 0; i < 1000; ++i)
        made.push_back(pool.make(&alive));
    EXPECT_EQ(alive, 1000);
    EXPECT_EQ(std::set<Counted*>(made.begin(), made.end()).size(), made.size());
    std::set<Counted*> freed;
    for (size_t i = 0; i < made.size(); i += 3) {
        freed.insert(made[i]);
        pool.destroy(made[i]);
    }
    EXPECT_EQ(alive, 1000 - static_cast<int>(freed.size()));
    // A cut that makes as many as it destroyed takes no new room.
    for (Counted*& item : made)
        if (freed.count(item)) {
            item = pool.make(&alive);
            EXPECT_EQ(freed.count(item), 1u);
        }
    EXPECT_EQ(alive, 1000);
    for (Counted* item : made)
        pool.destroy(item);
    EXPECT_EQ(alive, 0);
}
