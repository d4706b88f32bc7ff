/*
 * Checks the arithmetic that poses a jointed model: Euler angles to matrices and quaternions, the
 * inverse of a rotation block, slerp, and then whole models moved by keys. The animation tests
 * build a model with Ms3dWriter; load() writes it with an .ani text and loads it at tick 1000.
 * updateAt() then sets the shared frame clock and updates the model, and drawnAt() gives the place
 * where a vertex ends up. Within one load the times must not run backwards, because the model adds
 * up the time between ticks.
 */
#include "render/MS3DModel.h"
#include "render/Quaternion.h"
#include "support/Ms3dFixture.h"

#include <cmath>
#include <memory>

namespace {

const float PI = 3.14159265358979f;
const float ZERO[3] = {0.0f, 0.0f, 0.0f};

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A tolerance of 0 asks for equal elements, for results that must be exactly the identity or the
// very same product.
void expectMatrixNear(const Matrix& actual, const Matrix& expected, float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

// Fills the matrix in storage order, four elements per vector, so element 4 * c + r is row r of
// column c.
Matrix columns(Vector3 a, Vector3 b, Vector3 c) {
    return Matrix(a.x, a.y, a.z, 0.0f, b.x, b.y, b.z, 0.0f, c.x, c.y, c.z, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}

// The rightmost factor acts on a vector first, so this turns about X, then Y, then Z. It serves as
// an independent answer to compare eulerToMatrix() with.
Matrix rotationXYZ(float x, float y, float z) {
    Matrix rx, ry, rz;
    rx.setRotationX(x);
    ry.setRotationY(y);
    rz.setRotationZ(z);
    return rz * ry * rx;
}

// One second per frame, so frame numbers in the .ani text are seconds.
class MS3DModelAnimation : public Ms3dFixture {
protected:
    std::unique_ptr<MS3DModel> model;

    // Takes the writer by value, so setting the frame rate leaves the caller's copy alone and a
    // test can load the same writer twice. The default text holds one animation "a" over frames 0
    // to 100 that names itself as next, which at 1 fps gives 100 seconds of play before it
    // repeats.
    void load(Ms3dWriter w, const std::string& ani = "1 a 0 100 a", float fps = 1.0f) {
        w.animationFps = fps;
        writeModel("m", w);
        writeMeshFile("m.ani", ani);
        // The clock has to be set before the load, since updateAt() counts from tick 1000. A
        // second load in the same test also puts the clock back here.
        setFrameTicks(1000);
        model = std::make_unique<MS3DModel>("<MilkShape Model>");
        ASSERT_TRUE(model->load("m"));
    }

    // The model loaded at tick 1000; an update at 1000 + 1000·seconds puts
    // the current animation `seconds` in.
    void updateAt(float seconds) {
        // Seconds count from the load, not from the last update: 0.4 followed by 1.2 advances the
        // animation by 0.8. Rounding keeps a product just under a whole number from losing a tick.
        setFrameTicks(1000u + static_cast<unsigned>(std::lround(seconds * 1000.0f)));
        model->update();
    }

    Vector3 drawnAt(int vertex) const { return skinned(*model, vertex); }
};

} // namespace

TEST(MS3DModelMath, EulerAnglesTurnAboutXThenYThenZ) {
    MS3DModel model("<MilkShape Model>");
    // X is untouched by the X turn and the Z turn takes it to Y; Z goes to -Y first and then to X.
    // With the turns in the other order X would go to Y and on to Z, so these axes tell the orders
    // apart.
    const Matrix r = model.eulerToMatrix(PI / 2, 0.0f, PI / 2);
    expectNear(r * Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f));
    expectNear(r * Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f));
    expectNear(r * Vector3(0.0f, 0.0f, 1.0f), Vector3(1.0f, 0.0f, 0.0f));
    const float angles[][3] = {{0.3f, -1.1f, 2.0f}, {-2.5f, 0.7f, 0.1f}, {1.0f, 1.0f, 1.0f}};
    for (const auto& a : angles) {
        expectMatrixNear(model.eulerToMatrix(a[0], a[1], a[2]), rotationXYZ(a[0], a[1], a[2]));
        expectMatrixNear(Quaternion(a[0], a[1], a[2]).toMatrix(), model.eulerToMatrix(a[0], a[1], a[2]));
    }
}

