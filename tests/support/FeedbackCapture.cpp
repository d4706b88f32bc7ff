/*
 * Records what is drawn through OpenGL's feedback mode and turns it back into quads that can be
 * measured or read as text. Constructing a FeedbackCapture enters the mode; finish returns to
 * normal rendering, parses the recorded tokens and joins neighbouring triangles. quadsAt then
 * picks one row of the result, and glyphText derives a character from each quad's texture
 * coordinates.
 */
#include "support/FeedbackCapture.h"

#include <algorithm>
#include <cmath>

namespace {
const int VERTEX_FLOATS = 11; // x y z, r g b a, s t r q

// v must not be empty, since the search starts from its first element.
float extreme(const std::vector<FeedbackVertex>& v, float FeedbackVertex::*field, bool wantMax) {
    float best = v.front().*field;
    for (const FeedbackVertex& p : v)
        best = wantMax ? std::max(best, p.*field) : std::min(best, p.*field);
    return best;
}

// Compares exactly and leaves out depth and colour, so corners match only if position and texture
// coordinates are identical.
bool sameVertex(const FeedbackVertex& a, const FeedbackVertex& b) {
    return a.x == b.x && a.y == b.y && a.s == b.s && a.t == b.t;
}

// Appends the corners of b that a lacks: A B C and A C D give A B C D.
FeedbackQuad join(const FeedbackQuad& a, const FeedbackQuad& b) {
    FeedbackQuad quad = a;
    for (const FeedbackVertex& v : b.corners)
        if (std::none_of(quad.corners.begin(), quad.corners.end(),
                         [&](const FeedbackVertex& c) { return sameVertex(c, v); }))
            quad.corners.push_back(v);
    return quad;
}
// Halves of one quad share their diagonal; a lone triangle of a scene drawn
// before the quads must not shift the pairing of everything after it.
bool shareAnEdge(const FeedbackQuad& a, const FeedbackQuad& b) {
    int shared = 0;
    for (const FeedbackVertex& p : a.corners)
        for (const FeedbackVertex& q : b.corners)
            shared += sameVertex(p, q) ? 1 : 0;
    return shared >= 2;
}

} // namespace

float FeedbackQuad::minX() const {
    return extreme(corners, &FeedbackVertex::x, false);
}
float FeedbackQuad::maxX() const {
    return extreme(corners, &FeedbackVertex::x, true);
}
float FeedbackQuad::minY() const {
    return extreme(corners, &FeedbackVertex::y, false);
}
float FeedbackQuad::maxY() const {
    return extreme(corners, &FeedbackVertex::y, true);
}
float FeedbackQuad::minS() const {
    return extreme(corners, &FeedbackVertex::s, false);
}
float FeedbackQuad::maxS() const {
    return extreme(corners, &FeedbackVertex::s, true);
}
float FeedbackQuad::minT() const {
    return extreme(corners, &FeedbackVertex::t, false);
}
float FeedbackQuad::maxT() const {
    return extreme(corners, &FeedbackVertex::t, true);
}

int FeedbackQuad::glyphCode() const {
    int column = static_cast<int>(std::lround(minS() * 16.0f));
    int row = 15 - static_cast<int>(std::lround(minT() * 16.0f));
    return row * 16 + column;
}

FeedbackCapture::FeedbackCapture(GLsizei floats) : buffer(static_cast<size_t>(floats)) {
    // OpenGL keeps this pointer and needs it before feedback mode is entered, so buffer must not
    // be resized while capturing.
    glFeedbackBuffer(floats, GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
}

FeedbackCapture::~FeedbackCapture() {
    finish();
}

std::vector<FeedbackQuad> FeedbackCapture::finish() {
    std::vector<FeedbackQuad> polygons;
    // A repeated call, such as the destructor's after an explicit finish, returns nothing and
    // leaves the render mode alone.
    if (!open)
        return polygons;
    open = false;
    // The number of floats written, or negative if the buffer overflowed; the loop below then
    // never runs and the result is empty.
    GLint used = glRenderMode(GL_RENDER);
    GLint i = 0;
    auto readVertex = [&]() {
        const GLfloat* f = &buffer[static_cast<size_t>(i)];
        i += VERTEX_FLOATS;
        return FeedbackVertex{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]};
    };
    while (i < used) {
        GLint token = static_cast<GLint>(buffer[static_cast<size_t>(i++)]);
        if (token == GL_POLYGON_TOKEN) {
            GLint count = static_cast<GLint>(buffer[static_cast<size_t>(i++)]);
            FeedbackQuad polygon;
            for (GLint k = 0; k < count; ++k)
                polygon.corners.push_back(readVertex());
            polygons.push_back(polygon);
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            // Skips the single value that follows this token.
            ++i;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            i += 2 * VERTEX_FLOATS;
        } else {
            i += VERTEX_FLOATS; // points, bitmaps and pixel rectangles: one vertex
        }
    }
    // Triangles come in the pairs the quads were split into.
    std::vector<FeedbackQuad> quads;
    for (size_t k = 0; k < polygons.size(); ++k) {
        if (polygons[k].corners.size() == 3 && k + 1 < polygons.size() &&
            polygons[k + 1].corners.size() == 3 && shareAnEdge(polygons[k], polygons[k + 1])) {
            quads.push_back(join(polygons[k], polygons[k + 1]));
            ++k;
        } else {
            quads.push_back(polygons[k]);
        }
    }
    return quads;
}

std::vector<FeedbackQuad> quadsAt(const std::vector<FeedbackQuad>& quads, float minY) {
    std::vector<FeedbackQuad> row;
    for (const FeedbackQuad& q : quads)
        if (std::abs(q.minY() - minY) < 0.01f)
            row.push_back(q);
    std::stable_sort(row.begin(), row.end(),
                     [](const FeedbackQuad& a, const FeedbackQuad& b) { return a.minX() < b.minX(); });
    return row;
}

// Characters come out in the order of quads, so pass a row already sorted left to right, as
// quadsAt returns it.
std::string glyphText(const std::vector<FeedbackQuad>& quads) {
    std::string text;
    for (const FeedbackQuad& q : quads)
        text += static_cast<char>(q.glyphCode());
    return text;
}
