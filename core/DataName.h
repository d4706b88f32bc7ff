// Names that one data file gives for another (a level's terrain pieces, the
// levels of the level list, the teams of the team list, a model's textures)
// are joined to a folder of the data tree. A name that is absolute or climbs
// with a ".." component would reach outside that folder; the readers refuse
// it and go on as they do for a file that is not there.
#pragma once

#include <string>

bool isDataName(const std::string& name);
