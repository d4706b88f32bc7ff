// Captures what GL would rasterise, through feedback mode, as screen-space
// quads with colour and texture coordinates. The software renderer splits a
// quad into two triangles; they are joined back here. Needs a current context
// whose viewport covers the window.
#pragma once

#include <GL/gl.h>
#include <string>
#include <vector>

struct FeedbackVertex {
    float x, y, z;
    float r, g, b, a;
    float s, t;
};

struct FeedbackQuad {
    std::vector<FeedbackVertex> corners;

    float minX() const;
    float maxX() const;
    float minY() const;
    float maxY() const;
    float minS() const;
    float maxS() const;
    float minT() const;
    float maxT() const;
    float centreX() const { return (minX() + maxX()) * 0.5f; }
    float centreY() const { return (minY() + maxY()) * 0.5f; }
    const FeedbackVertex& first() const { return corners.front(); }
    // The character code whose cell of the 16 x 16 glyph grid the quad shows.
    int glyphCode() const;
};

class FeedbackCapture {
public:
    explicit FeedbackCapture(GLsizei floats = 1 << 18);
    ~FeedbackCapture();
    FeedbackCapture(const FeedbackCapture&) = delete;
    FeedbackCapture& operator=(const FeedbackCapture&) = delete;
    // Leaves feedback mode and returns the primitives seen since construction.
    std::vector<FeedbackQuad> finish();

private:
    std::vector<GLfloat> buffer;
    bool open = true;
};

// The quads whose lower edge lies at the given window height, left to right.
std::vector<FeedbackQuad> quadsAt(const std::vector<FeedbackQuad>& quads, float minY);
// The characters the quads show, in their order.
std::string glyphText(const std::vector<FeedbackQuad>& quads);
