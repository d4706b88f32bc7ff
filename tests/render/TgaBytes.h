// The bytes of an uncompressed true-colour TGA file as the game's tools write
// it (18-byte header, then the pixels as given), for the loader's tests.
#pragma once

#include <string>
#include <vector>

inline std::string tgaFile(int width, int height, int bpp, const std::vector<unsigned char>& pixels) {
    std::string file(18, '\0');
    file[2] = 2;
    file[12] = char(width & 0xff);
    file[13] = char(width >> 8);
    file[14] = char(height & 0xff);
    file[15] = char(height >> 8);
    file[16] = char(bpp);
    file.append(pixels.begin(), pixels.end());
    return file;
}
