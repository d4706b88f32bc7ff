/*
 * Checks what reaches OpenGL when models and static meshes are drawn: positions, texture
 * coordinates, normals, texture state and finished pixels. loaded() writes a model and loads it,
 * and the tests then either record the corners drawn, query the GL state left by render(), or read
 * the frame back. GL state and the texture cache outlive a single draw, so tests set the state
 * they depend on just before rendering. The last test compares whole frames with a second drawing
 * that skins corner by corner.
 */
#include "render/MS3DModel.h"
#include "render/StaticMesh.h"
#include "support/Ms3dFixture.h"
#include "support/Ms3dPerCorner.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

const float PI = 3.14159265358979f;
const float ZERO[3] = {0.0f, 0.0f, 0.0f};

class MS3DModelRender : public Ms3dGLFixture {
protected:
    // Uses EXPECT because ASSERT returns without a value and cannot stand in a function that
    // returns one. A failed load therefore still hands back a model.
    std::unique_ptr<MS3DModel> loaded(const Ms3dWriter& w) {
        writeModel("m", w);
        auto model = std::make_unique<MS3DModel>("<MilkShape Model>");
        EXPECT_TRUE(model->load("m"));
        return model;
    }
};

// Compares x and y and leaves z out. The tolerance is just over one pixel of the 320 x 240 frame,
// in which 100 pixels span one unit.
void expectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.011f);
    EXPECT_NEAR(actual.y, expected.y, 0.011f);
}

// The same triangle twice: once of unbound vertices, once bound to a joint
// that sits at (0.5, 0.5) turned a quarter about Z.
Ms3dWriter boundAndUnbound() {
    // Vertices 3 to 5 repeat 0 to 2 but belong to joint 0. Both triangles are in one group, the
    // unbound one first, so a recording holds unbound corners at 0 to 2 and bound ones at 3 to 5.
    Ms3dWriter w = ms3dTriangleModel();
    const float turn[3] = {0.0f, 0.0f, PI / 2};
    const float at[3] = {0.5f, 0.5f, 0.0f};
    w.addJoint("root", "", turn, at);
    for (int i = 0; i < 3; ++i) {
        // The pointer is fetched again in each pass, since adding a vertex can move the stored
        // ones.
        const float* p = w.vertices[size_t(i)].location;
        w.addVertex(p[0], p[1], p[2], 0);
    }
    // Uses the same file coordinates as the first triangle, so a difference in what is drawn comes
    // from the binding alone.
    w.addTriangle(3, 4, 5, w.triangles[0].s, w.triangles[0].t);
    w.groups[0].triangleIndices.push_back(1);
    return w;
}

} // namespace

// Loading stores 1 - t. Bound corners are drawn with that value, while unbound ones are drawn with
// the file's own t; s is the same for both.
TEST_F(MS3DModelRender, BoundAndUnboundCornersUseOppositeTConventions) {
    Ms3dWriter w = boundAndUnbound();
    auto model = loaded(w);
    const std::vector<Corner> corners = record(*model);
    ASSERT_EQ(corners.size(), 6u);
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        const float* p = w.vertices[size_t(c)].location;
        expectNear(corners[size_t(c)].position, Vector3(p[0], p[1], 0.0f));
        expectNear(corners[size_t(c) + 3].position,
                   Vector3(p[0], p[1], 0.0f)); // at rest: where the file put it
        EXPECT_FLOAT_EQ(corners[size_t(c)].s, w.triangles[0].s[c]);
        EXPECT_FLOAT_EQ(corners[size_t(c)].t, w.triangles[0].t[c]);
        EXPECT_FLOAT_EQ(corners[size_t(c) + 3].s, w.triangles[0].s[c]);
        EXPECT_FLOAT_EQ(corners[size_t(c) + 3].t, 1.0f - w.triangles[0].t[c]);
    }
}