TEST(MS3DModelMath, InverseRotationOfKnownBlocks) {
    MS3DModel model("<MilkShape Model>");
    Matrix small;
    small.setScale(0.07, 0.07, 0.07); // determinant 0.000343
    // With so small a determinant the result is exactly the identity, not the true inverse, which
    // would scale by about 14.3.
    expectMatrixNear(model.inverseRotation(small), Matrix(), 0.0f);

    // The inverse of a pure turn is its transpose, so the loops compare with row and column
    // swapped. The translation is set to show that it does not reach the result.
    Matrix turn = rotationXYZ(0.4f, -0.9f, 1.3f);
    turn.setTranslation(5.0f, 6.0f, 7.0f);
    const Matrix inverse = model.inverseRotation(turn);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            EXPECT_NEAR(inverse.m[4 * c + r], turn.m[4 * r + c], 1e-5f);
    EXPECT_EQ(inverse.getTranslation(), Vector3());

    // This block is no rotation, so a mere transpose would fail here. Its determinant is 1 * (0 -
    // 24) + 5 * (8 - 3) = 1, which keeps the inverse in whole numbers.
    const Matrix block = columns(Vector3(1, 2, 3), Vector3(0, 1, 4), Vector3(5, 6, 0));
    expectMatrixNear(model.inverseRotation(block),
                     columns(Vector3(-24, 18, 5), Vector3(20, -15, -4), Vector3(-5, 4, 1)));
}

TEST(Quaternion, FromEulerNormalizeAndSlerpEnds) {
    const Quaternion none(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.w, 1.0f);
    expectMatrixNear(none.toMatrix(), Matrix(), 0.0f);

    Quaternion q;
    q.set(0.0f, 0.0f, 0.0f, 2.0f).normalize();
    EXPECT_EQ(q.w, 1.0f);

    const Quaternion a(0.2f, -0.4f, 1.1f), b(-0.7f, 0.3f, 0.5f);
    const Quaternion minusA = a * -1.0f;
    // The dot product of a and -a is -1, so slerp must change the sign of one operand to go the
    // short way. The result is -a even at t = 0, so it is the first operand that changes sign.
    for (float t : {0.0f, 0.3f, 1.0f}) {
        Quaternion r;
        r.slerp(a, minusA, t);
        EXPECT_NEAR(r.dot(minusA), 1.0f, 1e-5f) << t; // -a, the same turn as a
    }
    Quaternion start, end;
    EXPECT_NEAR(start.slerp(a, b, 0.0f).dot(a), 1.0f, 1e-5f);
    EXPECT_NEAR(end.slerp(a, b, 1.0f).dot(b), 1.0f, 1e-5f);
}

TEST(Quaternion, CloseTurnsBlendLinearlyAndFarOnesBySines) {
    // The dot product with a is cos(0.1) = 0.995 for close and cos(PI / 4) = 0.707 for far; the
    // switch from a straight blend to sines has to lie between the two.
    const Quaternion a(0.0f, 0.0f, 0.0f), close(0.0f, 0.0f, 0.2f), far(0.0f, 0.0f, PI / 2);
    Quaternion linear;
    // The straight blend comes back without being normalized: its squared length is (1 + cos 0.1)
    // / 2, about 0.9975.
    linear.slerp(a, close, 0.5f);
    const Quaternion straight = a * 0.5f + close * 0.5f;
    EXPECT_EQ(linear.z, straight.z);
    EXPECT_EQ(linear.w, straight.w);
    EXPECT_LT(linear.dot(linear), 1.0f - 1e-5f); // a straight blend is a little short of unit length

    Quaternion spherical;
    spherical.slerp(a, far, 0.5f);
    EXPECT_NEAR(spherical.dot(spherical), 1.0f, 1e-5f);
    // Half of a quarter turn has z = sin(22.5 degrees) = 0.3827, where a straight blend would give
    // 0.3536.
    EXPECT_NEAR(spherical.z, std::sin(PI / 8), 1e-6f);
}

