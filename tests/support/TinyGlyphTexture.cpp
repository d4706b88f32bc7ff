/*
 * Draws a small set of glyphs into an RGBA image in memory and uploads it as a GL texture. Each
 * glyph is a string of 35 marks, which paint() places in the cell numbered by its character code,
 * sixteen cells to a row.
 */
#include "support/TinyGlyphTexture.h"

#include <cstddef>
#include <map>

namespace {
const int SIZE = 256;
const int CELL = 16;

// Seven rows of five columns each, top row first; '#' is ink.
const std::map<char, const char*>& glyphs() {
    static const std::map<char, const char*> table = {
        {'0', ".###.#...##..###.#.###..##...#.###."}, {'1', "..#...##....#....#....#....#...###."},
        {'2', ".###.#...#....#...#...#...#...#####"}, {'3', "#####...#...#.....#.....##...#.###."},
        {'4', "...#...##..#.#.#..#.#####...#....#."}, {'5', "######....####.....#....##...#.###."},
        {'6', "..##..#...#....####.#...##...#.###."}, {'7', "#####....#...#...#...#....#....#..."},
        {'8', ".###.#...##...#.###.#...##...#.###."}, {'9', ".###.#...##...#.####....#...#..##.."},
        {'A', ".###.#...##...#######...##...##...#"}, {'C', ".###.#...##....#....#....#...#.###."},
        {'F', "######....#....####.#....#....#...."}, {'P', "####.#...##...#####.#....#....#...."},
        {'S', ".#####....#.....###.....#....#####."}, {'a', "...........###.....#.#####...#.####"},
        {'c', "...........###.#....#....#...#.###."}, {'d', "....#....#.##.##..###...##...#.####"},
        {'e', "...........###.#...#######.....###."}, {'i', "..#........##....#....#....#...###."},
        {'n', "..........#.##.##..##...##...##...#"}, {'o', "...........###.#...##...##...#.###."},
        {'r', "..........#.##.##..##....#....#...."}, {'t', ".#....#...###...#....#....#..#..##."},
        {'u', "..........#...##...##...##..##.##.#"}, {'v', "..........#...##...##...#.#.#...#.."},
        {'w', "..........#...##...##.#.##.#.#.#.#."}, {'!', "..#....#....#....#....#.........#.."},
    };
    return table;
}

void paint(std::vector<uint8_t>& texels, int code, const char* rows) {
    int cellLeft = (code % 16) * CELL;
    // This is the cell's upper edge. 'A' is 65, so column 1 and row 4 give left 16 and top 192;
    // its glyph covers x 17 to 21 and y 188 down to 182.
    int cellTop = SIZE - (code / 16) * CELL; // texel rows count from the bottom
    for (int i = 0; rows[i] && i < 35; ++i) {
        if (rows[i] != '#')
            continue;
        int x = cellLeft + 1 + i % 5;
        int y = cellTop - 4 - i / 5;
        uint8_t* texel = &texels[static_cast<size_t>((y * SIZE + x) * 4)];
        texel[0] = texel[1] = texel[2] = texel[3] = 255;
    }
}
} // namespace

std::vector<uint8_t> tinyGlyphTexels() {
    std::vector<uint8_t> texels(static_cast<size_t>(SIZE * SIZE * 4), 0);
    // The cast keeps the code within 0 to 255, so the cell stays inside the image.
    for (const auto& glyph : glyphs())
        paint(texels, static_cast<unsigned char>(glyph.first), glyph.second);
    return texels;
}

GLuint makeTinyGlyphTexture() {
    std::vector<uint8_t> texels = tinyGlyphTexels();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The default minifying filter expects mipmaps. Only level 0 is uploaded, so without this line
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, SIZE, SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // The texture is still bound on return. GL has copied the texels, so the vector may go.
    return name;
}
