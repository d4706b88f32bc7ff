// The creature model's drawing, side by side in one run: the model's own
// render (each vertex and each distinct corner normal skinned once) against
// the same pose drawn by putting every corner through its joint. Two figures
// each: the whole draw up to glFinish (GL's own lighting and rasterising
// included, the same work for both), and the cost of issuing it alone, taken
// by recording the draw into a display list that never runs. Run it in the
// data folder under a display (xvfb-run); it prints the times and the ratios.
#include "core/ModuleManager.h"
#include "core/Timer.h"
#include "render/MS3DModel.h"
#include "support/GLTestContext.h"
#include "support/Ms3dPerCorner.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

const int FRAMES_PER_SAMPLE = 200;
const int SAMPLES = 15;

template <typename Draw> double millisecondsPerFrame(Draw draw, bool issueOnly) {
    const GLuint list = glGenLists(1);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < FRAMES_PER_SAMPLE; ++i) {
        if (issueOnly)
            glNewList(list, GL_COMPILE);
        draw();
        if (issueOnly)
            glEndList();
    }
    glFinish();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    glDeleteLists(list, 1);
    return spent.count() / FRAMES_PER_SAMPLE;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main() {
    GLTestContext gl(160, 120);
    if (!gl.ok()) {
        std::fprintf(stderr, "no GL context: run under xvfb-run\n");
        return 1;
    }
    new Timer;
    MS3DModel model("<MilkShape Model>");
    if (!model.load("wurm")) {
        std::fprintf(stderr, "no ./mesh/wurm.ms3d: run in the data folder\n");
        return 1;
    }
    model.update();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-4.0, 4.0, -3.0, 3.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    const auto skinnedOnce = [&] { model.render(); };
    const auto cornerByCorner = [&] {
        glPushMatrix();
        glMultMatrixf(model.worldMatrix.m);
        drawModelCornerByCorner(model);
        glPopMatrix();
    };
    std::printf("creature model: %zu vertices, %zu triangles, %zu joints\n", model.vertices.size(),
                model.triangles.size(), model.joints.size());
    for (bool issueOnly : {false, true}) {
        std::vector<double> once, perCorner;
        // Alternating samples, so both see the same machine load.
        for (int s = 0; s < SAMPLES; ++s) {
            once.push_back(millisecondsPerFrame(skinnedOnce, issueOnly));
            perCorner.push_back(millisecondsPerFrame(cornerByCorner, issueOnly));
        }
        const double onceMs = median(once);
        const double perCornerMs = median(perCorner);
        std::printf(
            "%s: every corner through its joint %.4f ms, each vertex skinned once %.4f ms, ratio %.3f\n",
            issueOnly ? "issuing the draw" : "whole draw      ", perCornerMs, onceMs, onceMs / perCornerMs);
    }
    return 0;
}