// The joint's quarter turn takes the key's (0, -0.5, 0) to (0.5, 0, 0), so the bound corner goes
// from (0, 0) to (0.5, 0) while the unbound copy stays.
TEST_F(MS3DModelRender, BoundCornersFollowTheirJointWhenAnimated) {
    Ms3dWriter w = boundAndUnbound();
    w.addTranslationKey(0, 0.0f, 0.0f, -0.5f, 0.0f); // in the joint's turned frame: -x in the model
    w.animationFps = 1.0f;
    w.addAnimation("shift", 0, 10, "shift");
    auto model = loaded(w);
    // The single key holds from 0 s on and the animation repeats itself, so the exact tick does
    // not affect the pose.
    setFrameTicks(1500);
    model->update();
    const std::vector<Corner> corners = record(*model);
    ASSERT_EQ(corners.size(), 6u);
    expectNear(corners[0].position, Vector3(0.0f, 0.0f, 0.0f));
    expectNear(corners[3].position, Vector3(0.5f, 0.0f, 0.0f)); // was (0, 0), moved by +0.5 in model x
}

// The normal is turned into joint space at load and back when drawn. If one of the two turns were
// missing, the quarter about Z would move the 0.6 from x to y.
TEST_F(MS3DModelRender, DrawnNormalsOfBoundCornersAreTheFilesAtRest) {
    Ms3dWriter w = boundAndUnbound();
    const float slanted[3] = {0.6f, 0.0f, 0.8f};
    for (auto& normal : w.triangles[1].normals)
        std::copy(slanted, slanted + 3, normal);
    auto model = loaded(w);
    model->render(); // the last corner drawn is bound
    GLfloat normal[4] = {};
    // The current normal keeps its value after drawing ends, so this reads the one set for the
    // last corner.
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    EXPECT_NEAR(normal[0], 0.6f, 1e-5f);
    EXPECT_NEAR(normal[1], 0.0f, 1e-5f);
    EXPECT_NEAR(normal[2], 0.8f, 1e-5f);
}

struct TextureStateCase {
    const char* label;
    bool enabledBefore;
    bool textured;     // the material's texture loads
    int materialIndex; // of the one group
};

// The cases cross texturing on or off beforehand with a textured, an untextured and an absent
// material; render() must leave the switch as it found it each time.
TEST_F(MS3DModelRender, TextureStateIsRestoredWhateverTheMaterialsDid) {
    const TextureStateCase cases[] = {
        {"enabled, textured", true, true, 0},     {"disabled, textured", false, true, 0},
        {"enabled, untextured", true, false, 0},  {"disabled, untextured", false, false, 0},
        {"enabled, no material", true, true, -1}, {"disabled, no material", false, true, -1},
    };
    for (const TextureStateCase& c : cases) {
        SCOPED_TRACE(c.label);
        loadableTextures().clear();
        if (c.textured)
            loadableTextures().insert("skin");
        Ms3dWriter w = ms3dTriangleModel();
        // The untextured case needs another name, because "skin" may still be cached from an
        // earlier case even though it is no longer loadable.
        w.materials[0].texture = c.textured ? "skin.tga" : "none.tga";
        w.groups[0].materialIndex = static_cast<int8_t>(c.materialIndex);
        auto model = loaded(w);
        if (c.enabledBefore)
            glEnable(GL_TEXTURE_2D);
        else
            glDisable(GL_TEXTURE_2D);
        auto* texture = static_cast<Ms3dFakeTexture*>(model->materials[0].texture);
        ASSERT_EQ(texture != nullptr, c.textured);
        const int bindsBefore = texture ? texture->binds : 0; // the cache keeps it between cases
        model->render();
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), c.enabledBefore ? GL_TRUE : GL_FALSE);
        if (texture) {
            // A texture that was loaded but belongs to no group's material must not be bound.
            EXPECT_EQ(texture->binds - bindsBefore, c.materialIndex >= 0 ? 1 : 0);
        }
    }
}

// The second group has no material and is drawn last, so the values read back show that it neither
// reset nor replaced what the first group set.
TEST_F(MS3DModelRender, AGroupWithoutMaterialKeepsTheMaterialBeforeIt) {
    Ms3dWriter w = ms3dTriangleModel();
    w.materials[0].diffuse[0] = 0.25f;
    w.materials[0].shininess = 12.0f;
    w.addGroup("plain", {0}, -1);
    auto model = loaded(w);
    model->render();
    GLfloat diffuse[4] = {}, shininess = 0.0f;
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_FLOAT_EQ(diffuse[0], 0.25f);
    EXPECT_FLOAT_EQ(shininess, 12.0f);
}

