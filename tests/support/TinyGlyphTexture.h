// A small glyph texture for screenshots while no generated "font" image is at
// hand: 256 x 256 RGBA, a 16 x 16 grid of cells with a 5 x 7 pixel glyph in
// the left half of the cells of the digits and of the letters the debug
// messages use; other cells stay clear. The caller owns the GL texture.
#pragma once

#include <GL/gl.h>
#include <cstdint>
#include <vector>

// The RGBA texels, bottom row first as glTexImage2D takes them.
std::vector<uint8_t> tinyGlyphTexels();
// Uploads the texels into a new texture with nearest filtering; needs a context.
GLuint makeTinyGlyphTexture();
