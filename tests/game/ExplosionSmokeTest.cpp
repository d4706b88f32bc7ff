// The explosion sprite's frames, sound and removal; the smoke trail's emission
// spacing, ring of slots, fading and removal; the test cube.
// The window-system header goes first: it defines what GL's header would.
#include "platform/Win32Api.h"

#include "support/FeedbackCapture.h"
#include "support/TestGame.h"

#include "core/Matrix.h"
#include "core/ModuleManager.h"
#include "core/SceneNode.h"
#include "game/Explosion.h"
#include "game/ParticleSystem.h"
#include "game/Testnode.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

// The scene takes the new node in, and the returned pointer is only good while the node stays
// there. Tests that expect a removal ask world.inScene afterwards and leave the pointer alone.
Explosion* addExplosion(TestGame& world) {
    Explosion* explosion = new Explosion("explosion", Vector3(1, 2, 3), 10);
    world.root()->addChild(explosion);
    return explosion;
}

// The system starts without a puff and notes the current tick, so an emit needs more than 50 ms of
// frames after this call.
ParticleSystem* addSmoke(TestGame& world) {
    ParticleSystem* smoke = new ParticleSystem("smoke");
    world.root()->addChild(smoke);
    return smoke;
}

// Identity projection and view: world x and y are device coordinates.
void flatView() {
    // Both matrices must be reset, and modelview is left as the current mode. A quad drawn after
    // this call lands at its own coordinates: in the 320 pixel wide window x = -0.5 becomes pixel
    // 80.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

} // namespace

// The sheet has 25 cells of 40 ms. Age 39 is still cell 0, age 500 gives 500 / 40 = 12, and age
// 1000 would give 25 but is held at the last cell, 24.
TEST(ExplosionTest, ShowsTheSheetCellOfItsAgeAndGoesAfterASecond) {
    TestGame world(TestGame::withDisplay());
    ASSERT_TRUE(world.ok());
    Explosion* explosion = addExplosion(world);
    EXPECT_EQ(0, explosion->currentFrame());
    struct Age {
        uint32_t ms;
        int frame;
    };
    // Ages count from creation and must rise, because the loop turns them into unsigned steps.
    const Age ages[] = {{39, 0}, {40, 1}, {500, 12}, {960, 24}, {999, 24}, {1000, 24}};
    uint32_t age = 0;
    for (const Age& a : ages) {
        // frame() takes a step, not an absolute time: going from 40 to 500 advances the clock by
        // 460 ms.
        world.frame(a.ms - age);
        age = a.ms;
        // An assertion that stops the test, because the next line reads through a pointer that
        // would dangle if the explosion had already gone.
        ASSERT_EQ(1u, world.inScene<Explosion>().size()) << a.ms;
        EXPECT_EQ(a.frame, explosion->currentFrame()) << a.ms;
    }
    // Cell 12 is row 2, column 2 of a five by five sheet, so both texture coordinates start at 2 *
    // 0.2 = 0.4.
    EXPECT_EQ(0.4f, explosion->frames[12].x);
    EXPECT_EQ(0.4f, explosion->frames[12].y);
    // This makes the age 1001 ms. Exactly 1000 ms still keeps the node, so the removal test is
    // strictly greater.
    world.frame(1);
    EXPECT_TRUE(world.inScene<Explosion>().empty());
}

TEST(ExplosionTest, AFrameTickBeforeTheStartShowsTheFirstCell) {
    TestGame world(TestGame::withDisplay());
    ASSERT_TRUE(world.ok());
    // Made in the middle of a long frame: the current tick is ahead of the frame's.
    world.advanceClock(100);
    // The start tick is now 100 ms later than the frame tick, so the age is negative. Taken as an
    // unsigned number it would be huge and pick the last cell instead of the first.
    Explosion* explosion = addExplosion(world);
    EXPECT_EQ(0, explosion->currentFrame());
}

