// Composes and renders the background music: a short jig in D minor for a
// bowed lead, a plucked bass and a soft drum. Notes are mixed into a ring the
// length of the tune, so the tails of the last notes ring into the start and
// the loop has no seam.
#pragma once

#include <vector>

class TuneComposer {
public:
    static std::vector<float> pirateJig();
};
