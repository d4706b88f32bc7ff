// The crater solids the blasts cut with. The difference leaves its crater
// split and turned over, so every terrain piece a blast meets needs the solid
// as its file gives it: it is read from the file once and copied after that
// (csgObject::copyLoaded), which is the solid a load gives, for less than
// reading the file. The kept solids belong to this class and last until the
// program ends; each copy asks the texture manager of the moment for its
// textures by name, so a kept solid may outlive the textures it was read with.
#pragma once

#include <string>

class csgObject;

class CraterSolids {
public:
    // Fills crater as crater->load(path) does, and answers as it does. The
    // file is read again when its size or time of change is no longer that
    // of the read kept; one that cannot be read is tried anew every time,
    // and fails as a load does, leaving the crater empty.
    static bool load(csgObject* crater, const std::string& path);
};
