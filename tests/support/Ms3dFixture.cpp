/*
 * Sets up the scratch surroundings of a model test and takes them down again. Set-up enters the
 * temporary folder, points the platform's tick source at a counter in this file and puts a fresh
 * registry into the global g_moduleManager, keeping the old one for tear-down. Texture requests
 * run through a loader that shares two static collections with the tests, so both are emptied for
 * each test. The GL variant adds a context on top and reads triangles back through feedback mode
 * instead of comparing pixels.
 */
#include "support/Ms3dFixture.h"

#include "core/Matrix.h"
#include "core/ModuleManager.h"
#include "core/Timer.h"
#include "platform/PlatformControl.h"
#include "render/MS3DModel.h"
#include "render/TextureLoader.h"
#include "render/TextureManager.h"
#include "support/GLTestContext.h"

#include <GL/gl.h>

#include <filesystem>

namespace {

DWORD g_fixtureTicks = 0;
DWORD fixtureTicks() {
    return g_fixtureTicks;
}

class RecordingTextureLoader : public TextureLoader {
public:
    Texture* loadTexture(std::string name) override {
        // Logged before the check, so refused names appear too, and a name asked for twice is
        // listed twice.
        Ms3dFixture::requestedTextures().push_back(name);
        if (!Ms3dFixture::loadableTextures().count(name))
            return nullptr;
        return new Ms3dFakeTexture(name);
    }
    void setPath(std::string) override {}
};

} // namespace

bool Ms3dFakeTexture::bind() {
    ++binds;
    if (glName)
        glBindTexture(GL_TEXTURE_2D, glName);
    return true;
}

std::set<std::string>& Ms3dFixture::loadableTextures() {
    static std::set<std::string> names;
    return names;
}

std::vector<std::string>& Ms3dFixture::requestedTextures() {
    static std::vector<std::string> names;
    return names;
}

void Ms3dFixture::SetUp() {
    previousDirectory = std::filesystem::current_path().string();
    std::filesystem::create_directories(std::filesystem::path(dir.path()) / "mesh");
    std::filesystem::create_directories(std::filesystem::path(dir.path()) / "textures");
    std::filesystem::current_path(dir.path());

    loadableTextures().clear();
    requestedTextures().clear();
    // The counter gets its start value before the Timer is built, so ticks left over from an
    // earlier test can't reach it.
    g_fixtureTicks = 1000;
    platformSetTickSource(fixtureTicks);
    previousRegistry = g_moduleManager;
    g_moduleManager = new ModuleManager();
    timer = new Timer();
    new TextureManager();
    g_moduleManager->setTextureLoader(new RecordingTextureLoader());
}

void Ms3dFixture::TearDown() {
    // Deleted through the global before the saved pointer goes back in; after that nothing would
    // refer to the test's registry any more.
    delete g_moduleManager;
    g_moduleManager = previousRegistry;
    platformSetTickSource(nullptr);
    // Leaves the scratch folder before the TempDir member, destroyed after this, removes it.
    std::filesystem::current_path(previousDirectory);
}

void Ms3dFixture::writeModel(const std::string& name, const Ms3dWriter& writer) const {
    writeMeshFile(name + ".ms3d", writer.serialize());
    if (!writer.animations.empty())
        writeMeshFile(name + ".ani", writer.aniText());
}

void Ms3dFixture::writeMeshFile(const std::string& relative, const std::string& bytes) const {
    dir.write("mesh/" + relative, bytes);
}

void Ms3dFixture::setFrameTicks(unsigned ticks) {
    g_fixtureTicks = ticks;
    timer->update();
}

Vector3 Ms3dFixture::skinned(const MS3DModel& model, int vertex) {
    const MS3DVertex& v = model.vertices[vertex];
    const Vector3 p(v.location[0], v.location[1], v.location[2]);
    return v.boneId == -1 ? p : model.joints[v.boneId].final * p;
}

Ms3dWriter ms3dTriangleModel() {
    Ms3dWriter w;
    w.addVertex(0.0f, 0.0f, 0.0f);
    w.addVertex(1.0f, 0.0f, 0.0f);
    w.addVertex(0.0f, 1.0f, 0.0f);
    const float s[3] = {0.0f, 1.0f, 0.0f};
    const float t[3] = {0.25f, 0.25f, 0.75f};
    w.addTriangle(0, 1, 2, s, t);
    w.addMaterial("skin", "skin.tga");
    w.addGroup("body", {0}, 0);
    return w;
}

void Ms3dGLFixture::SetUp() {
    Ms3dFixture::SetUp();
    context = std::make_unique<GLTestContext>();
    // A failed assertion skips the test body, but gtest still calls TearDown, so the base fixture
    // is undone either way.
    ASSERT_TRUE(context->ok()) << "no GL context: run the tests under xvfb-run";
    glViewport(0, 0, 320, 240);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // 3.2 units over 320 pixels and 2.4 over 240 give 0.01 units per pixel; recordTriangles
    // inverts exactly these numbers, so change them together.
    glOrtho(-1.6, 1.6, -1.2, 1.2, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_CULL_FACE);
}

void Ms3dGLFixture::TearDown() {
    context.reset();
    Ms3dFixture::TearDown();
}

std::vector<Ms3dGLFixture::Corner> Ms3dGLFixture::recordTriangles(void (*draw)(void*), void* subject) const {
    // Per vertex: window x, y, z, the RGBA colour, then s, t, r, q.
    const int VALUES_PER_VERTEX = 3 + 4 + 4;
    // A triangle takes 35 floats: token, count and three vertices of 11. 117 triangles fit; when
    // the buffer overflows, glRenderMode returns a negative count, the loop doesn't run and the
    // result is empty.
    std::vector<GLfloat> buffer(4096);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw(subject);
    const GLint used = glRenderMode(GL_RENDER);
    std::vector<Corner> corners;
    for (GLint i = 0; i < used;) {
        const GLint token = static_cast<GLint>(buffer[size_t(i++)]);
        if (token != GL_POLYGON_TOKEN) {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
        const GLint count = static_cast<GLint>(buffer[size_t(i++)]);
        // The count is read rather than assumed to be 3, because feedback comes after clipping and
        // a triangle crossing the view's edge can gain corners.
        for (GLint v = 0; v < count; ++v, i += VALUES_PER_VERTEX) {
            const GLfloat* f = &buffer[size_t(i)];
            // Pixel 160 gives 160 / 100 - 1.6 = 0, the window's centre. s and t sit at 7 and 8,
            // after three position and four colour values.
            corners.push_back({Vector3(f[0] / 100.0f - 1.6f, f[1] / 100.0f - 1.2f, 0.0f), f[7], f[8]});
        }
    }
    return corners;
}

unsigned Ms3dGLFixture::solidTexture(unsigned char r, unsigned char g, unsigned char b) {
    const unsigned char pixel[4] = {r, g, b, 255};
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}
