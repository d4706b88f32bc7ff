// A face group: the faces of one texture, in the order the solid took them;
// the solid owns the faces it points to. A face leaves its group in two
// steps: the solid destroys it and empties its slot, and dropEmptySlots closes
// the empty slots in one sweep, so a pass that takes many faces out moves the
// rest of the group once.
#pragma once

#include <cstddef>
#include <vector>

class csgPolygon;

typedef std::vector<csgPolygon*> csgFaceGroup;

// Makes room for an eighth more faces than the group holds, as a loaded
// solid's groups take: a group read to the end has no room left as often as
// not, and the first cut's new faces would move all of it.
void leaveRoomToGrow(csgFaceGroup* group);

// Closes the empty slots from slot `from` on; the caller knows there are none
// before it.
void dropEmptySlots(csgFaceGroup* group, size_t from = 0);
