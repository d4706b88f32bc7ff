// Test helper (not part of the game): craters cut into the game's own terrain
// pieces, placed as the level files place them, at points an explosion could
// really reach: dropped from above onto the ground, or on a cliff. Reads the
// data folder the tests run in ("./level", "./csg"); the solids it makes
// belong to the run and are gone when it returns.
#pragma once

#include <string>
#include <vector>

class csgObject;

struct CsgPiecePlacement {
    std::string level;
    std::string solid;
    double scale[3];
    double rotation[3];
    double translation[3];
};

// Every piece placement of every level listed in "./level/levels.lev", in
// file order; an unreadable level contributes nothing.
std::vector<CsgPiecePlacement> csgLevelPlacements();
// Loads "./csg/" + solid and places it in the level loader's order.
bool csgPlacePiece(csgObject* piece, const CsgPiecePlacement& placement);

struct CsgRealSoakResult {
    int cut = 0;                       // craters cut
    int failures = 0;                  // craters after which a check failed
    std::vector<std::string> messages; // one line per failed crater
    std::string mesh;                  // the final solid, byte-exact
};

// Seeds the game's random sequence with seed and cuts craters one after the
// other, checking after each that the solid is closed, that its volume did
// not grow and that every corner is in its vertex list. Stops early after
// maxFailures failed craters. The same seed gives the same mesh.
CsgRealSoakResult csgRealSoak(const CsgPiecePlacement& placement, unsigned seed, int craters,
                              int maxFailures = 3);
// Replays the run of seed up to crater number crater: piece is left as it was
// before that crater, pending holds the crater in place, not yet cut. False
// when an earlier crater already failed or the run ended before.
bool csgRealSoakReplay(const CsgPiecePlacement& placement, unsigned seed, int crater, csgObject* piece,
                       csgObject* pending);
