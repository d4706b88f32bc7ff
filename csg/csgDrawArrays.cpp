#include "csg/csgDrawArrays.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
const size_t POSITION_WIDTH = 9, TEXCOORD_WIDTH = 6, NORMAL_WIDTH = 9;

template <typename T>
void moveWithin(std::vector<T>* v, size_t width, size_t from, size_t length, size_t to) {
    T* data = v->data();
    std::memmove(data + width * to, data + width * from, sizeof(T) * width * length);
}

template <typename T>
void copyBetween(const std::vector<T>& from, std::vector<T>* to, size_t width, size_t at, size_t length,
                 size_t into) {
    std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(width * at), width * length,
                to->begin() + static_cast<std::ptrdiff_t>(width * into));
}
} // namespace

void csgDrawArrays::clear() {
    *this = csgDrawArrays();
}

// Room for an eighth more records than the stretch, half of it before and
// half after: a cut's new faces mostly fit in place, the room is made anew
// only every few dozen cuts, and what it holds follows the faces drawn rather
// than the most ever drawn. Laid out from empty, it takes the same room, so
// that the first cut after loading fits in place as the later ones do.
bool csgDrawArrays::fitsRoom(size_t faces) const {
    return faces <= room() && room() <= faces + faces / 4;
}

void csgDrawArrays::layOut(size_t faces) {
    if (!fitsRoom(faces)) {
        const size_t records = faces + faces / 8;
        csgDrawArrays fresh;
        fresh.positionRoom.resize(POSITION_WIDTH * records);
        fresh.texCoordRoom.resize(TEXCOORD_WIDTH * records);
        fresh.normalRoom.resize(NORMAL_WIDTH * records);
        fresh.keyRoom.resize(records);
        *this = std::move(fresh);
    }
    front = (room() - faces) / 2;
    count = faces;
}

csgDrawArrays::Record csgDrawArrays::record(size_t slot) {
    const size_t s = front + slot;
    return {&positionRoom[POSITION_WIDTH * s], &texCoordRoom[TEXCOORD_WIDTH * s],
            &normalRoom[NORMAL_WIDTH * s], &keyRoom[s]};
}

// The start of the new stretch that leaves the most records where they are:
// each run stays put under one start, and the runs that share it add up.
// False when the stretch does not fit the room.
bool csgDrawArrays::frontKeepingMost(const std::vector<Run>& runs, size_t faces, size_t* chosen) const {
    if (!fitsRoom(faces))
        return false;
    std::vector<std::pair<size_t, size_t>> stays; // (start, records kept in place)
    for (const Run& run : runs)
        if (front + run.from >= run.to && front + run.from - run.to + faces <= room())
            stays.push_back({front + run.from - run.to, run.length});
    std::sort(stays.begin(), stays.end());
    // With nothing to keep in place, the stretch goes to the middle of the
    // room, leaving the next cuts room on either side.
    *chosen = (room() - faces) / 2;
    size_t mostKept = 0;
    for (size_t k = 0; k < stays.size();) {
        size_t kept = 0, next = k;
        for (; next < stays.size() && stays[next].first == stays[k].first; ++next)
            kept += stays[next].second;
        if (kept > mostKept) {
            mostKept = kept;
            *chosen = stays[k].first;
        }
        k = next;
    }
    return true;
}

void csgDrawArrays::moveRecords(size_t from, size_t length, size_t to) {
    if (from == to || length == 0)
        return;
    moveWithin(&positionRoom, POSITION_WIDTH, from, length, to);
    moveWithin(&texCoordRoom, TEXCOORD_WIDTH, from, length, to);
    moveWithin(&normalRoom, NORMAL_WIDTH, from, length, to);
    moveWithin(&keyRoom, 1, from, length, to);
}

// Runs keep their order, so those that move left go in one pass from the
// first and those that move right in one pass from the last: none overwrites
// another before it has moved.
void csgDrawArrays::moveRuns(const std::vector<Run>& runs, size_t faces) {
    size_t start = 0;
    if (!frontKeepingMost(runs, faces, &start)) {
        moveIntoNewRoom(runs, faces);
        return;
    }
    for (const Run& run : runs)
        if (start + run.to <= front + run.from)
            moveRecords(front + run.from, run.length, start + run.to);
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        if (start + run->to > front + run->from)
            moveRecords(front + run->from, run->length, start + run->to);
    front = start;
    count = faces;
}

void csgDrawArrays::moveIntoNewRoom(const std::vector<Run>& runs, size_t faces) {
    csgDrawArrays moved;
    moved.layOut(faces);
    for (const Run& run : runs) {
        const size_t from = front + run.from, to = moved.front + run.to;
        copyBetween(positionRoom, &moved.positionRoom, POSITION_WIDTH, from, run.length, to);
        copyBetween(texCoordRoom, &moved.texCoordRoom, TEXCOORD_WIDTH, from, run.length, to);
        copyBetween(normalRoom, &moved.normalRoom, NORMAL_WIDTH, from, run.length, to);
        copyBetween(keyRoom, &moved.keyRoom, 1, from, run.length, to);
    }
    *this = std::move(moved);
}
