/*
 * Tests the TGA reader without a GL context. Headers and pixels are built in memory, written to a
 * temporary file and passed to the static readImage, which reports the check that refused them.
 * The table of refused files runs through two tests: one on readImage alone, and one through the
 * loader and the cache. The tests that construct a loader point the global registry at a local one
 * first and clear it before that one goes out of scope.
 */
#include "TgaBytes.h"
#include "core/ModuleManager.h"
#include "render/GLTextureLoader.h"
#include "render/TextureManager.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Works on a copy, so GOOD stays intact and calls can be nested to change several bytes.
std::string withByte(std::string file, size_t offset, unsigned char value) {
    file[offset] = char(value);
    return file;
}

const Bytes TWO_BY_ONE = {1, 2, 3, 4, 5, 6};
// 24 bytes: an 18-byte header and two pixels of 3 bytes. The cuts in the table below are measured
// against this length.
const std::string GOOD = tgaFile(2, 1, 24, TWO_BY_ONE);

// Returns the image even when the file is refused, so that a test can check it was left untouched.
GLTextureLoader::Image read(const TempDir& dir, const std::string& bytes,
                            GLTextureLoader::ReadResult* result) {
    GLTextureLoader::Image image;
    *result = GLTextureLoader::readImage(dir.write("t.tga", bytes), &image);
    return image;
}

} // namespace

TEST(TgaRead, TwentyFourBitPixelsAreSwappedToRgb) {
    TempDir dir;
    GLTextureLoader::ReadResult result;
    GLTextureLoader::Image image = read(dir, GOOD, &result);
    ASSERT_EQ(result, GLTextureLoader::READ_OK);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(image.bpp, 24);
    EXPECT_EQ(image.pixels, (Bytes{3, 2, 1, 6, 5, 4}));
}

TEST(TgaRead, ThirtyTwoBitPixelsKeepTheirAlpha) {
    TempDir dir;
    GLTextureLoader::ReadResult result;
    GLTextureLoader::Image image = read(dir, tgaFile(1, 2, 32, {10, 20, 30, 40, 50, 60, 70, 80}), &result);
    ASSERT_EQ(result, GLTextureLoader::READ_OK);
    EXPECT_EQ(image.bpp, 32);
    EXPECT_EQ(image.pixels, (Bytes{30, 20, 10, 40, 70, 60, 50, 80}));
}

TEST(TgaRead, BytesAfterThePixelsAndTheDescriptorAreIgnored) {
    TempDir dir;
    GLTextureLoader::ReadResult result;
    // Descriptor bit 5 says "top row first"; rows stay in file order all the same.
    GLTextureLoader::Image image = read(dir, withByte(GOOD, 17, 0x20) + "trailing", &result);
    ASSERT_EQ(result, GLTextureLoader::READ_OK);
    EXPECT_EQ(image.pixels, (Bytes{3, 2, 1, 6, 5, 4}));
}

