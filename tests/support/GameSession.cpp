/*
 * Drives the game loop one frame at a time and reads on-screen text back from GL. Key events are
 * only queued, so they need a following frame to take effect. frameText() runs its frame in
 * feedback mode, where GL returns transformed primitives instead of drawing them, and glyphRow()
 * and glyphOf() turn those into characters.
 */
#include "support/GameSession.h"

#include "core/ModuleManager.h"
#include "platform/PlatformControl.h"
#include "render/Renderer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

GameSession::GameSession(const GameDataSet& data) : folder(data) {}

// The loop is shut down only after a successful start. The members are then destroyed in reverse
// order, so the scratch folder outlives both the loop and the recorder.
GameSession::~GameSession() {
    if (started)
        game.shutDown();
}

bool GameSession::start() {
    started = game.startUp(GetModuleHandleA(nullptr));
    return started;
}

bool GameSession::frame() {
    GameFolder::now += 10;
    return game.runFrame() == GameLoop::FrameResult::Continue;
}

bool GameSession::frames(int count) {
    for (int i = 0; i < count; ++i)
        if (!frame())
            return false;
    return true;
}

namespace {

// Each triangle of a split glyph quad holds two opposite corners of it, so one
// triangle alone gives the glyph's place and its cell of the 16 x 16 grid.
struct Glyph {
    float minX, minY, minS, minT;
    float red, green, blue;
};

// Within a vertex, floats 0 to 2 are the position, 3 to 6 the colour and 7 to 10 the texture
// coordinates. The colour comes from the first vertex alone.
Glyph glyphOf(const GLfloat* vertex, int corners) {
    const int stride = 3 + 4 + 4; // position, colour, texture coordinates
    Glyph g{1e9f, 1e9f, 1e9f, 1e9f, vertex[3], vertex[4], vertex[5]};
    for (int i = 0; i < corners; ++i, vertex += stride) {
        g.minX = std::min(g.minX, vertex[0]);
        g.minY = std::min(g.minY, vertex[1]);
        g.minS = std::min(g.minS, vertex[7]);
        g.minT = std::min(g.minT, vertex[8]);
    }
    return g;
}

bool sameColour(const Glyph& g, const float rgb[3]) {
    return std::abs(g.red - rgb[0]) < 0.01f && std::abs(g.green - rgb[1]) < 0.01f &&
           std::abs(g.blue - rgb[2]) < 0.01f;
}

std::string glyphRow(const std::vector<GLfloat>& buffer, int used, float rowY, const float rgb[3]) {
    std::map<long, char> row; // by x, so the two halves of a glyph count once
    for (int i = 0; i < used;) {
        GLfloat token = buffer[i++];
        if (token != GL_POLYGON_TOKEN) {
            i += token == GL_PASS_THROUGH_TOKEN ? 1 : 0;
            continue;
        }
        int corners = static_cast<int>(buffer[i++]);
        Glyph g = glyphOf(&buffer[i], corners);
        i += corners * 11;
        if (std::abs(g.minY - rowY) < 0.01f && sameColour(g, rgb)) {
            int column = static_cast<int>(std::lround(g.minS * 16.0f));
            int line = 15 - static_cast<int>(std::lround(g.minT * 16.0f));
            // The key is x in hundredths of a pixel, and the map's ordering puts the characters
            // left to right.
            row[std::lround(g.minX * 100.0f)] = static_cast<char>(line * 16 + column);
        }
    }
    std::string text;
    for (const auto& entry : row)
        text += entry.second;
    return text;
}

} // namespace

std::string GameSession::frameText(float heightFraction, const float rgb[3]) {
    float height = static_cast<float>(g_moduleManager->getRenderer()->getHeight());
    std::vector<GLfloat> buffer(1 << 20);
    // GL needs the buffer before feedback mode is entered. A triangle takes 2 + 3 * 11 = 35
    // floats, so this one holds about 29,900 of them; on overflow glRenderMode returns a negative
    // count.
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    frame();
    int used = glRenderMode(GL_RENDER);
    return used < 0 ? "<feedback overflow>" : glyphRow(buffer, used, heightFraction * height, rgb);
}

void GameSession::key(const char* name, bool down) {
    platformPushKey(name, down);
}

void GameSession::tap(const char* name) {
    key(name, true);
    frame();
    key(name, false);
    frame(); // the release is what acts
}
