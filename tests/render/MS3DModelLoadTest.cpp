/*
 * Checks how model files and their .ani lists are read, and what remains after a refusal. Models
 * are built with Ms3dWriter and either written as they are or serialized to bytes that a test cuts
 * or overwrites at computed offsets. loadBytes() and loadWriter() both put the file in place and
 * load it into a new model, and expectEmpty() then checks that a refused file left nothing behind.
 * The offset helpers follow the writer's record layout, so a change to that layout must be made in
 * them too. The later fixture adds animation text beside a plain triangle model.
 */
#include "render/MS3DModel.h"
#include "support/Ms3dFixture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

const float ZERO[3] = {0.0f, 0.0f, 0.0f};

// Two joints with keys, bound and unbound vertices, two groups and a material:
// every kind of record, so every byte of the file matters to some check.
Ms3dWriter richModel() {
    // The knee names its parent in other letter case, one vertex is bound to no joint, the second
    // triangle lists its corners backwards and the second group has no material. Other tests rely
    // on these counts: 3 vertices, 2 triangles, 2 groups, 1 material, 2 joints.
    Ms3dWriter w;
    const float shoulder[3] = {0.0f, 0.0f, 0.5f};
    const float offset[3] = {1.0f, 2.0f, 3.0f};
    w.addJoint("hip", "", ZERO, offset);
    w.addJoint("knee", "HIP", shoulder, offset);
    w.addRotationKey(1, 0.0f, 0.0f, 0.0f, 0.0f);
    w.addRotationKey(1, 1.0f, 0.0f, 0.0f, 1.0f);
    w.addTranslationKey(0, 0.5f, 1.0f, 0.0f, 0.0f);
    w.addVertex(0.0f, 0.0f, 0.0f, 0);
    w.addVertex(1.0f, 0.0f, 0.0f, 1);
    w.addVertex(0.0f, 1.0f, 0.0f);
    const float st[3] = {0.0f, 0.5f, 1.0f};
    w.addTriangle(0, 1, 2, st, st);
    w.addTriangle(2, 1, 0, st, st);
    w.addMaterial("skin", "skin.tga");
    w.addGroup("a", {0}, 0);
    w.addGroup("b", {1}, -1);
    return w;
}

// Offsets of the records of a file made by the writer.
size_t vertexOffset(int i) {
    // The records start after 10 identifier bytes, 4 version bytes and a 2-byte vertex count. With
    // 15 bytes per vertex, vertex 1 starts at 31.
    return 16 + 15 * static_cast<size_t>(i);
}
size_t triangleOffset(const Ms3dWriter& w, int i) {
    // The 2 skips the triangle count, which therefore sits just before triangle 0. With three
    // vertices triangle 0 starts at 16 + 45 + 2 = 63 and triangle 1 at 133.
    return vertexOffset(int(w.vertices.size())) + 2 + 70 * size_t(i);
}
size_t groupOffset(const Ms3dWriter& w, int i) {
    // A group varies in size: 36 fixed bytes and two more for each triangle index, hence the walk
    // over the groups before it. In richModel() group 0 starts at 63 + 140 + 2 = 205 and, holding
    // one index, puts group 1 at 243.
    size_t at = triangleOffset(w, int(w.triangles.size())) + 2;
    for (int g = 0; g < i; ++g)
        at += 36 + 2 * w.groups[g].triangleIndices.size();
    return at;
}

// Writes the low byte first, as the file stores its numbers. Both bytes must already exist,
// because indexing a string does not make it longer.
void putU16(std::string& bytes, size_t at, uint16_t v) {
    bytes[at] = char(v & 0xFF);
    bytes[at + 1] = char(v >> 8);
}

class MS3DModelLoad : public Ms3dFixture {
protected:
    std::unique_ptr<MS3DModel> model = std::make_unique<MS3DModel>("<MilkShape Model>");

