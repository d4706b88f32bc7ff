#include "tools/FontAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

const char* const FontAtlas::DEFAULT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

namespace {
// 24 pixels gives a pen advance of about 14.5, inside the 16 columns a glyph
// may use, and leaves a blank row above and below every cell.
const int PIXEL_SIZE = 24;
const int BASELINE = 7; // rows above the cell's lower edge

bool hasGlyph(int code) {
    return (code >= 32 && code < 127) || code >= 160;
}

void drawGlyph(const FT_Bitmap& bitmap, int left, int top, int code, Image& out) {
    const int cell = FontAtlas::CELL;
    int cellX = (code % 16) * cell;
    // The texture is stored bottom row first, so the top cell row is the last in the file.
    int cellBottom = out.height() - (code / 16 + 1) * cell;
    for (unsigned r = 0; r < bitmap.rows; ++r)
        for (unsigned c = 0; c < bitmap.width; ++c) {
            int x = cellX + 1 + left + int(c);
            int y = cellBottom + BASELINE + top - 1 - int(r);
            if (x < cellX || x >= cellX + cell || y < cellBottom || y >= cellBottom + cell)
                continue;
            float a = bitmap.buffer[r * bitmap.pitch + c] / 255.0f;
            out.set(x, y, Color{1, 1, 1, std::max(out.at(x, y).a, a)});
        }
}
} // namespace

bool FontAtlas::render(const std::string& fontPath, Image& out) {
    FT_Library lib;
    if (FT_Init_FreeType(&lib))
        return false;
    FT_Face face;
    if (FT_New_Face(lib, fontPath.c_str(), 0, &face)) {
        FT_Done_FreeType(lib);
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, PIXEL_SIZE);
    Image atlas(16 * CELL, 16 * CELL, Color{1, 1, 1, 0});
    for (int code = 0; code < 256; ++code) {
        if (!hasGlyph(code) || FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER))
            continue;
        FT_GlyphSlot g = face->glyph;
        drawGlyph(g->bitmap, g->bitmap_left, g->bitmap_top, code, atlas);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    out = atlas;
    return true;
}
