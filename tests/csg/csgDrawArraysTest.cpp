// The draw arrays' records after runs of them move, against the same records
// laid out afresh.
#include "csg/csgDrawArrays.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {
// A record that tells which face it holds in every one of its doubles.
void writeFace(csgDrawArrays* arrays, size_t slot, std::uint64_t face) {
    const csgDrawArrays::Record r = arrays->record(slot);
    for (int k = 0; k < 9; ++k) {
        r.positions[k] = static_cast<double>(face) + 0.01 * k;
        r.normals[k] = -static_cast<double>(face) - 0.01 * k;
    }
    for (int k = 0; k < 6; ++k)
        r.texCoords[k] = 0.5 * static_cast<double>(face) + k;
    *r.key = face;
}

void expectHolds(const csgDrawArrays& arrays, const std::vector<std::uint64_t>& faces) {
    ASSERT_EQ(arrays.size(), faces.size());
    for (size_t slot = 0; slot < faces.size(); ++slot) {
        const double face = static_cast<double>(faces[slot]);
        ASSERT_EQ(arrays.keys()[slot], faces[slot]) << "slot " << slot;
        ASSERT_EQ(arrays.positions()[9 * slot + 8], face + 0.08) << "slot " << slot;
        ASSERT_EQ(arrays.normals()[9 * slot], -face) << "slot " << slot;
        ASSERT_EQ(arrays.texCoords()[6 * slot + 5], 0.5 * face + 5) << "slot " << slot;
    }
}

// The arrays laid out with faces 0 .. n-1.
std::vector<std::uint64_t> layOutFaces(csgDrawArrays* arrays, size_t n) {
    std::vector<std::uint64_t> faces(n);
    arrays->layOut(n);
    for (size_t slot = 0; slot < n; ++slot)
        writeFace(arrays, slot, faces[slot] = slot);
    return faces;
}

// Moves the arrays from holding before to holding after, where after keeps
// some of before's faces in their order and puts new ones among them, as a
// cut does: the kept faces move in runs, the new ones are written.
void change(csgDrawArrays* arrays, const std::vector<std::uint64_t>& before,
            const std::vector<std::uint64_t>& after) {
    std::unordered_map<std::uint64_t, size_t> slotBefore;
    for (size_t slot = 0; slot < before.size(); ++slot)
        slotBefore[before[slot]] = slot;
    std::vector<csgDrawArrays::Run> runs;
    for (size_t to = 0; to < after.size(); ++to) {
        const auto found = slotBefore.find(after[to]);
        if (found == slotBefore.end())
            continue;
        const size_t from = found->second;
        if (!runs.empty() && runs.back().from + runs.back().length == from &&
            runs.back().to + runs.back().length == to)
            ++runs.back().length;
        else
            runs.push_back({from, 1, to});
    }
    arrays->moveRuns(runs, after.size());
    for (size_t to = 0; to < after.size(); ++to)
        if (slotBefore.count(after[to]) == 0)
            writeFace(arrays, to, after[to]);
}
} // namespace

// Cuts that take faces out and add new ones, many at a time or few, until
// the arrays outgrow their room or hold far less than it: the records are
// always those of a fresh layout.
TEST(csgDrawArrays, RecordsAfterManyChangesAreThoseOfAFreshLayout) {
    std::mt19937 random(7);
    csgDrawArrays arrays;
    std::vector<std::uint64_t> faces = layOutFaces(&arrays, 400);
    std::uint64_t nextFace = faces.size();
    for (int cut = 0; cut < 300; ++cut) {
        SCOPED_TRACE(cut);
        // Early cuts grow the faces, later ones shrink them to nothing.
        const double keep = cut < 150 ? 0.97 : 0.8;
        const double add = cut < 150 ? 0.06 : 0.01;
        std::vector<std::uint64_t> after;
        std::bernoulli_distribution kept(keep), added(add);
        for (std::uint64_t face : faces) {
            while (added(random))
                after.push_back(nextFace++);
            if (kept(random))
                after.push_back(face);
        }
        change(&arrays, faces, after);
        faces = after;
        expectHolds(arrays, faces);
    }
    EXPECT_TRUE(faces.size() < 10u);
}

// Of the two sides of a cut, the one with more records stays where it is.
TEST(csgDrawArrays, TheLargerSideOfACutStaysInPlace) {
    for (bool nearStart : {true, false}) {
        SCOPED_TRACE(nearStart);
        csgDrawArrays arrays;
        const std::vector<std::uint64_t> before = layOutFaces(&arrays, 1000);
        const size_t hole = nearStart ? 10 : 990;
        std::vector<std::uint64_t> after;
        for (std::uint64_t face : before) {
            if (face == hole)
                after.insert(after.end(), {5000, 5001, 5002});
            else
                after.push_back(face);
        }
        const double* first = arrays.positions();
        const double* last = arrays.positions() + 9 * 999;
        change(&arrays, before, after);
        expectHolds(arrays, after);
        if (nearStart)
            EXPECT_EQ(arrays.positions() + 9 * 1001, last);
        else
            EXPECT_EQ(arrays.positions(), first);
    }
}
