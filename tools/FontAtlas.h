// Renders the glyph atlas "font" with FreeType: 16 x 16 cells of 32 pixels for
// the character codes 0 to 255 (Latin-1), white with the glyph's coverage as
// alpha. Code i sits in column i mod 16 and row i div 16 counted from the top
// of the picture; each glyph stays in the left half of its cell, because the
// text pen moves on by half a cell.
#pragma once

#include "tools/Image.h"

#include <string>

class FontAtlas {
public:
    static const int CELL = 32;
    static const char* const DEFAULT_FONT;

    // False (and the image untouched) when the font file cannot be read.
    static bool render(const std::string& fontPath, Image& out);
};
