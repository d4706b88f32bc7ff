// Screen text from the glyph texture: a 16 x 16 grid of cells, one display
// list per character code, drawn in an orthographic projection over the
// window at a position given as fractions of the window. The texture is
// borrowed from the texture manager; the display lists belong to the font.
// Build one only while a GL context is current.
#pragma once

#include <string>

class Texture;

class Font {
public:
    Font(std::string textureName, float size);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    void setColor(float r, float g, float b, float a);
    // The first character's lower left corner goes to (x, y) as fractions of
    // the window from its lower left corner. A null text draws nothing.
    void print(float x, float y, const char* text);
    // 0: as print; 1: the text ends at x; 2: the text is centred on x;
    // any other value draws nothing and touches no state.
    void printAligned(float x, float y, const char* text, int align);

    float getAdvance() const { return advance; }
    float getScale() const { return scale; }
    float getGlyphSize() const { return glyphSize; }
    unsigned int getListBase() const { return listBase; }
    const float* getColor() const { return color; }

private:
    void build(std::string textureName, float s);

    float advance;
    float scale;
    float glyphSize;
    Texture* texture = nullptr;
    unsigned int listBase = 0; // a GLuint
    float color[4];
};