// The root stands at (1, 0, 0) turned a quarter about Z, so the child's offset (0, -2, 0) becomes
// (2, 0, 0) and the child lands at (3, 0, 0). Vertex 0 is (0, 1, 0) away from the root, and
// turning that back gives (1, 0, 0).
TEST_F(MS3DModelAnimation, SetupJointsMovesBoundVerticesAndNormalsIntoJointSpace) {
    Ms3dWriter w;
    const float turn[3] = {0.0f, 0.0f, PI / 2};
    const float at[3] = {1.0f, 0.0f, 0.0f};
    const float below[3] = {0.0f, -2.0f, 0.0f};
    w.addJoint("root", "", turn, at);
    w.addJoint("child", "root", ZERO, below);
    w.addVertex(1.0f, 1.0f, 0.0f, 0);
    w.addVertex(3.0f, 0.0f, 0.0f, 1); // the child's rest position
    w.addVertex(5.0f, 5.0f, 5.0f);
    const float st[3] = {0.0f, 0.0f, 0.0f};
    w.addTriangle(0, 1, 2, st, st);
    for (auto& normal : w.triangles[0].normals) {
        normal[0] = 0.0f;
        normal[1] = 1.0f;
        normal[2] = 0.0f;
    }
    // A count of 0 leaves the model without an animation, and no update follows, so the poses
    // checked here come from the load itself.
    load(w, "0");

    const MS3DJoint& child = model->joints[1];
    expectMatrixNear(child.absolute, model->joints[0].absolute * child.relative, 0.0f);
    expectNear(child.absolute.getTranslation(), Vector3(3.0f, 0.0f, 0.0f));
    expectNear(Vector3(model->vertices[0].location[0], model->vertices[0].location[1], 0.0f),
               Vector3(1.0f, 0.0f, 0.0f));
    expectNear(Vector3(model->vertices[1].location[0], model->vertices[1].location[1],
                       model->vertices[1].location[2]),
               Vector3());
    EXPECT_EQ(model->vertices[2].location[0], 5.0f);

    // Bound corners' normals are turned back by the rest rotation; the unbound one is as read.
    const float* n0 = model->triangles[0].vertexNormals[0];
    expectNear(Vector3(n0[0], n0[1], n0[2]), Vector3(1.0f, 0.0f, 0.0f));
    const float* n2 = model->triangles[0].vertexNormals[2];
    EXPECT_EQ(Vector3(n2[0], n2[1], n2[2]), Vector3(0.0f, 1.0f, 0.0f));

    // At rest every vertex is drawn where the file put it.
    for (int i = 0; i < 3; ++i)
        expectNear(drawnAt(i),
                   Vector3(w.vertices[i].location[0], w.vertices[i].location[1], w.vertices[i].location[2]));
}