    // Loads into a new model, so nothing from an earlier attempt can hide what this one left
    // behind.
    bool loadBytes(const std::string& bytes) {
        writeMeshFile("m.ms3d", bytes);
        model = std::make_unique<MS3DModel>("<MilkShape Model>");
        return model->load("m");
    }
    bool loadWriter(const Ms3dWriter& w) {
        writeModel("m", w);
        model = std::make_unique<MS3DModel>("<MilkShape Model>");
        return model->load("m");
    }

    // Can be const although it updates the model, since a const unique_ptr still gives access to a
    // changeable object.
    void expectEmpty() const {
        EXPECT_EQ(model->vertices.size(), 0u);
        EXPECT_EQ(model->triangles.size(), 0u);
        EXPECT_EQ(model->meshes.size(), 0u);
        EXPECT_EQ(model->materials.size(), 0u);
        EXPECT_EQ(model->joints.size(), 0u);
        EXPECT_TRUE(model->animations.empty());
        EXPECT_TRUE(model->currentAnimation.empty());
        model->update(); // an empty node still updates
    }
};

} // namespace

struct HeaderCase {
    const char* label;
    std::string bytes;
    bool loads;
};

TEST_F(MS3DModelLoad, HeaderDecidesWhatLoads) {
    // The writer has no records here, so the good versions also show that a file whose counts are
    // all zero loads.
    auto withVersion = [](int version) {
        Ms3dWriter w;
        w.version = version;
        return w.serialize();
    };
    const std::string v4 = withVersion(4);
    // The cuts fall inside the identifier (5), one byte before the version is complete (13) and
    // right after it (14), where the vertex count is missing.
    const HeaderCase cases[] = {
        {"version 4", v4, true},
        {"version 3", withVersion(3), true},
        {"version 2", withVersion(2), false},
        {"version 5", withVersion(5), false},
        {"negative version", withVersion(-4), false},
        {"five bytes", v4.substr(0, 5), false},
        {"identifier without version", v4.substr(0, 13), false},
        {"header without counts", v4.substr(0, 14), false},
        {"empty file", "", false},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(loadBytes(c.bytes), c.loads);
        if (c.loads) {
            // With no vertices the box is the origin widened by 3 on each side.
            EXPECT_EQ(model->localBox->min, Vector3(-3.0f, -3.0f, -3.0f));
            EXPECT_EQ(model->localBox->max, Vector3(3.0f, 3.0f, 3.0f));
        } else {
            expectEmpty();
        }
    }
    // Spoils one of the ten identifier bytes at a time. The replacement has to differ from the
    // byte it replaces, so '0' becomes the letter 'O' and other bytes become 'm'.
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        std::string bytes = v4;
        bytes[size_t(i)] = bytes[size_t(i)] == '0' ? 'O' : 'm';
        EXPECT_FALSE(loadBytes(bytes));
        expectEmpty();
    }
    model = std::make_unique<MS3DModel>("<MilkShape Model>");
    EXPECT_FALSE(model->load("missing"));
    expectEmpty();
}

TEST_F(MS3DModelLoad, FieldsArriveAsWritten) {
    Ms3dWriter w = richModel();
    w.animationFps = 24.0f;
    w.materials[0].shininess = 7.0f;
    w.materials[0].diffuse[2] = 0.25f;
    ASSERT_TRUE(loadWriter(w));
    EXPECT_EQ(model->vertices.size(), 3u);
    EXPECT_EQ(model->triangles.size(), 2u);
    EXPECT_EQ(model->meshes.size(), 2u);
    EXPECT_EQ(model->materials.size(), 1u);
    EXPECT_EQ(model->joints.size(), 2u);
    EXPECT_EQ(model->animationFps, 24.0f);
    EXPECT_EQ(model->vertices[2].boneId, -1);
    EXPECT_EQ(model->vertices[2].location[1], 1.0f); // unbound: stays where the file put it
    EXPECT_EQ(model->triangles[1].vertexIndices[0], 2);
    EXPECT_EQ(model->triangles[0].s[1], 0.5f);
    EXPECT_EQ(model->triangles[0].t[2], 0.0f); // 1 - the file's t
    EXPECT_EQ(model->triangles[0].t[0], 1.0f);
    EXPECT_EQ(model->meshes[1].materialIndex, -1);
    EXPECT_EQ(model->meshes[1].triangleIndices[0], 1);
    EXPECT_EQ(model->materials[0].shininess, 7.0f);
    EXPECT_EQ(model->materials[0].diffuse[2], 0.25f);
    EXPECT_STREQ(model->materials[0].textureFilename.get(), "skin.tga");
    EXPECT_STREQ(model->joints[1].name, "knee");
    EXPECT_EQ(model->joints[1].parent, 0);
    ASSERT_EQ(model->joints[1].rotationKeys.size(), 2u);
    EXPECT_EQ(model->joints[1].rotationKeys[1].time, 1.0f);
    EXPECT_EQ(model->joints[1].rotationKeys[1].param[2], 1.0f);
    // The index of the owning joint is checked for both kinds of key; the animation code can then
    // tell from a key which joint it moves.
    EXPECT_EQ(model->joints[1].rotationKeys[1].jointIndex, 1);
    ASSERT_EQ(model->joints[0].translationKeys.size(), 1u);
    EXPECT_EQ(model->joints[0].translationKeys[0].jointIndex, 0);
    EXPECT_TRUE(model->joints[0].rotationKeys.empty());
}

