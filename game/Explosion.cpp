/*
 * Draws a timed sprite animation whose only running state is its start tick: update measures the
 * age from it to end the node, currentFrame to choose the cell. The quad's vertices must lie
 * between beginBillboards and endBillboards, since the first opens glBegin and the second closes
 * it and restores the GL state.
 */
#include "game/Explosion.h"

#include "core/DebugLog.h"
#include "core/ModuleManager.h"
#include "core/SoundControl.h"
#include "core/Timer.h"
#include "render/Camera.h"
#include "render/Texture.h"
#include "render/TextureManager.h"

#include <GL/gl.h>

namespace {

const float CELL = 0.2f;

// The unsigned difference read as signed survives a wrap of the tick counter, and comes out
// negative when tick is later than the frame tick.
int32_t ticksSince(uint32_t tick) {
    return static_cast<int32_t>(g_moduleManager->getTimer()->getLastTicks() - tick);
}

} // namespace

void billboardCorners(Vector3 corners[4]) {
    Vector3 right(1.0f, 0.0f, 0.0f);
    Vector3 up(0.0f, 1.0f, 0.0f);
    if (Camera* camera = g_moduleManager->getCamera()) {
        // The rows of the view rotation are the camera's axes in world space; in this column-major
        // layout row 0 is m[0], m[4], m[8]. Without a camera the world's X and Y serve.
        Matrix view = camera->getModelviewMatrix();
        right = Vector3(view.m[0], view.m[4], view.m[8]);
        up = Vector3(view.m[1], view.m[5], view.m[9]);
    }
    corners[0] = right - up;
    corners[1] = right + up;
    corners[2] = up - right;
    corners[3] = (right + up) * -1.0f;
}

void beginBillboards(Texture* texture) {
    glPushMatrix();
    glDisable(GL_LIGHTING);
    // Depth is tested but not written, so a sprite never hides what lies behind it.
    glDepthMask(GL_FALSE);
    if (texture)
        texture->bind();
    glBegin(GL_QUADS);
}

void endBillboards() {
    glEnd();
    glEnable(GL_LIGHTING);
    glDepthMask(GL_TRUE);
    glPopMatrix();
}

Explosion::Explosion(std::string textureName, Vector3 centre, float halfSize)
    : SceneNode(textureName), position(centre), size(halfSize) {
    // Cell 7 lies in column 7 % 5 = 2 and row 7 / 5 = 1, so its corner is (0.4, 0.2).
    for (int i = 0; i < FRAME_COUNT; ++i)
        frames[i] = Vector2((i % 5) / 5.0f, (i / 5) / 5.0f);
    debugLog("Construction Explosion");
    TextureManager* textures = g_moduleManager->getTextureManager();
    texture = textures ? textures->getTexture(textureName) : nullptr;
    // The current tick, not the frame's: the first frame shows cell 0 even
    // when the frame tick lags behind.
    startTick = g_moduleManager->getTimer()->getTime();
    localBox->set(centre - halfSize, centre + halfSize);
    if (SoundControl* sound = g_moduleManager->getSoundControl())
        sound->play("sound/sfx/Explosion1.wav", false, 1);
}

Explosion::~Explosion() {
    debugLog("Destruction Explosion");
}

void Explosion::update() {
    SceneNode::update();
    if (ticksSince(startTick) > DURATION_MS)
        g_moduleManager->getSceneRoot()->deleteChild(this);
}

int Explosion::currentFrame() const {
    // At 500 ms this gives 500 * 25 / 1000 = 12. At exactly 1000 ms the node still lives and the
    // result is 25, which the clamp below brings back to 24.
    int frame = ticksSince(startTick) * FRAME_COUNT / DURATION_MS;
    if (frame < 0)
        return 0;
    return frame >= FRAME_COUNT ? FRAME_COUNT - 1 : frame;
}

void Explosion::render() {
    Vector3 corners[4];
    billboardCorners(corners);
    const Vector2& cell = frames[currentFrame()];
    const Vector2 texCoords[4] = {Vector2(cell.x + CELL, cell.y + CELL), Vector2(cell.x + CELL, cell.y),
                                  Vector2(cell.x, cell.y), Vector2(cell.x, cell.y + CELL)};
    beginBillboards(texture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (int i = 0; i < 4; ++i) {
        Vector3 p = position + corners[i] * size;
        glTexCoord2f(texCoords[i].x, texCoords[i].y);
        glVertex3f(p.x, p.y, p.z);
    }
    endBillboards();
}