// Rendering after a failed load must be harmless and produce no corners.
TEST_F(MS3DModelRender, AnEmptyModelDrawsNothing) {
    MS3DModel model("<MilkShape Model>");
    EXPECT_FALSE(model.load("missing"));
    EXPECT_TRUE(record(model).empty());
}

// In the text a group is a vertex count, five numbers per vertex, a triangle count, the indices
// and a texture name. Indices count from the group's own first vertex, so the second group's 2 0 1
// starts at its third vertex, (0, 1, 0). Here t is drawn as 0.4, not as 1 - 0.4.
TEST_F(MS3DModelRender, StaticMeshDrawsTheFilesCoordinatesUnchanged) {
    loadableTextures().insert("stone");
    writeMeshFile("plate.msh", "2 3 0 0 0 0.1 0.2 1 0 0 0.3 0.4 0 1 0 0.5 0.6 1 0 1 2 stone "
                               "3 0 0 0 0 0 1 0 0 1 0 0 1 0 0 1 1 2 0 1 missing");
    StaticMesh mesh("plate");
    glDisable(GL_TEXTURE_2D);
    const std::vector<Corner> corners = record(mesh);
    ASSERT_EQ(corners.size(), 6u);
    EXPECT_FLOAT_EQ(corners[1].s, 0.3f);
    EXPECT_FLOAT_EQ(corners[1].t, 0.4f);
    expectNear(corners[2].position, Vector3(0.0f, 1.0f, 0.0f));
    expectNear(corners[3].position, Vector3(0.0f, 1.0f, 0.0f)); // second group starts at vertex 2
    EXPECT_EQ(static_cast<Ms3dFakeTexture*>(mesh.groupTextures[0])->binds, 1);
    // A texture that cannot be loaded leaves a null entry, and the group is drawn all the same.
    EXPECT_EQ(mesh.groupTextures[1], nullptr);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_FALSE); // the mesh leaves texturing alone
}

// Two separate triangles share one frame, the left one textured and the right one without a
// material. Green over a white material stays green, so the red channel tells them apart: 0 on the
// left, 255 on the right.
TEST_F(MS3DModelRender, TexturedGroupsDrawTexturedAndGroupsWithoutMaterialDoNot) {
    loadableTextures().insert("skin");
    Ms3dWriter w;
    const float st[3] = {0.0f, 1.0f, 0.0f};
    w.addVertex(-1.4f, -1.0f, 0.0f);
    w.addVertex(-0.4f, -1.0f, 0.0f);
    w.addVertex(-1.4f, 0.0f, 0.0f);
    w.addVertex(0.4f, -1.0f, 0.0f);
    w.addVertex(1.4f, -1.0f, 0.0f);
    w.addVertex(0.4f, 0.0f, 0.0f);
    w.addTriangle(0, 1, 2, st, st);
    w.addTriangle(3, 4, 5, st, st);
    const int skin = w.addMaterial("skin", "skin.tga");
    for (float& e : w.materials[size_t(skin)].emissive)
        e = 1.0f; // lit white whatever the lights do
    w.addGroup("textured", {0}, skin);
    w.addGroup("bare", {1}, -1);
    auto model = loaded(w);
    auto* texture = static_cast<Ms3dFakeTexture*>(model->materials[0].texture);
    ASSERT_NE(texture, nullptr);
    // The fake texture gets a real GL texture here, since this test looks at pixels and not at
    // bind counts.
    texture->glName = solidTexture(0, 255, 0);

    // Texturing starts switched off, so the green on the left shows that render() turns it on for
    // the group, and the last check that it turns it off again.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    model->render();
    const auto left = gl().readPixel(40, 40);   // world (-1.2, -0.8)
    const auto right = gl().readPixel(220, 40); // world (0.6, -0.8)
    EXPECT_EQ(left[0], 0);
    EXPECT_EQ(left[1], 255);
    EXPECT_EQ(right[0], 255); // untextured, still the white material of the group before
    EXPECT_EQ(right[1], 255);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_FALSE);
}