// The keys at 1 s and 3 s hold (0, 0, 0) and (2, 4, 6), so at 2 s the vertex is halfway, at (1, 2,
// 3). Before the first key and after the last one the nearest value holds; nothing is
// extrapolated.
TEST_F(MS3DModelAnimation, TranslationKeysInterpolateAndHoldAtTheEnds) {
    Ms3dWriter w;
    w.addJoint("root", "", ZERO, ZERO);
    w.addTranslationKey(0, 1.0f, 0.0f, 0.0f, 0.0f);
    w.addTranslationKey(0, 3.0f, 2.0f, 4.0f, 6.0f);
    w.addVertex(0.0f, 0.0f, 0.0f, 0);
    load(w);
    const std::pair<float, Vector3> cases[] = {
        {0.5f, Vector3(0, 0, 0)}, {1.0f, Vector3(0, 0, 0)}, {2.0f, Vector3(1, 2, 3)},
        {3.0f, Vector3(2, 4, 6)}, {7.0f, Vector3(2, 4, 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        updateAt(c.first);
        expectNear(drawnAt(0), c.second);
    }
    EXPECT_EQ(model->joints[0].currentTranslationKey, 2); // past the last key
}

TEST_F(MS3DModelAnimation, RotationKeysSlerpHalfWay) {
    Ms3dWriter w;
    w.addJoint("root", "", ZERO, ZERO);
    w.addRotationKey(0, 0.0f, 0.0f, 0.0f, 0.0f);
    w.addRotationKey(0, 1.0f, 0.0f, 0.0f, PI / 2);
    w.addVertex(1.0f, 0.0f, 0.0f, 0);
    load(w);
    updateAt(0.5f);
    expectNear(drawnAt(0), Vector3(0.70711f, 0.70711f, 0.0f));
    // Between two keys the cursor is the index of the later one, the key being approached.
    EXPECT_EQ(model->joints[0].currentRotationKey, 1);
    updateAt(1.0f);
    expectNear(drawnAt(0), Vector3(0.0f, 1.0f, 0.0f));
}

// If the keys replaced the rest pose instead of adding to it, the vertex would be drawn at (1, 1,
// 0).
TEST_F(MS3DModelAnimation, KeysAreRelativeToTheRestPose) {
    Ms3dWriter w;
    const float turn[3] = {0.0f, 0.0f, PI / 2};
    const float at[3] = {5.0f, 0.0f, 0.0f};
    w.addJoint("root", "", turn, at);
    w.addRotationKey(0, 0.0f, 0.0f, 0.0f, PI / 2);
    w.addTranslationKey(0, 0.0f, 1.0f, 0.0f, 0.0f);
    w.addVertex(5.0f, 1.0f, 0.0f, 0); // (1, 0, 0) in the joint's space
    load(w);
    updateAt(0.25f);
    // relative × (turn then shift): (1,0,0) -> (0,1,0) -> (1,1,0) -> rest turn -> (-1,1,0) -> + (5,0,0)
    expectNear(drawnAt(0), Vector3(4.0f, 1.0f, 0.0f));
}

// Both joints rest at (0, 0, 2), so z = 2 in the results shows that the rest offset survives. The
// kind of key a joint lacks adds no shift or turn.
TEST_F(MS3DModelAnimation, KeysOfOneKindKeepTheRestValueOfTheOther) {
    Ms3dWriter w;
    const float at[3] = {0.0f, 0.0f, 2.0f};
    w.addJoint("shifted", "", ZERO, at);
    w.addTranslationKey(0, 0.0f, 0.0f, 1.0f, 0.0f);
    w.addJoint("turned", "", ZERO, at);
    w.addRotationKey(1, 0.0f, 0.0f, 0.0f, PI / 2);
    w.addVertex(1.0f, 0.0f, 2.0f, 0);
    w.addVertex(1.0f, 0.0f, 2.0f, 1);
    load(w);
    updateAt(0.5f);
    expectNear(drawnAt(0), Vector3(1.0f, 1.0f, 2.0f));
    expectNear(drawnAt(1), Vector3(0.0f, 1.0f, 2.0f));
}

// The finger's vertex is (1, 0, 0) in its joint. Its own key turns that to (0, 1, 0), the offset
// makes it (2, 1, 0), and the arm's quarter turn gives (-1, 2, 0).
TEST_F(MS3DModelAnimation, ChildrenFollowTheirParentsWithOrWithoutKeys) {
    Ms3dWriter w;
    const float along[3] = {2.0f, 0.0f, 0.0f};
    w.addJoint("arm", "", ZERO, ZERO);
    w.addRotationKey(0, 0.0f, 0.0f, 0.0f, 0.0f);
    w.addRotationKey(0, 1.0f, 0.0f, 0.0f, PI / 2);
    w.addJoint("hand", "arm", ZERO, along); // no keys of its own
    w.addJoint("finger", "arm", ZERO, along);
    w.addRotationKey(2, 0.0f, 0.0f, 0.0f, PI / 2);
    w.addVertex(3.0f, 0.0f, 0.0f, 1);
    w.addVertex(3.0f, 0.0f, 0.0f, 2);
    load(w);
    updateAt(1.0f);
    expectNear(drawnAt(0), Vector3(0.0f, 3.0f, 0.0f));
    expectNear(drawnAt(1), Vector3(-1.0f, 2.0f, 0.0f));
}

TEST_F(MS3DModelAnimation, JointsWithoutKeysStayAtRestWhileAnimationsRun) {
    Ms3dWriter w;
    const float turn[3] = {0.3f, 0.2f, 0.1f};
    w.addJoint("a", "", turn, turn);
    w.addJoint("b", "a", turn, turn);
    load(w);
    updateAt(2.0f);
    EXPECT_EQ(model->currentAnimation, "a");
    for (int i = 0; i < 2; ++i)
        expectMatrixNear(model->joints[i].final, model->joints[i].absolute, 1e-6f);
}

// Naming the running animation again or an unknown one changes nothing, and the lookup must not
// add "run" to the map. A real switch sets the time to 0 but leaves lastTick as the last update
// set it.
TEST_F(MS3DModelAnimation, SetAnimationRestartsOnlyForAnotherKnownName) {
    load(ms3dTriangleModel(), "2 walk 0 10 walk idle 20 30 idle");
    updateAt(2.0f);
    ASSERT_FLOAT_EQ(model->animationTime, 2.0f);
    const uint32_t tick = model->lastTick;
    model->setAnimation("walk");
    EXPECT_FLOAT_EQ(model->animationTime, 2.0f);
    model->setAnimation("run");
    EXPECT_EQ(model->currentAnimation, "walk");
    EXPECT_FLOAT_EQ(model->animationTime, 2.0f);
    EXPECT_EQ(model->animations.count("run"), 0u);
    model->setAnimation("idle");
    EXPECT_EQ(model->currentAnimation, "idle");
    EXPECT_EQ(model->animationTime, 0.0f);
    EXPECT_EQ(model->lastTick, tick);
}

// At 30 fps jump lasts one second. The step to 1.2 s passes its end by 0.2 s, yet idle starts at 0
// and not at 0.2.
TEST_F(MS3DModelAnimation, EndingDropsLeftoverTimeAndTimeAddsOncePerTick) {
    load(ms3dTriangleModel(), "2 jump 0 30 idle idle 30 90 idle", 30.0f);
    updateAt(0.4f);
    updateAt(0.4f); // a second update in the same frame adds nothing
    EXPECT_FLOAT_EQ(model->animationTime, 0.4f);
    updateAt(1.2f);
    EXPECT_EQ(model->currentAnimation, "idle");
    EXPECT_EQ(model->animationTime, 0.0f);

    load(ms3dTriangleModel(), "2 jump 0 30 idle idle 30 90 idle", 30.0f);
    updateAt(1.0f); // exactly the duration also ends it
    EXPECT_EQ(model->currentAnimation, "idle");
    EXPECT_EQ(model->animationTime, 0.0f);
}

// The animation lasts two seconds. When it ends, the unknown next name leaves no current
// animation, adds nothing to the map and puts the vertex back at rest.
TEST_F(MS3DModelAnimation, ANextNamingNothingStopsAtRest) {
    Ms3dWriter w;
    w.addJoint("root", "", ZERO, ZERO);
    w.addTranslationKey(0, 0.0f, 1.0f, 0.0f, 0.0f);
    w.addVertex(0.0f, 0.0f, 0.0f, 0);
    load(w, "1 wave 0 2 nowhere");
    updateAt(1.0f);
    expectNear(drawnAt(0), Vector3(1.0f, 0.0f, 0.0f));
    updateAt(3.0f);
    EXPECT_TRUE(model->currentAnimation.empty());
    EXPECT_EQ(model->animations.size(), 1u);
    expectNear(drawnAt(0), Vector3(0.0f, 0.0f, 0.0f));
    updateAt(4.0f);
    EXPECT_TRUE(model->currentAnimation.empty());
}

// An animation with equal start and end frames is over as soon as it begins, so following next
// without a stop would never return. Holding frame 5 of a slide from 0 to 10 draws the vertex at x
// = 5.
TEST_F(MS3DModelAnimation, ZeroLengthChainsEndTheUpdateAndHoldTheirFrame) {
    Ms3dWriter w;
    w.addJoint("root", "", ZERO, ZERO);
    w.addTranslationKey(0, 0.0f, 0.0f, 0.0f, 0.0f);
    w.addTranslationKey(0, 10.0f, 10.0f, 0.0f, 0.0f);
    w.addVertex(0.0f, 0.0f, 0.0f, 0);
    load(w, "1 pose 5 5 pose");
    updateAt(1.0f);
    EXPECT_EQ(model->currentAnimation, "pose");
    expectNear(drawnAt(0), Vector3(5.0f, 0.0f, 0.0f));

    // Here the loop runs through three animations of no length. The test leaves open which one is
    // current and asks just that the update returns with one still set.
    load(w, "3 a 3 3 b b 4 4 c c 6 6 a");
    updateAt(1.0f);
    EXPECT_FALSE(model->currentAnimation.empty());
    EXPECT_EQ(model->animations.size(), 3u);
}
