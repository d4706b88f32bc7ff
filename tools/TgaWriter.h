// Writes an Image as an uncompressed true-colour TGA (type 2, 24 or 32 bits),
// the only kind the game's texture loader accepts: rows in the image's order,
// blue-green-red(-alpha) bytes, origin fields zero.
#pragma once

#include "tools/Image.h"

#include <string>

class TgaWriter {
public:
    static std::string encode(const Image& image, bool withAlpha);
    static bool save(const std::string& path, const Image& image, bool withAlpha);
};