namespace {

// A lit 4 x 3 sheet whose left columns follow a root joint and whose right
// columns follow its child; the corners of one vertex carry both shared and
// differing normals, and both joints turn under their keys.
Ms3dWriter litSheetOnTwoJoints() {
    // Columns 0 and 1 follow the root and 2 and 3 the arm, so the triangles in the middle cells
    // stretch between two joints that turn differently.
    Ms3dWriter w;
    const float rest[3] = {0.0f, 0.0f, 0.1f};
    const float childAt[3] = {0.8f, 0.0f, 0.0f};
    w.addJoint("root", "", rest, ZERO);
    w.addJoint("arm", "root", ZERO, childAt);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            w.addVertex(-1.2f + 0.8f * float(col), -0.8f + 0.8f * float(row), 0.0f, col < 2 ? 0 : 1);
    const float st[3] = {0.0f, 0.5f, 1.0f};
    std::vector<uint16_t> all;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) {
            // Index of the cell's lower left vertex. With four vertices in a row, a + 4 lies above
            // it and a + 5 across the diagonal that both triangles share.
            const int a = row * 4 + col;
            all.push_back(uint16_t(w.addTriangle(a, a + 1, a + 5, st, st)));
            all.push_back(uint16_t(w.addTriangle(a, a + 5, a + 4, st, st)));
        }
    // Smooth normals by vertex, except one corner of vertex 5 that keeps a normal of its own.
    for (Ms3dWriter::Triangle& t : w.triangles)
        for (int c = 0; c < 3; ++c) {
            const float* p = w.vertices[t.vertexIndices[c]].location;
            // The normal is (x, y, 2) divided by its length; the 4 is the square of that 2.
            const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + 4.0f);
            const float n[3] = {p[0] / len, p[1] / len, 2.0f / len};
            std::copy(n, n + 3, t.normals[c]);
        }
    const float own[3] = {0.6f, 0.0f, 0.8f};
    // Triangle 3 is the second one of the cell at a = 1, so its corner 0 is on vertex 1. That
    // vertex now has two different normals, which would come out wrong if one skinned normal were
    // kept per vertex.
    std::copy(own, own + 3, w.triangles[3].normals[0]);
    w.addMaterial("skin", "");
    w.addGroup("sheet", all, 0);
    w.addRotationKey(0, 0.0f, 0.0f, 0.0f, 0.0f);
    w.addRotationKey(0, 1.0f, 0.3f, 0.5f, 0.2f);
    w.addRotationKey(1, 0.0f, 0.0f, 0.0f, 0.0f);
    w.addRotationKey(1, 1.0f, 0.0f, -0.7f, 0.6f);
    w.animationFps = 1.0f;
    w.addAnimation("bend", 0, 10, "bend");
    return w;
}

std::vector<unsigned char> framePixels() {
    // Four bytes per pixel make a row 1280 bytes, which meets any GL pack alignment, so no padding
    // creeps in.
    std::vector<unsigned char> pixels(320 * 240 * 4);
    glReadPixels(0, 0, 320, 240, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

} // namespace

// Draws each pose twice, with render() and corner by corner, and asks for identical bytes, so a
// shortcut that shares skinned results between corners must not alter the picture at all.
TEST_F(MS3DModelRender, AnimatedFramesMatchSkinningEveryCornerOnItsOwn) {
    auto model = loaded(litSheetOnTwoJoints());
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // The last component is 0, which makes this a direction and not a place, so the light falls at
    // the same angle on the whole sheet.
    const GLfloat towards[4] = {0.3f, 0.4f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, towards);
    glDisable(GL_TEXTURE_2D);
    for (unsigned ticks : {0u, 400u, 900u}) {
        SCOPED_TRACE(ticks);
        setFrameTicks(ticks);
        model->update();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        model->render();
        const std::vector<unsigned char> skinnedOnce = framePixels();
        // Colour and depth are both cleared, or the first drawing would still be there and could
        // hide what the second one does.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawModelCornerByCorner(*model); // the material is still the one render set
        const std::vector<unsigned char> perCorner = framePixels();
        ASSERT_EQ(skinnedOnce, perCorner);
        // Two black frames would also be equal. Values strictly between 0 and 255 show that
        // shading took place.
        EXPECT_GT(std::count_if(skinnedOnce.begin(), skinnedOnce.end(),
                                [](unsigned char b) { return b > 0 && b < 255; }),
                  0)
            << "the sheet is drawn lit";
    }
}
