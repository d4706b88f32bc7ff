/*
 * Tests the path from a TGA file to a texture in a real GL context, reading the results back from
 * GL itself. Each test writes a file into a temporary directory and asks the manager for it, which
 * goes through the registered loader. The read-back helpers act on whatever texture is bound to
 * GL_TEXTURE_2D, so a test binds its texture before using them.
 */
#include "TgaBytes.h"
#include "core/ModuleManager.h"
#include "render/GLRenderer.h"
#include "render/GLTexture.h"
#include "render/GLTextureLoader.h"
#include "render/TextureManager.h"
#include "support/GLTestContext.h"
#include "support/TempDir.h"

#include <GL/gl.h>

#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Returns level 0 of the bound texture, followed by the margin. Pack alignment 1 keeps rows tight:
// a row of two RGB pixels takes 6 bytes, which GL's default alignment of 4 would pad to 8.
Bytes readBack(GLenum format, int bytes) {
    Bytes pixels(bytes + 8, 0xEE); // a margin shows any write past the image
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

GLint parameter(GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

GLint levelWidth(int level) {
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &value);
    return value;
}

class TextureUpload : public GLTest {
protected:
    // The base class goes first because its registry must be in place when the loader and the
    // manager are constructed.
    void SetUp() override {
        GLTest::SetUp();
        loader = new GLTextureLoader(); // the test context's registry owns both
        loader->setPath(dir.path() + "/");
        manager = new TextureManager();
    }
    // Goes through the cache, so a name that is already loaded gives the old texture even if the
    // bytes differ. A refused file gives null, which dynamic_cast passes on.
    GLTexture* load(const std::string& name, const std::string& bytes) {
        dir.write(name + ".tga", bytes);
        return dynamic_cast<GLTexture*>(manager->getTexture(name));
    }

    TempDir dir;
    GLTextureLoader* loader = nullptr;
    TextureManager* manager = nullptr;
};

} // namespace

TEST_F(TextureUpload, TwentyFourBitRowsArriveAsRgbWithoutSkew) {
    // Rows of 6 bytes: with GL's default 4-byte unpack alignment the second
    // row would start two bytes late.
    GLTexture* texture = load("crate", tgaFile(2, 2, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getName(), "crate");
    EXPECT_EQ(texture->getWidth(), 2);
    EXPECT_EQ(texture->getHeight(), 2);
    EXPECT_EQ(texture->getBpp(), 24);
    EXPECT_EQ(texture->getFormat(), GL_RGB);
    EXPECT_NE(texture->getId(), 0u);
    ASSERT_TRUE(texture->bind());
    // The file stores blue, green, red, so 1, 2, 3 comes back as 3, 2, 1. The rows keep their file
    // order, and the margin must still hold 0xEE.
    Bytes expected = {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10};
    expected.resize(expected.size() + 8, 0xEE);
    EXPECT_EQ(readBack(GL_RGB, 12), expected);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureUpload, ThirtyTwoBitKeepsAlpha) {
    GLTexture* texture =
        load("smoke", tgaFile(2, 2, 32, {1, 2, 3, 200, 4, 5, 6, 0, 7, 8, 9, 17, 10, 11, 12, 255}));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getBpp(), 32);
    EXPECT_EQ(texture->getFormat(), GL_RGBA);
    texture->bind();
    // Only the colour bytes change places; the fourth byte of each pixel stays where it was.
    Bytes expected = {3, 2, 1, 200, 6, 5, 4, 0, 9, 8, 7, 17, 12, 11, 10, 255};
    expected.resize(expected.size() + 8, 0xEE);
    EXPECT_EQ(readBack(GL_RGBA, 16), expected);
}

TEST_F(TextureUpload, RepeatsAndCarriesTheWholeMipmapChain) {
    Bytes pixels(4 * 2 * 3, 90);
    GLTexture* texture = load("water", tgaFile(4, 2, 24, pixels));
    ASSERT_NE(texture, nullptr);
    texture->bind();
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    // A 4 by 2 image halves to 2 by 1 and then to 1 by 1, so level 2 is the last of the chain.
    EXPECT_EQ(levelWidth(1), 2);
    EXPECT_EQ(levelWidth(2), 1);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4); // put back for everyone else's uploads
}

TEST_F(TextureUpload, BindAppliesTheRenderersCurrentFilters) {
    GLTexture* texture = load("hud", tgaFile(2, 2, 24, Bytes(12, 1)));
    ASSERT_NE(texture, nullptr);
    GLRenderer* renderer = gl().renderer();
    // With mipmapping on and linear filtering off, minification still blends within the nearest
    // level, while magnification takes the nearest texel.
    const struct {
        bool mipmapping, linear;
        GLint min, mag;
    } modes[] = {{true, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
                 {true, false, GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST},
                 {false, false, GL_NEAREST, GL_NEAREST},
                 {false, true, GL_LINEAR, GL_LINEAR}};
    // The renderer only offers toggles, so each is used only when the current state differs from
    // the wanted one. After the first mode, each step changes a single setting.
    for (const auto& mode : modes) {
        if (renderer->isMipmapping() != mode.mipmapping)
            renderer->toggleMipmapping();
        if (renderer->isLinearFiltering() != mode.linear)
            renderer->toggleLinearFiltering();
        // Unbinding first makes sure that the parameters read below belong to a texture bound by
        // its own bind().
        glBindTexture(GL_TEXTURE_2D, 0);
        texture->bind();
        EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), mode.min);
        EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), mode.mag);
    }
}

TEST_F(TextureUpload, SecondRequestReusesTheUploadedTexture) {
    GLTexture* first = load("font", tgaFile(2, 2, 24, Bytes(12, 1)));
    ASSERT_NE(first, nullptr);
    // Reading the file again would now fail, since its first byte is not zero, so the same pointer
    // can only come from the cache.
    dir.write("font.tga", "not a texture any more");
    EXPECT_EQ(manager->getTexture("font"), first);
}

TEST_F(TextureUpload, DestroyingATextureFreesItsGlName) {
    GLTexture* texture = load("explosion", tgaFile(2, 2, 24, Bytes(12, 1)));
    ASSERT_NE(texture, nullptr);
    // Copied now, because releaseAll deletes the texture object that holds it.
    const GLuint id = texture->getId();
    EXPECT_TRUE(glIsTexture(id));
    manager->releaseAll();
    EXPECT_FALSE(glIsTexture(id));
}
