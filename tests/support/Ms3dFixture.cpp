#include "support/Ms3dFixture.h"

#include "core/Matrix.h"
#include "core/ModuleManager.h"
#include "core/Timer.h"
#include "platform/PlatformControl.h"
#include "render/MS3DModel.h"
#include "render/TextureLoader.h"
#include "render/TextureManager.h"

#include <filesystem>

namespace {

DWORD g_fixtureTicks = 0;
DWORD fixtureTicks() {
    return g_fixtureTicks;
}

class RecordingTextureLoader : public TextureLoader {
public:
    Texture* loadTexture(std::string name) override {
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
    g_fixtureTicks = 1000;
    platformSetTickSource(fixtureTicks);
    previousRegistry = g_moduleManager;
    g_moduleManager = new ModuleManager();
    timer = new Timer();
    new TextureManager();
    g_moduleManager->setTextureLoader(new RecordingTextureLoader());
}

void Ms3dFixture::TearDown() {
    delete g_moduleManager;
    g_moduleManager = previousRegistry;
    platformSetTickSource(nullptr);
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