TEST_F(MS3DModelLoad, EveryTruncationFailsCleanly) {
    const std::string bytes = richModel().serialize();
    // The whole file must load first, or the failures below would prove nothing about the cuts.
    ASSERT_TRUE(loadBytes(bytes));
    // Cuts at every length, down to one byte short of the whole, so a read that goes unchecked in
    // some record shows up at its own length.
    for (size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(loadBytes(bytes.substr(0, length)));
        expectEmpty();
    }
    // Bytes after the last joint are not read.
    EXPECT_TRUE(loadBytes(bytes + "trailing"));
}

struct CorruptCase {
    const char* label;
    // Gets the writer to compute offsets from and the serialized bytes to change in place. It is a
    // plain function pointer, so the lambdas cannot capture anything.
    void (*spoil)(Ms3dWriter& w, std::string& bytes);
};

TEST_F(MS3DModelLoad, CorruptCountsAndIndicesAreRefused) {
    // The wrong indices are the first ones out of range: corner 3 of 3 vertices, triangle 2 of 2,
    // material 1 of 1, bone 2 of 2. For materials and bones -1 means none, so -2 is the nearest
    // bad negative. In a group the index count is at 33 and the first index at 35, which puts the
    // material at 37 when there is one index.
    const CorruptCase cases[] = {
        {"vertex count past the end", [](Ms3dWriter&, std::string& b) { putU16(b, 14, 0xFFFF); }},
        {"triangle count past the end",
         [](Ms3dWriter& w, std::string& b) { putU16(b, triangleOffset(w, 0) - 2, 3); }},
        {"group triangle count past the end",
         [](Ms3dWriter& w, std::string& b) { putU16(b, groupOffset(w, 1) + 33, 0xFFFF); }},
        {"rotation key count past the end",
         [](Ms3dWriter& w, std::string& b) {
             // The knee is the last joint and has no translation keys, so the file ends with its
             // rotation keys. Cutting 16 bytes, one key, leaves a count of 9 with 8 keys behind
             // it.
             w.joints[1].rotationKeys.resize(9);
             b = w.serialize();
             b.resize(b.size() - 16);
         }},
        {"corner past the vertices",
         [](Ms3dWriter& w, std::string& b) { putU16(b, triangleOffset(w, 1) + 4, 3); }},
        {"group index past the triangles",
         [](Ms3dWriter& w, std::string& b) { putU16(b, groupOffset(w, 0) + 35, 2); }},
        {"material past the materials", [](Ms3dWriter& w, std::string& b) { b[groupOffset(w, 1) + 37] = 1; }},
        {"material -2", [](Ms3dWriter& w, std::string& b) { b[groupOffset(w, 1) + 37] = char(-2); }},
        {"bone past the joints", [](Ms3dWriter&, std::string& b) { b[vertexOffset(1) + 13] = 2; }},
        {"bone -2", [](Ms3dWriter&, std::string& b) { b[vertexOffset(0) + 13] = char(-2); }},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.label);
        Ms3dWriter w = richModel();
        w.addAnimation("idle", 0, 10, "idle"); // not read for a refused model
        std::string bytes = w.serialize();
        c.spoil(w, bytes);
        // The list is valid and in place, so the empty animations afterwards show that a refusal
        // comes before the list is read.
        writeMeshFile("m.ani", w.aniText());
        EXPECT_FALSE(loadBytes(bytes));
        expectEmpty();
        // The material names a texture, so an empty request list shows that the checks are done
        // before textures are looked up.
        EXPECT_TRUE(requestedTextures().empty());
    }
}

