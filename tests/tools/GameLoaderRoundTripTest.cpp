// The generated data read back through the game's own loaders: textures
// through the texture cache, solids through the terrain node, models through
// the model node, sounds through the sound layer, and creatures dropped onto
// each level with the real collision sweep.
#include "DataFileFormat.h"

#include "collision/CollisionDetection.h"
#include "collision/CollisionPacket.h"
#include "core/InputControl.h"
#include "core/ModuleManager.h"
#include "core/SceneNode.h"
#include "core/SoundControl.h"
#include "core/Timer.h"
#include "csg/csgObject.h"
#include "game/DeferredDeletion.h"
#include "game/GameLoader.h"
#include "game/WaterNode.h"
#include "game/Wurm.h"
#include "platform/Fmod.h"
#include "platform/Win32Api.h"
#include "render/GLTextureLoader.h"
#include "render/MS3DModel.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "support/CsgFixtures.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {
// Returns names without folder or extension, the form in which the loaders here take them. Sorting
// is needed because a directory iterator promises no order.
std::vector<std::string> namesIn(const std::string& folder, const std::string& extension) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == extension)
            out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The modules the loaders take from the registry, around a GL window.
class GameData : public ::testing::Test {
protected:
    // The registry comes first, because the modules created after it are not kept here and are
    // found again through g_moduleManager. The window has to exist before any texture is loaded.
    // If it fails, the assertion leaves before the texture modules are made.
    void SetUp() override {
        g_moduleManager = new ModuleManager;
        new Timer;
        new CollisionDetection;
        context = std::make_unique<GLTestContext>();
        ASSERT_TRUE(context->ok());
        (new GLTextureLoader)->setPath("./textures/");
        new TextureManager;
    }
    // Runs even when SetUp stopped early, so the texture manager may be missing and is tested for
    // null. The registry goes last because the texture release above still needs it.
    void TearDown() override {
        // The textures go while their context still exists.
        if (g_moduleManager->getTextureManager())
            g_moduleManager->getTextureManager()->releaseAll();
        context.reset();
        delete g_moduleManager;
        g_moduleManager = nullptr;
    }
    std::unique_ptr<GLTestContext> context;
};

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; a bad level still
// gives a root, with whatever pieces were read. The caller's box grows by each piece and later
// sets the area for the drops.
std::unique_ptr<SceneNode> buildLevel(const std::string& level, BoundingBox& box) {
    std::vector<LevelPiece> pieces;
    EXPECT_TRUE(readLevel("./level/" + level + ".lev", pieces));
    auto root = std::make_unique<SceneNode>("root");
    for (const LevelPiece& p : pieces) {
        auto* piece = new csgObject;
        EXPECT_TRUE(piece->load("./csg/" + p.solid));
        root->addChild(piece);
        const double* n = p.numbers;
        // The order matters: scale, then the turns about x, y and z, then the move. Moving first
        // would let the later scale and turns shift the piece away from its place. The box is
        // merged after all of them so that it covers the placed piece.
        piece->scale(n[0], n[1], n[2]);
        piece->rotateX(n[3]);
        piece->rotateY(n[4]);
        piece->rotateZ(n[5]);
        piece->translate(n[6], n[7], n[8]);
        box.merge(*piece->localBox);
    }
    root->update();
    return root;
}
} // namespace