TEST(ExplosionTest, PlaysItsSoundOnceOnTheEffectsChannel) {
    TestGame world(TestGame::withDisplay());
    ASSERT_TRUE(world.ok());
    addExplosion(world);
    // No frame has run yet: making the explosion and adding it is enough to start the sound.
    EXPECT_EQ(1, world.sound().count(SoundCall::PLAY, "sound/sfx/Explosion1.wav"));
    EXPECT_EQ(1, world.sound().channelOf("sound/sfx/Explosion1.wav"));
    EXPECT_FALSE(world.sound().isLooped("sound/sfx/Explosion1.wav"));
    world.frames(120);
    // The sound is left to run out by itself, so no stop call may be recorded over these frames.
    EXPECT_EQ(0, world.sound().count(SoundCall::STOP, "sound/sfx/Explosion1.wav"));
}

TEST(ExplosionTest, DrawsOneCameraFacingSquareWithTheCellOfItsAge) {
    TestGame world(TestGame::withDisplay());
    ASSERT_TRUE(world.ok());
    Explosion* explosion = new Explosion("explosion", Vector3(0, 0, 0), 0.5f);
    world.root()->addChild(explosion);
    world.frame(500);
    // Set after the frame and right before the capture, so that matrices left by the frame cannot
    // shift the quad.
    flatView();
    FeedbackCapture capture;
    explosion->render();
    std::vector<FeedbackQuad> quads = capture.finish();
    ASSERT_EQ(1u, quads.size());
    const FeedbackQuad& q = quads[0];
    // At 500 ms the cell is 12 again, which spans 0.4 to 0.6 in both directions.
    EXPECT_NEAR(0.4f, q.minS(), 1e-6);
    EXPECT_NEAR(0.6f, q.maxS(), 1e-6);
    EXPECT_NEAR(0.4f, q.minT(), 1e-6);
    EXPECT_NEAR(0.6f, q.maxT(), 1e-6);
    // The half size 0.5 covers the middle half of the window.
    EXPECT_NEAR(80.0f, q.minX(), 1.0f);
    EXPECT_NEAR(240.0f, q.maxX(), 1.0f);
    // Right-top carries the smaller t: the top edge of the cell.
    for (const FeedbackVertex& v : q.corners)
        EXPECT_EQ(v.y > 120.0f, v.t < 0.5f);
    // Drawing must leave lighting and depth writes switched on, or whatever is drawn next would
    // inherit the changed state.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
}

TEST(SmokeTest, EmitsAtMostOncePerFiftyMillisecondsWithJitter) {
    TestGame world(TestGame::withDisplay());
    ASSERT_TRUE(world.ok());
    ParticleSystem* smoke = addSmoke(world);
    smoke->emit(Vector3(5, 5, 5));
    EXPECT_EQ(0, smoke->emitted) << "not 50 ms after construction";
    world.frame(51);
    // Seeding twice with the same value lets the test draw the three numbers that emit will draw.
    // The order matters: the first number goes to z, the second to y and the third to x.
    crtSrand(7);
    int rz = crtRand(), ry = crtRand(), rx = crtRand();
    crtSrand(7);
    smoke->emit(Vector3(5, 5, 5));
    // Same tick as the call before, so it is refused: neither the counter nor the next slot moves.
    smoke->emit(Vector3(9, 9, 9));
    EXPECT_EQ(1, smoke->emitted);
    EXPECT_EQ(1, smoke->next);
    EXPECT_EQ(1.0f, smoke->life[0]);
    // Maps 0 to -0.25 and 32767 to +0.25, so a puff starts at most a quarter unit from the given
    // point on each axis.
    auto jitter = [](int r) { return static_cast<float>(0.5 * (r / 32767.0 - 0.5)); };
    EXPECT_FLOAT_EQ(5 + jitter(rx), smoke->positions[0].x);
    EXPECT_FLOAT_EQ(5 + jitter(ry), smoke->positions[0].y);
    EXPECT_FLOAT_EQ(5 + jitter(rz), smoke->positions[0].z);
    world.frame(50);
    smoke->emit(Vector3(5, 5, 5));
    EXPECT_EQ(1, smoke->emitted) << "exactly 50 ms is not enough";
    world.frame(1);
    smoke->emit(Vector3(5, 5, 5));
    EXPECT_EQ(2, smoke->emitted);
}