struct RefusedTga {
    const char* name;
    std::string bytes;
    GLTextureLoader::ReadResult refusedAt;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RefusedTga. It makes failures show the case name instead of the raw bytes.
void PrintTo(const RefusedTga& c, std::ostream* out) {
    *out << c.name;
}

class TgaRefused : public ::testing::TestWithParam<RefusedTga> {};

// 32768 * 32768 * 4 is exactly 2^32, which wraps to 0 in 32 bits; a size computed that way would
// let the 64 bytes present pass as enough.
const std::string HUGE_CLAIM = tgaFile(32768, 32768, 32, Bytes(64, 7));
// 65535 * 65535 * 4 is 17179344900, about four times what 32 bits can hold, and the pixel count
// alone already overflows a signed int.
const std::string LARGEST_CLAIM = tgaFile(65535, 65535, 32, Bytes(64, 7));

// The short files mark the borders between the reads: 11 bytes fail in the header, 12 to 17 in the
// sizes and depth, and 18 to 23 in the pixels. The last two cases pass the size checks and fail
// only because the file is too short for its claim. GoogleTest allows only letters, digits and
// underscores in the generated names, so case names have no spaces.
INSTANTIATE_TEST_SUITE_P(
    TgaRead, TgaRefused,
    ::testing::Values(
        RefusedTga{"RunLengthEncoded", withByte(GOOD, 2, 10), GLTextureLoader::UNKNOWN_TYPE},
        RefusedTga{"ColourMapped", withByte(withByte(GOOD, 1, 1), 2, 1), GLTextureLoader::UNKNOWN_TYPE},
        RefusedTga{"WithColourMapType", withByte(GOOD, 1, 1), GLTextureLoader::UNKNOWN_TYPE},
        RefusedTga{"WithImageId", withByte(GOOD, 0, 4), GLTextureLoader::UNKNOWN_TYPE},
        RefusedTga{"WithColourMapLength", withByte(GOOD, 5, 1), GLTextureLoader::UNKNOWN_TYPE},
        RefusedTga{"WithXOrigin", withByte(GOOD, 8, 1), GLTextureLoader::UNKNOWN_TYPE},
        RefusedTga{"WithYOrigin", withByte(GOOD, 11, 1), GLTextureLoader::UNKNOWN_TYPE},
        RefusedTga{"SixteenBits", tgaFile(2, 1, 16, {1, 2, 3, 4}), GLTextureLoader::INVALID_INFO},
        RefusedTga{"ZeroWidth", tgaFile(0, 1, 24, TWO_BY_ONE), GLTextureLoader::INVALID_INFO},
        RefusedTga{"ZeroHeight", tgaFile(2, 0, 24, TWO_BY_ONE), GLTextureLoader::INVALID_INFO},
        RefusedTga{"CutInsideThePixels", GOOD.substr(0, 23), GLTextureLoader::DATA_UNREAD},
        RefusedTga{"HeaderOnly", GOOD.substr(0, 18), GLTextureLoader::DATA_UNREAD},
        RefusedTga{"OnlyTwelveBytes", GOOD.substr(0, 12), GLTextureLoader::INFO_UNREAD},
        RefusedTga{"CutInsideTheSizes", GOOD.substr(0, 15), GLTextureLoader::INFO_UNREAD},
        RefusedTga{"ElevenBytes", GOOD.substr(0, 11), GLTextureLoader::HEADER_UNREAD},
        RefusedTga{"Empty", std::string(), GLTextureLoader::HEADER_UNREAD},
        RefusedTga{"ClaimsFourGigabytes", HUGE_CLAIM, GLTextureLoader::DATA_UNREAD},
        RefusedTga{"ClaimsMoreThanThirtyTwoBitsCount", LARGEST_CLAIM, GLTextureLoader::DATA_UNREAD}),
    [](const ::testing::TestParamInfo<RefusedTga>& info) { return std::string(info.param.name); });

TEST_P(TgaRefused, AtItsCheckBeforeAnyPixelBufferExists) {
    TempDir dir;
    GLTextureLoader::ReadResult result;
    GLTextureLoader::Image image = read(dir, GetParam().bytes, &result);
    EXPECT_EQ(result, GetParam().refusedAt);
    EXPECT_EQ(image.width, 0);
    // Capacity is checked rather than size, because a buffer that was allocated and then cleared
    // would still show up here.
    EXPECT_EQ(image.pixels.capacity(), 0u);
}

namespace {
// Counts what reaches the real loader, so a test sees the cache asking again.
struct CountingLoader : GLTextureLoader {
    Texture* loadTexture(std::string name) override {
        ++loads[name];
        // The qualified call runs the real loader; an unqualified one would call this override
        // again without end.
        return GLTextureLoader::loadTexture(name);
    }
    std::map<std::string, int> loads;
};
} // namespace

TEST_P(TgaRefused, GivesNoTextureAndCachesNothing) {
    TempDir dir;
    dir.write("bad.tga", GetParam().bytes);
    ModuleManager registry;
    // Must be set before the loader and the manager are constructed, as they register themselves
    // through it. The registry then owns both, so the test deletes neither.
    g_moduleManager = &registry;
    CountingLoader* loader = new CountingLoader();
    loader->setPath(dir.path() + "/");
    TextureManager* manager = new TextureManager();
    EXPECT_EQ(manager->getTexture("bad"), nullptr);
    EXPECT_EQ(manager->getTexture("bad"), nullptr);
    // Two requests and two loads: a refused file leaves no entry behind in the cache.
    EXPECT_EQ(loader->loads["bad"], 2);
    g_moduleManager = nullptr;
}

TEST(TgaRead, MissingFileIsRefusedAtOpening) {
    TempDir dir;
    GLTextureLoader::Image image;
    // The directory exists and is empty, so it is the file itself that cannot be opened.
    EXPECT_EQ(GLTextureLoader::readImage(dir.path() + "/absent.tga", &image), GLTextureLoader::NOT_OPENED);
}

TEST(TgaRead, LoaderRegistersItselfWithAnEmptyPath) {
    ModuleManager registry;
    g_moduleManager = &registry;
    GLTextureLoader* loader = new GLTextureLoader();
    EXPECT_EQ(registry.getTextureLoader(), loader);
    EXPECT_EQ(loader->getPath(), "");
    loader->setPath("./textures/");
    EXPECT_EQ(loader->getPath(), "./textures/");
    g_moduleManager = nullptr;
}