TEST_F(GameData, EveryTextureLoadsThroughTheTextureCache) {
    for (const std::string& name : namesIn("textures", ".tga")) {
        Texture* t = g_moduleManager->getTextureManager()->getTexture(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_GT(t->getWidth(), 0) << name;
    }
}

// Corners at the same position are welded first, since faces that merely touch would otherwise
// count as open edges. A positive signed volume means that the faces point outward; an inside-out
// solid would be closed as well but have a negative volume.
TEST_F(GameData, EverySolidLoadsClosedAndOutwardWithItsTextures) {
    for (const std::string& name : namesIn("csg", ".csg")) {
        csgObject solid;
        ASSERT_TRUE(solid.load("./csg/" + name)) << name;
        CsgMesh mesh = welded(meshOf(solid));
        CsgClosedness closed = checkClosed(mesh);
        EXPECT_TRUE(closed.closed) << name << ": " << closed.firstBad;
        EXPECT_GT(signedVolume(mesh), 0.0) << name;
        for (Texture* t : solid.getTextures())
            EXPECT_NE(t, nullptr) << name;
    }
}

TEST_F(GameData, CratersCutIntoEveryTerrainPieceLeaveItClosed) {
    for (const char* name : {"mainland_west", "isle_a", "rock_stack"}) {
        csgObject piece;
        ASSERT_TRUE(piece.load(std::string("./csg/") + name));
        // A rocket hitting the top near the middle of the piece.
        Vector3 mid = (piece.localBox->min + piece.localBox->max) * 0.5f;
        csgObject crater;
        ASSERT_TRUE(crater.load("./csg/sphere"));
        // The crater is centred at half the height of the top, so a piece whose top is at 12 is
        // cut around y = 6, in the middle of its x and z range.
        crater.translate(mid.x, piece.localBox->max.y * 0.5, mid.z);
        // Kept to prove that the cut took place: a piece that the crater missed would stay closed
        // and pass the first check.
        size_t before = piece.getNumFaces();
        piece.subtract(&crater);
        CsgMesh mesh = welded(meshOf(piece));
        EXPECT_TRUE(checkClosed(mesh).closed) << name << ": " << checkClosed(mesh).firstBad;
        EXPECT_NE(piece.getNumFaces(), before) << name;
    }
}

TEST_F(GameData, EveryModelLoadsAndTheCreatureAnimates) {
    for (const std::string& name : namesIn("mesh", ".ms3d")) {
        MS3DModel model("<MilkShape Model>");
        ASSERT_TRUE(model.load(name)) << name;
        EXPECT_FALSE(model.triangles.empty()) << name;
        for (size_t i = 0; i < model.materials.size(); ++i) {
            // A material may have no texture name, and only a named one must have found its
            // texture.
            if (model.materials[i].textureFilename && model.materials[i].textureFilename[0]) {
                EXPECT_NE(model.materials[i].texture, nullptr) << name << " material " << i;
            }
        }
    }
    MS3DModel wurm("<MilkShape Model>");
    ASSERT_TRUE(wurm.load("wurm"));
    EXPECT_GE(wurm.joints.size(), 3u);
    for (const char* a : {"idle", "walk", "jump"})
        EXPECT_EQ(wurm.animations.count(a), 1u) << a;
    EXPECT_EQ(wurm.currentAnimation, "idle");
    for (const MS3DJoint& joint : wurm.joints) {
        EXPECT_FALSE(joint.rotationKeys.empty());
        // Each joint must have as many rotation keys as translation keys, and at least one.
        EXPECT_EQ(joint.rotationKeys.size(), joint.translationKeys.size());
    }
    // The creature stands on the ground of its collision ellipsoid and fits inside its label height.
    EXPECT_NEAR(wurm.localBox->min.y + 3.0f, -5.0f, 0.3f);
    EXPECT_LT(wurm.localBox->max.y - 3.0f, 10.0f);
}

// The sound layer is opened before the first stream and closed after the last. Each stream is
// closed within its own turn, so they do not pile up, and one that fails to open does not stop the
// others from being tried.
TEST_F(GameData, EverySoundOpensThroughTheSoundLayer) {
    FSOUND_Init(44100, 32, 0);
    for (const char* folder : {"sound/sfx", "sound/music"})
        for (const std::string& name : namesIn(folder, ".wav")) {
            std::string file = std::string(folder) + "/" + name + ".wav";
            FSOUND_STREAM* s = FSOUND_Stream_Open(file.c_str(), 0x2000, 0, 0);
            EXPECT_NE(s, nullptr) << file;
            if (s)
                FSOUND_Stream_Close(s);
        }
    FSOUND_Close();
}

TEST_F(GameData, CreaturesDroppedWithTheCollisionSweepLandOnEveryLevel) {
    std::vector<std::string> levels;
    ASSERT_TRUE(readNameList("level/levels.lev", levels));
    // A fixed seed gives the same drop points on every run, so a failure can be repeated.
    crtSrand(7);
    for (const std::string& level : levels) {
        BoundingBox box;
        std::unique_ptr<SceneNode> root = buildLevel(level, box);
        int landed = 0;
        const int drops = 60;
        for (int i = 0; i < drops; ++i) {
            CollisionPacket packet;
            packet.ellipsoidRadius = Vector3(2, 5, 2);
            // crtRand() / 32767.0 runs from 0 to 1 and is stretched over the box: with x from -50
            // to 50, a draw of 0 gives -50 and a draw of 32767 gives 50. Starting 20 above the
            // highest terrain keeps the ellipsoid, 5 high from its centre, clear of it.
            packet.worldPosition =
                Vector3(float(crtRand() / 32767.0 * (box.max.x - box.min.x) + box.min.x), box.max.y + 20.0f,
                        float(crtRand() / 32767.0 * (box.max.z - box.min.z) + box.min.z));
            packet.worldVelocity = Vector3(0, -10000, 0);
            g_moduleManager->getCollisionDetection()->collideAndStop(&packet, root.get());
            // A body that misses the terrain falls far below -10 and is not counted. One that was
            // stopped must have its centre above 0.
            if (packet.worldPosition.y >= -10.0f) {
                ++landed;
                EXPECT_GT(packet.worldPosition.y, 0.0f) << level;
            }
        }
        // The box also spans gaps between the pieces, so misses are expected. At least 20 of the
        // 60 drops must land.
        EXPECT_GE(landed * 3, drops) << level << ": " << landed << " of " << drops;
    }
}

TEST_F(GameData, EveryLevelLoadsWithAllItsPiecesTeamsAndWater) {
    new InputControl;
    new SoundControl;
    std::vector<std::string> levels;
    ASSERT_TRUE(readNameList("level/levels.lev", levels));
    std::vector<TeamEntry> teams;
    ASSERT_TRUE(readTeamList("teams/teams.tm", teams));
    std::vector<std::string> names;
    for (const TeamEntry& t : teams) {
        TeamFile file;
        ASSERT_TRUE(readTeamFile("teams/" + t.name + ".tm", file));
        // Takes the first t.creatures names of each team, so the file must hold at least that
        // many. The names are joined in team order, the order in which the creatures are expected
        // in the scene.
        names.insert(names.end(), file.names.begin(), file.names.begin() + t.creatures);
    }
    crtSrand(11);
    for (const std::string& level : levels) {
        std::vector<LevelPiece> pieces;
        ASSERT_TRUE(readLevel("./level/" + level + ".lev", pieces));
        SceneNode* root = nullptr;
        {
            // The loader is gone before the scene is looked at, so the scene must not depend on
            // it.
            GameLoader loader;
            root = loader.loadLevel(level);
        }
        ASSERT_NE(root, nullptr) << level;
        const std::vector<SceneNode*>& c = root->children;
        // One sky, the pieces, the creatures and one water node: 5 pieces and 6 creatures make 13
        // children. The index sums below rely on this order, so the size is asserted before any
        // child is read.
        ASSERT_EQ(c.size(), 1 + pieces.size() + names.size() + 1) << level;
        auto* sky = dynamic_cast<MS3DModel*>(c[0]);
        ASSERT_NE(sky, nullptr);
        EXPECT_FALSE(sky->triangles.empty()) << "the sky loaded";
        for (size_t i = 0; i < pieces.size(); ++i)
            EXPECT_NE(c[1 + i]->asCsgObject(), nullptr) << level << " piece " << i;
        for (size_t i = 0; i < names.size(); ++i) {
            Wurm* w = c[1 + pieces.size() + i]->asWurm();
            ASSERT_NE(w, nullptr) << level;
            EXPECT_EQ(w->getWurmName(), names[i]) << level;
            EXPECT_GT(w->getPosition().y, 0.0f) << level << " " << names[i] << " stands above the water";
        }
        EXPECT_NE(dynamic_cast<WaterNode*>(c.back()), nullptr) << level;
        // Each round is deleted and the deletion queue emptied before the next level loads, so
        // that one level does not run into the next.
        GameLoader::deleteRound();
        DeferredDeletion::flush();
    }
}