// There are 200 slots, filled in order. Steps of 60 ms clear the 50 ms spacing, so puff i lands in
// slot i with x close to i, and every emit of the loop counts.
TEST(SmokeTest, TheTwoHundredAndFirstPuffReusesTheFirstSlot) {
    TestGame world(TestGame::withDisplay());
    ASSERT_TRUE(world.ok());
    ParticleSystem* smoke = addSmoke(world);
    for (int i = 0; i < 200; ++i) {
        world.frame(60);
        smoke->emit(Vector3(static_cast<float>(i), 0, 0));
    }
    // The index has wrapped from 199 to 0, while the emitted counter keeps rising past 200.
    EXPECT_EQ(0, smoke->next);
    world.frame(60);
    smoke->emit(Vector3(1000, 0, 0));
    EXPECT_EQ(201, smoke->emitted);
    EXPECT_EQ(1, smoke->next);
    EXPECT_NEAR(1000.0f, smoke->positions[0].x, 0.25f);
    // Slot 1 still holds the second puff, which shows that the wrap overwrote one slot and no
    // more.
    EXPECT_NEAR(1.0f, smoke->positions[1].x, 0.25f);
}

TEST(SmokeTest, PuffsFadeWithFrameTimeAndGrowAsTheyFade) {
    TestGame world(TestGame::withDisplay());
    ASSERT_TRUE(world.ok());
    ParticleSystem* smoke = addSmoke(world);
    world.frame(100);
    smoke->emit(Vector3(0, 0, 0));
    world.frame(250);
    // Life drops by one per second: 1 - 0.25 = 0.75 after a 250 ms frame.
    EXPECT_FLOAT_EQ(0.75f, smoke->life[0]);
    flatView();
    FeedbackCapture capture;
    smoke->render();
    std::vector<FeedbackQuad> quads = capture.finish();
    ASSERT_FALSE(quads.empty());
    // The live puff: alpha 0.75 and half size (1 - 0.75) * 3, the rest of the
    // window and beyond clipped away for the spent slots.
    bool found = false;
    for (const FeedbackQuad& q : quads)
        if (q.first().a > 0.7f) {
            found = true;
            EXPECT_NEAR(0.75f, q.first().a, 1e-3);
            // The half size is 0.75 and the jitter at most 0.25, so the left edge is never below
            // -1 and is not clipped. With x = 0.1 the edge is 160 * (1 + 0.1 - 0.75) = 56.
            EXPECT_NEAR(160.0f * (1.0f + smoke->positions[0].x - 0.75f), q.minX(), 1.0f);
        }
    EXPECT_TRUE(found);
    // Three more quarter seconds use up the remaining 0.75, and life ends at zero, not below.
    world.frames(3, 250);
    EXPECT_EQ(0.0f, smoke->life[0]);
}

TEST(SmokeTest, GoesFiveSecondsAfterItsLastPuffButNeverWithoutOne) {
    TestGame world(TestGame::withDisplay());
    ASSERT_TRUE(world.ok());
    ParticleSystem* unused = addSmoke(world);
    ParticleSystem* smoke = addSmoke(world);
    world.frame(100);
    smoke->emit(Vector3(0, 0, 0));
    // Exactly 5000 ms after the puff both systems remain; the single millisecond that follows
    // removes the one that emitted.
    world.frame(5000);
    EXPECT_EQ(2u, world.inScene<ParticleSystem>().size());
    world.frame(1);
    std::vector<ParticleSystem*> left = world.inScene<ParticleSystem>();
    ASSERT_EQ(1u, left.size());
    EXPECT_EQ(unused, left[0]);
    // The system that never emitted has no last puff to count from, so even a minute more does not
    // remove it.
    world.frame(60000);
    EXPECT_EQ(1u, world.inScene<ParticleSystem>().size());
}

