/*
 * Compiles one display list per character code and prints a string by calling the lists in a row.
 * Each list draws its quad and then moves the modelview matrix on by one character, so the layout
 * needs no loop in print(). The lists work in window pixels, which print() sets up with its own
 * projection and removes again afterwards.
 */
#include "render/Font.h"

#include "core/ModuleManager.h"
#include "platform/Win32Api.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "render/TextureManager.h"

#include <GL/gl.h>
#include <algorithm>
#include <cstring>

namespace {
const int GLYPH_COUNT = 256;
const float CELL = 1.0f / 16.0f;

GLsizei textLength(const char* text) {
    return text ? static_cast<GLsizei>(std::strlen(text)) : 0;
}
} // namespace

// The smaller ratio wins, so text fits both ways: a 1280 x 768 window gives min(1.25, 1) = 1. The
// advance is a fraction of the window's width; size 1 at 1024 x 768 gives 8 / 1024, about 0.0078.
Font::Font(std::string textureName, float size) {
    Renderer* renderer = g_moduleManager->getRenderer();
    float w = renderer->getWidth();
    float h = renderer->getHeight();
    scale = std::min(w / 1024.0f, h / 768.0f);
    glyphSize = scale * size;
    advance = 8.0f * glyphSize / w;
    build(std::move(textureName), glyphSize);
    setColor(1.0f, 1.0f, 1.0f, 1.0f);
}

Font::~Font() {
    // The display's fonts outlive the window; their lists went with the context.
    if (wglGetCurrentContext())
        glDeleteLists(listBase, GLYPH_COUNT);
}

void Font::build(std::string textureName, float s) {
    texture = g_moduleManager->getTextureManager()->getTexture(std::move(textureName));
    listBase = glGenLists(GLYPH_COUNT);
    // Code 65 lies in column 1, row 4: cx is 0.0625, top 0.75 and bottom 0.6875.
    for (int i = 0; i < GLYPH_COUNT; ++i) {
        float cx = static_cast<float>(i % 16) / 16.0f;
        float cy = static_cast<float>(i / 16) / 16.0f;
        // Rows are counted from the top of the image, t from its bottom.
        float bottom = 1.0f - cy - CELL;
        float top = 1.0f - cy;
        glNewList(listBase + i, GL_COMPILE);
        glBegin(GL_QUADS);
        glTexCoord2f(cx, bottom);
        glVertex2f(0.0f, 0.0f);
        glTexCoord2f(cx + CELL, bottom);
        glVertex2f(16.0f * s, 0.0f);
        glTexCoord2f(cx + CELL, top);
        glVertex2f(16.0f * s, 16.0f * s);
        glTexCoord2f(cx, top);
        glVertex2f(0.0f, 16.0f * s);
        glEnd();
        // Half a cell per character: the glyphs sit in the left half of their cells.
        glTranslated(8.0 * s, 0.0, 0.0);
        glEndList();
    }
}

void Font::setColor(float r, float g, float b, float a) {
    color[0] = r;
    color[1] = g;
    color[2] = b;
    color[3] = a;
}

void Font::print(float x, float y, const char* text) {
    if (texture)
        texture->bind();
    Renderer* renderer = g_moduleManager->getRenderer();
    float w = renderer->getWidth();
    float h = renderer->getHeight();

    glColor4fv(color);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(w * x, h * y, 0.01f);

    GLsizei n = textLength(text);
    if (n > 0) {
        // Each byte is added to the base to pick its list; read as unsigned, codes above 127 stay
        // within the 256 lists.
        glListBase(listBase);
        glCallLists(n, GL_UNSIGNED_BYTE, text);
    }

    // The modelview is popped last so that it stays the current matrix, which the renderer's
    // beginFrame() resets without choosing a mode.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    // Whatever they were before: the scene always draws lit and depth-tested.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
}

void Font::printAligned(float x, float y, const char* text, int align) {
    float n = static_cast<float>(textLength(text));
    switch (align) {
    case 0:
        print(x, y, text);
        break;
    case 1:
        print(x - n * advance, y, text);
        break;
    case 2:
        print(x - n * advance * 0.5f, y, text);
        break;
    default:
        break;
    }
}
