// The draw arrays of a terrain solid: for each face, in the solid's order, its
// three corners' positions, texture coordinates and normals (doubles, as GL
// takes them), and the face's order key. The records lie in one stretch of
// each array, with room before and after it: when a cut closes its holes and
// adds its faces, the records on one side of it stay where they are and only
// the other side moves, whichever side is the smaller. The stretch is what the
// renderer draws and the buffers are filled from; its start may move at
// every cut, so a pointer to it is good only until the next change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class csgDrawArrays {
public:
    // Where a run of kept records moves: from slot from to slot to, counted
    // from the start of the stretch before and after the move.
    struct Run {
        size_t from, length, to;
    };
    // One face's record: 9 position, 6 texture-coordinate and 9 normal doubles.
    struct Record {
        double* positions;
        double* texCoords;
        double* normals;
        std::uint64_t* key;
    };

    // Gives back every record and all room.
    void clear();
    // A stretch of faces records, to be written whole.
    void layOut(size_t faces);
    // A stretch of faces records in which the runs (ascending, apart, their
    // order kept) hold what they held; every other record is to be written.
    void moveRuns(const std::vector<Run>& runs, size_t faces);

    size_t size() const { return count; }
    Record record(size_t slot);
    const std::uint64_t* keys() const { return keyRoom.data() + front; }
    const double* positions() const { return positionRoom.data() + 9 * front; }
    const double* texCoords() const { return texCoordRoom.data() + 6 * front; }
    const double* normals() const { return normalRoom.data() + 9 * front; }

private:
    size_t room() const { return keyRoom.size(); }
    bool fitsRoom(size_t faces) const;
    bool frontKeepingMost(const std::vector<Run>& runs, size_t faces, size_t* chosen) const;
    void moveRecords(size_t from, size_t length, size_t to);
    void moveIntoNewRoom(const std::vector<Run>& runs, size_t faces);

    std::vector<double> positionRoom, texCoordRoom, normalRoom;
    std::vector<std::uint64_t> keyRoom;
    // The stretch: count records from slot front of the room.
    size_t front = 0, count = 0;
};