// A joint name keeps 31 of its 40 characters, which leaves room for the terminator in 32 bytes.
// The texture name keeps 128 of 130, and its length can be measured just because the loaded copy
// is terminated after the full field.
TEST_F(MS3DModelLoad, NamesFillingTheirFieldsAreCutToFit) {
    Ms3dWriter w = richModel();
    const std::string longName(40, 'q');
    w.joints[0].name = longName;
    w.joints[1].parentName = longName; // cut the same way, so it still finds its parent
    w.materials[0].texture = std::string(130, 't');
    ASSERT_TRUE(loadWriter(w));
    EXPECT_EQ(std::string(model->joints[0].name), std::string(31, 'q'));
    EXPECT_EQ(model->joints[1].parent, 0);
    EXPECT_EQ(std::strlen(model->materials[0].textureFilename.get()), 128u);
}

struct ParentCase {
    const char* label;
    std::vector<std::pair<std::string, std::string>> joints; // name, parent name
    // Expected parent index for each joint in file order, with -1 for a root.
    std::vector<int> parents;
};

// A joint finds its parent among the joints before it, so a parent's index is lower than its
// child's and one forward pass can pose parents first.
TEST_F(MS3DModelLoad, ParentsAreEarlierJointsByCaseInsensitiveName) {
    const ParentCase cases[] = {
        {"case differs", {{"Spine", ""}, {"head", "sPINE"}}, {-1, 0}},
        {"empty parent is a root after an unnamed joint", {{"", ""}, {"arm", ""}}, {-1, -1}},
        {"duplicate names take the first", {{"a", ""}, {"a", ""}, {"b", "A"}}, {-1, -1, 0}},
        {"unknown parent is a root", {{"a", ""}, {"b", "ghost"}}, {-1, -1}},
        {"later joints are not searched", {{"b", "c"}, {"c", ""}}, {-1, -1}},
        {"chain", {{"a", ""}, {"b", "a"}, {"c", "b"}}, {-1, 0, 1}},
    };
    for (const ParentCase& c : cases) {
        SCOPED_TRACE(c.label);
        Ms3dWriter w;
        for (const auto& joint : c.joints)
            w.addJoint(joint.first, joint.second, ZERO, ZERO);
        ASSERT_TRUE(loadWriter(w));
        for (size_t i = 0; i < c.parents.size(); ++i)
            EXPECT_EQ(model->joints[i].parent, c.parents[i]) << i;
    }
}

// The part up to the last backslash is dropped along with the extension, while folders written
// with forward slashes stay. A name as short as "ab" is kept whole.
TEST_F(MS3DModelLoad, TextureNamesLoseExtensionAndDosFolders) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\dir\\wood.tga", "wood"},
        {"wood.tga", "wood"},
        {"textures/wood.tga", "textures/wood"},
        {"wood", ""},
        {"ab", "ab"},
        {"C:\\models\\skin.bmp", "skin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // The request list grows across loads, so it is cleared to hold the names asked for by
        // this case alone.
        requestedTextures().clear();
        Ms3dWriter w = ms3dTriangleModel();
        w.materials[0].texture = c.first;
        ASSERT_TRUE(loadWriter(w));
        EXPECT_EQ(requestedTextures(), std::vector<std::string>{c.second});
        EXPECT_EQ(model->materials[0].texture, nullptr);
    }
}

