/*
 * Builds small models with Ms3dWriter, serializes them to a byte string and compares single fields
 * at hand-computed offsets with the values put in. The small readers at the top assemble numbers
 * low byte first, so the checks do not depend on how structs lie in memory. Each test fills a
 * writer of its own.
 */
#include "tools/Ms3dWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

uint32_t readU32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    // Without the cast, a byte of 0x80 or more would be sign-extended where char is signed and
    // would overwrite the higher bytes.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
    return v;
}

uint16_t readU16(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                                 (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

float readFloat(const std::string& bytes, size_t at) {
    uint32_t bits = readU32(bytes, at);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

} // namespace

TEST(Ms3dWriter, EmptyModelIsHeaderCountsAndAnimationFields) {
    Ms3dWriter w;
    w.version = 3;
    w.animationFps = 24.0f;
    std::string bytes = w.serialize();
    // 14 bytes of id and version, four 2-byte counts, 12 bytes of animation fields and the 2-byte
    // joint count.
    ASSERT_EQ(bytes.size(), 36u);
    EXPECT_EQ(bytes.substr(0, 10), "MS3D000000");
    EXPECT_EQ(readU32(bytes, 10), 3u);
    EXPECT_EQ(readU16(bytes, 14), 0u); // vertices
    EXPECT_EQ(readFloat(bytes, 22), 24.0f);
}

TEST(Ms3dWriter, RecordsHaveTheirPackedSizesAndOffsets) {
    Ms3dWriter w;
    w.addVertex(1.0f, 2.0f, 3.0f, 0);
    w.addVertex(0.0f, 0.0f, 0.0f);
    w.addVertex(1.0f, 0.0f, 0.0f);
    const float s[3] = {0.1f, 0.2f, 0.3f};
    const float t[3] = {0.4f, 0.5f, 0.6f};
    w.addTriangle(0, 1, 2, s, t);
    w.addGroup("body", {0}, 0);
    w.addMaterial("skin", "C:\\m\\skin.tga");
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    int j = w.addJoint("root", "", zero, zero);
    w.addRotationKey(j, 0.5f, 0.0f, 0.0f, 1.0f);
    w.addTranslationKey(j, 1.0f, 2.0f, 3.0f, 4.0f);
    w.addTranslationKey(j, 2.0f, 2.0f, 3.0f, 4.0f);
    std::string bytes = w.serialize();

    // Each offset skips the previous records and the next section's 2-byte count: triangles start
    // at 16 + 45 + 2 = 63, groups at 135, materials at 175, joints at 550. One joint and three
    // 16-byte keys end the data at 691.
    const size_t vertices = 16, triangles = vertices + 3 * 15 + 2, groups = triangles + 70 + 2;
    const size_t materials = groups + 36 + 2 + 2, joints = materials + 361 + 12 + 2;
    ASSERT_EQ(bytes.size(), joints + 93 + 16 * 3);
    EXPECT_EQ(readFloat(bytes, vertices + 1), 1.0f);
    EXPECT_EQ(bytes[vertices + 13], 0);
    EXPECT_EQ(static_cast<int8_t>(bytes[vertices + 15 + 13]), -1);
    EXPECT_EQ(readU16(bytes, triangles - 2), 1u);
    EXPECT_EQ(readU16(bytes, triangles + 6), 2u);
    EXPECT_EQ(readFloat(bytes, triangles + 56 + 8), 0.6f);
    EXPECT_EQ(readU16(bytes, groups + 33), 1u);
    EXPECT_EQ(bytes[groups + 37], 0); // material index
    EXPECT_STREQ(bytes.c_str() + materials + 105, "C:\\m\\skin.tga");
    EXPECT_EQ(readU16(bytes, joints + 89), 1u);
    EXPECT_EQ(readU16(bytes, joints + 91), 2u);
    EXPECT_EQ(readFloat(bytes, joints + 93), 0.5f);
    // Skips the single rotation key and the 4-byte time to reach x of the first translation key.
    EXPECT_EQ(readFloat(bytes, joints + 93 + 16 + 4), 2.0f);
}

TEST(Ms3dWriter, FlatNormalAndNamesFillingTheirField) {
    Ms3dWriter w;
    w.addVertex(0.0f, 0.0f, 0.0f);
    w.addVertex(1.0f, 0.0f, 0.0f);
    w.addVertex(0.0f, 1.0f, 0.0f);
    const float st[3] = {0.0f, 0.0f, 0.0f};
    w.addTriangle(0, 1, 2, st, st);
    EXPECT_EQ(w.triangles[0].normals[2][2], 1.0f);

    const float zero[3] = {0.0f, 0.0f, 0.0f};
    w.addJoint(std::string(40, 'x'), "p", zero, zero);
    std::string bytes = w.serialize();
    // This joint has no keys, so its 93-byte record ends the string.
    size_t joint = bytes.size() - 93;
    EXPECT_EQ(bytes.substr(joint + 1, 32), std::string(32, 'x')); // no terminator left
    // The explicit length keeps the zero byte in the expected string.
    EXPECT_EQ(bytes.substr(joint + 33, 2), std::string("p\0", 2));
}

TEST(Ms3dWriter, AniTextListsCountThenRecords) {
    Ms3dWriter w;
    w.addAnimation("idle", 1, 40, "idle");
    w.addAnimation("jump", 41, 60, "idle");
    EXPECT_EQ(w.aniText(), "2\nidle 1 40 idle\njump 41 60 idle\n");
}
