// Test helper (not part of the game): craters cut into the game's own terrain
// pieces, placed as the level files place them, at points an explosion could
// really reach: dropped from above onto the ground, or on a cliff. Reads the
// data folder the tests run in ("./level", "./csg"); the solids it makes
// belong to the run and are gone when it returns.
#pragma once

#include "core/Vector3d.h"
#include "csg/csgObject.h"
#include "game/GameLoader.h"

#include <string>
#include <vector>

// A piece as a level places it, with the level's name for the messages.
struct CsgPiecePlacement : GameLoader::PiecePlacement {
    std::string level;
};

// Every piece placement of every level listed in "./level/levels.lev", in
// file order, read by the game's own readers; an unreadable level contributes
// nothing.
std::vector<CsgPiecePlacement> csgLevelPlacements();
// The highest point of the piece's surface straight below (x, z), as a shell
// dropped from the sky finds it; false when (x, z) is off the piece.
bool csgDropOnto(const csgObject& piece, double x, double z, Vector3d* hit);
// A point an explosion could reach on the piece, drawn from the game's random
// sequence: on the ground below a random point of its box, a little above or
// below it, or now and then just off a steep face. False when none is found.
bool csgBlastPoint(const csgObject& piece, Vector3d* point);

struct CsgRealSoakResult {
    int cut = 0;                       // craters cut
    int failures = 0;                  // craters after which a check failed
    std::vector<std::string> messages; // one line per failed crater
    std::string mesh;                  // the final solid, byte-exact
};

// Seeds the game's random sequence with seed and cuts craters one after the
// other, checking after each that the solid is closed, that its volume did
// not grow and that every corner is in its vertex list. Stops early after
// maxFailures failed craters, or when a crater took all that was left of the
// piece. The same seed gives the same mesh, whichever
// reach the mends after each cut have.
CsgRealSoakResult csgRealSoak(const CsgPiecePlacement& placement, unsigned seed, int craters,
                              int maxFailures = 3,
                              csgObject::StitchReach reach = csgObject::StitchReach::NEAR_CUT);
// Replays the run of seed up to crater number crater: piece is left as it was
// before that crater, pending holds the crater in place, not yet cut. False
// when an earlier crater already failed or the run ended before.
bool csgRealSoakReplay(const CsgPiecePlacement& placement, unsigned seed, int crater, csgObject* piece,
                       csgObject* pending);