TEST(SmokeTest, StaysWhileLinkedAndClearsItsFeedersPointerWhenItGoes) {
    TestGame world(TestGame::withDisplay());
    ASSERT_TRUE(world.ok());
    ParticleSystem* smoke = addSmoke(world);
    ParticleSystem* feederPointer = smoke;
    // The link holds the address of the feeder's pointer, so that variable must outlive the link.
    smoke->link(&feederPointer);
    world.frame(100);
    smoke->emit(Vector3(0, 0, 0));
    world.frame(6000);
    ASSERT_EQ(1u, world.inScene<ParticleSystem>().size()) << "its feeder still flies";
    // Unlinking lifts the hold. The last puff is already more than five seconds old, so the next
    // frame removes the system.
    smoke->link(nullptr);
    world.frame(1);
    EXPECT_TRUE(world.inScene<ParticleSystem>().empty());

    ParticleSystem* other = addSmoke(world);
    ParticleSystem* otherPointer = other;
    other->link(&otherPointer);
    // Deleting it from outside while it is still linked has to write null into the feeder's
    // variable, or the feeder would keep a dangling pointer.
    world.root()->deleteChild(other);
    EXPECT_EQ(nullptr, otherPointer);
}

TEST(TestnodeTest, NamesItsTextureAndBoxesItsCube) {
    TestGame world(TestGame::withDisplay());
    ASSERT_TRUE(world.ok());
    Testnode cube("Rocket", 0.2f);
    EXPECT_EQ(nullptr, cube.getTexture()) << "there is no texture called Rocket";
    // The size argument is half the edge length: 0.2 gives a box from -0.2 to 0.2.
    EXPECT_EQ(Vector3(-0.2f, -0.2f, -0.2f), cube.localBox->min);
    EXPECT_EQ(Vector3(0.2f, 0.2f, 0.2f), cube.localBox->max);
    Testnode textured("smoke", 1.0f);
    EXPECT_NE(nullptr, textured.getTexture());
}

TEST(TestnodeTest, EveryFaceIsWoundOutwardAndShowsTheWholeTexture) {
    TestGame world(TestGame::withDisplay());
    ASSERT_TRUE(world.ok());
    Testnode cube("Rocket", 0.4f);
    Matrix tiltX, turnY;
    tiltX.setRotationX(0.6f);
    turnY.setRotationY(0.8f);
    // Tilting about two axes turns three faces towards the viewer and three away. With half size
    // 0.4 the corners lie about 0.69 from the centre, so no turn can push them into the clip
    // planes.
    cube.worldMatrix = tiltX * turnY;
    flatView();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    // Identity projection: the eye looks down -z and a face on the viewer's
    // side of the centre lies deeper than 0.5 in window depth.
    for (GLenum culled : {GL_BACK, GL_FRONT}) {
        glCullFace(culled);
        FeedbackCapture capture;
        cube.render();
        std::vector<FeedbackQuad> faces = capture.finish();
        EXPECT_EQ(3u, faces.size());
        for (const FeedbackQuad& face : faces) {
            float depth = 0;
            for (const FeedbackVertex& v : face.corners) {
                // Averages the corners to get the depth of the face's centre. A face wound the
                // wrong way would turn up in the wrong culling pass and fail the depth check
                // below.
                depth += v.z / face.corners.size();
                EXPECT_TRUE(v.s == 0.0f || v.s == 1.0f);
                EXPECT_TRUE(v.t == 0.0f || v.t == 1.0f);
            }
            EXPECT_EQ(culled == GL_BACK, depth > 0.5f);
        }
    }
    // Undoes the culling side and depth test changed above, so later drawing in this context does
    // not inherit them.
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
}
