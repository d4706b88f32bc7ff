// Writes a whole file at once and makes the folders above it, so every
// builder of the generator can hand over a path under the data folder.
#pragma once

#include <string>

class FileOutput {
public:
    static bool write(const std::string& path, const std::string& bytes);
};