// In each name the last part is a texture that could be loaded, so a null pointer means the name
// itself was turned down. The second material shows that one refused name does not stop the
// others. "C:skin.tga" has no backslash, so dropping DOS folders would not remove its drive.
TEST_F(MS3DModelLoad, TextureNamesThatLeaveTheTextureFolderAreNotLookedUp) {
    loadableTextures().insert("skin");
    for (const char* name : {"../../skin.tga", "/tmp/skin.tga", "art/../../skin.tga", "C:skin.tga"}) {
        SCOPED_TRACE(name);
        requestedTextures().clear();
        Ms3dWriter w = ms3dTriangleModel();
        w.materials[0].texture = name;
        w.addMaterial("kept", "skin.tga");
        ASSERT_TRUE(loadWriter(w));
        // Later cases may ask for nothing because the texture is already cached, so the loop
        // checks what was asked and not how often.
        for (const std::string& asked : requestedTextures())
            EXPECT_EQ(asked, "skin"); // once, then from the cache
        EXPECT_EQ(model->materials[0].texture, nullptr);
        EXPECT_NE(model->materials[1].texture, nullptr);
    }
}

// Both file names come down to "skin", so the two materials must hold the same pointer and not two
// copies.
TEST_F(MS3DModelLoad, MaterialsShareTheCachedTexture) {
    loadableTextures().insert("skin");
    Ms3dWriter w = ms3dTriangleModel();
    w.addMaterial("again", "D:\\art\\skin.tga");
    ASSERT_TRUE(loadWriter(w));
    ASSERT_NE(model->materials[0].texture, nullptr);
    EXPECT_EQ(model->materials[0].texture->getName(), "skin");
    EXPECT_EQ(model->materials[1].texture, model->materials[0].texture);
}

TEST_F(MS3DModelLoad, MaterialWithoutTextureNameLooksNothingUp) {
    Ms3dWriter w = ms3dTriangleModel();
    w.materials[0].texture = "";
    ASSERT_TRUE(loadWriter(w));
    EXPECT_TRUE(requestedTextures().empty());
    EXPECT_EQ(model->materials[0].texture, nullptr);
}

// The vertices span x -1 to 1, y 11 to 12 and z 0.5 to 2. Taking in the origin lowers y and z to
// 0, and the margin of 3 gives (-4, -3, -3) to (4, 15, 5). Without the origin the lowest y would
// be 8.
TEST_F(MS3DModelLoad, LocalBoxHoldsTheRestPoseInModelSpaceAndTheOrigin) {
    Ms3dWriter high;
    high.addVertex(1.0f, 11.0f, 2.0f);
    high.addVertex(-1.0f, 12.0f, 0.5f);
    ASSERT_TRUE(loadWriter(high));
    EXPECT_EQ(model->localBox->min, Vector3(-4.0f, -3.0f, -3.0f));
    EXPECT_EQ(model->localBox->max, Vector3(4.0f, 15.0f, 5.0f));

    // A bound vertex far from the origin: its joint-space location is near 0,
    // but the box must cover where it is drawn.
    Ms3dWriter bound;
    const float far[3] = {20.0f, 0.0f, 0.0f};
    bound.addJoint("root", "", ZERO, far);
    bound.addVertex(21.0f, 0.0f, 0.0f, 0);
    ASSERT_TRUE(loadWriter(bound));
    EXPECT_FLOAT_EQ(model->vertices[0].location[0], 1.0f);
    // The joint-space x of 1 would give an upper edge of 4; the drawn x of 21 gives 24.
    EXPECT_EQ(model->localBox->max, Vector3(24.0f, 3.0f, 3.0f));
    EXPECT_EQ(model->localBox->min, Vector3(-3.0f, -3.0f, -3.0f));
}

namespace {

class MS3DModelAnimationList : public MS3DModelLoad {
protected:
    // The text must be written before loadWriter(), because loading the model reads the list too.
    bool loadWithAni(const std::string& ani, float fps = 30.0f) {
        Ms3dWriter w = ms3dTriangleModel();
        w.animationFps = fps;
        writeMeshFile("m.ani", ani);
        return loadWriter(w);
    }
    // at() throws for an unknown name instead of adding an entry, so a missing animation fails the
    // test.
    const MS3DAnimation& animation(const std::string& name) const { return *model->animations.at(name); }
};

} // namespace

