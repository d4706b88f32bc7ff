// A debug listing of a face group and one face, written to "debugcsg.txt" in
// the working folder, for looking at a difference that went wrong by hand.
// Nothing in the game calls it. The group must not be empty.
#pragma once

#include "csg/csgObject.h"

void dumpFaces(const csgPolygon* face, const csgFaceGroup* group);