// Line breaks count as plain spaces between items. A time is the frame divided by the rate with no
// shift, so frame 1 starts at 1/30 s, and frames 10 to 40 run from 0.333 s to 1.333 s.
TEST_F(MS3DModelAnimationList, RecordsBecomeTimedAnimationsAndTheFirstPlays) {
    ASSERT_TRUE(loadWithAni("2\nidle 1 40 idle\n jump 41 60 idle\n"));
    ASSERT_EQ(model->animations.size(), 2u);
    EXPECT_EQ(model->currentAnimation, "idle");
    EXPECT_EQ(model->animationTime, 0.0f);
    EXPECT_EQ(animation("jump").next, "idle");
    EXPECT_EQ(animation("jump").startFrame, 41);
    EXPECT_EQ(animation("jump").endFrame, 60);
    EXPECT_FLOAT_EQ(animation("idle").startTime, 1.0f / 30.0f);

    ASSERT_TRUE(loadWithAni("1 swing 10 40 swing"));
    EXPECT_FLOAT_EQ(animation("swing").startTime, 10.0f / 30.0f);
    EXPECT_FLOAT_EQ(animation("swing").endTime, 40.0f / 30.0f);
    EXPECT_NEAR(animation("swing").duration, 1.0f, 1e-6f);
}

// The third record takes the place of the first, so two animations remain. The one that plays is
// still "a", now with the frames and next name of the later record.
TEST_F(MS3DModelAnimationList, ALaterRecordReplacesAnEarlierOfTheSameName) {
    ASSERT_TRUE(loadWithAni("3 a 0 10 a b 0 5 b a 30 90 b"));
    ASSERT_EQ(model->animations.size(), 2u);
    EXPECT_EQ(model->currentAnimation, "a");
    EXPECT_EQ(animation("a").startFrame, 30);
    EXPECT_EQ(animation("a").next, "b");
}

struct AniCase {
    const char* label;
    const char* text;
    float fps;
    size_t animations;
    const char* current;
};

// Complete records before a bad one are kept, while the broken one and those after it are dropped,
// and the model loads in all cases. Frames are divided by the rate: zero has no quotient, infinity
// would make all times 0, and NaN slips past a plain test for <= 0.
TEST_F(MS3DModelAnimationList, ReadingStopsAtTheFirstBadItemOrRate) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const AniCase cases[] = {
        {"bad frame number", "3 a 0 10 a b x 5 b c 0 1 c", 30.0f, 1, "a"},
        {"fewer records than counted", "5 a 0 10 a", 30.0f, 1, "a"},
        {"record cut short", "2 a 0 10 a b 4", 30.0f, 1, "a"},
        {"no count", "idle 0 10 idle", 30.0f, 0, ""},
        {"count of zero", "0 a 0 10 a", 30.0f, 0, ""},
        {"negative count", "-2 a 0 10 a", 30.0f, 0, ""},
        {"zero fps", "1 a 0 10 a", 0.0f, 0, ""},
        {"negative fps", "1 a 0 10 a", -30.0f, 0, ""},
        {"NaN fps", "1 a 0 10 a", nan, 0, ""},
        {"infinite fps", "1 a 0 10 a", inf, 0, ""},
    };
    for (const AniCase& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(loadWithAni(c.text, c.fps));
        EXPECT_EQ(model->animations.size(), c.animations);
        EXPECT_EQ(model->currentAnimation, c.current);
    }
}

// A missing list makes loadAnimations() return false, but load() does not pass that on as its own
// failure.
TEST_F(MS3DModelAnimationList, WithoutAnAniFileTheModelLoadsStill) {
    ASSERT_TRUE(loadWriter(ms3dTriangleModel()));
    EXPECT_TRUE(model->animations.empty());
    EXPECT_TRUE(model->currentAnimation.empty());
    EXPECT_FALSE(model->loadAnimations("m"));
}
