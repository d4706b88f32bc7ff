/*
 * Turns fixed tables of names and generator settings into files under one root folder. Each group
 * walks its own table, builds the content in memory, hands it to a writer together with a path
 * from path(), and passes the outcome to record(). A failed write does not stop the run: the
 * remaining entries are still tried, and the failure list decides the final result. The table
 * names become file names, so renaming an entry also means changing whatever loads it, such as the
 * viewer's model list and crater paths.
 */
#include "tools/DataSet.h"

#include "tools/CraterBuilder.h"
#include "tools/CreatureModel.h"
#include "tools/EffectTextures.h"
#include "tools/FileOutput.h"
#include "tools/FontAtlas.h"
#include "tools/HudAtlas.h"
#include "tools/PropModels.h"
#include "tools/SoundEffects.h"
#include "tools/SurfaceTextures.h"
#include "tools/TerrainBuilder.h"
#include "tools/TgaWriter.h"
#include "tools/TuneComposer.h"
#include "tools/WavWriter.h"

#include <functional>

namespace {
struct Island {
    const char* name;
    TerrainBuilder::Params params;
    int pieces; // cut into this many pieces of equal column ranges
    // Room for two names, so pieces can be 2 at most; buildPiece() results are named by index from
    // here.
    const char* pieceNames[2];
};

// The islands every level is built from. A large island is split so that no
// piece carries more than about two thousand faces into collision and craters.
const Island ISLANDS[] = {
    {"mainland", {7, 32, 22, 10.0, 2.0, 34.0, -30.0, 0.55}, 2, {"mainland_west", "mainland_east"}},
    {"isle_a", {13, 14, 14, 9.0, 2.0, 24.0, -30.0, 0.6}, 1, {"isle_a", nullptr}},
    {"isle_b", {21, 12, 18, 9.0, 2.0, 20.0, -30.0, 0.5}, 1, {"isle_b", nullptr}},
    {"rock_stack", {5, 8, 8, 7.0, 3.0, 40.0, -30.0, 0.3}, 1, {"rock_stack", nullptr}},
};

struct Crater {
    const char* name;
    // The viewer cuts with boxes of half size 10, 15 and 3.5, so these radii stay 0.05, 0.05 and
    // 0.02 inside them.
    double radius; // kept a little inside the projectile's blast box
    int rings, segments;
};

const Crater CRATERS[] = {
    {"sphere", 9.95, 10, 16},
    {"sphereDynamite", 14.95, 12, 18},
    {"shotgunsphere", 3.48, 8, 12},
};
} // namespace

DataSet::DataSet(std::string folder) : root(std::move(folder)) {}

// The path is listed whatever the outcome, so failures is always a subset of files.
void DataSet::record(const std::string& relative, bool ok) {
    files.push_back(relative);
    if (!ok)
        failures.push_back(relative);
}

// Both lists only grow, so the result covers all five groups, and a second call on the same object
// would add to the first call's entries.
bool DataSet::writeAll() {
    writeTerrain();
    writeCraters();
    writeTextures();
    writeSounds();
    writeModels();
    return failures.empty();
}

void DataSet::writeTerrain() {
    for (const Island& island : ISLANDS) {
        TerrainBuilder builder(island.params);
        int columns = builder.cellsX();
        for (int i = 0; i < island.pieces; ++i) {
            // Multiplying before dividing makes one piece end where the next begins and the last
            // one end at the full count: 33 columns in 2 pieces give 0 to 16 and 16 to 33.
            CsgWriter piece =
                builder.buildPiece(columns * i / island.pieces, columns * (i + 1) / island.pieces);
            std::string rel = std::string("csg/") + island.pieceNames[i] + ".csg";
            record(rel, piece.save(path(rel)));
        }
    }
}

void DataSet::writeCraters() {
    for (const Crater& c : CRATERS) {
        std::string rel = std::string("csg/") + c.name + ".csg";
        record(rel, CraterBuilder::ball(c.radius, c.rings, c.segments).save(path(rel)));
    }
}

void DataSet::writeTextures() {
    struct Entry {
        const char* name;
        std::function<Image()> make;
        // Passed to TgaWriter::save as its last argument; the viewer passes false there for
        // screenshots, whose pixels all have alpha 1.
        bool alpha;
    };
    const Entry entries[] = {
        {"hud", HudAtlas::build, true},
        {"explosion", EffectTextures::explosion, true},
        {"smoke", EffectTextures::smoke, true},
        {"water", SurfaceTextures::water, true},
        {TerrainBuilder::EARTH_TEXTURE, SurfaceTextures::earth, false},
        {TerrainBuilder::GRASS_TEXTURE, SurfaceTextures::grass, false},
        {TerrainBuilder::SAND_TEXTURE, SurfaceTextures::sand, false},
        {"sky", SurfaceTextures::sky, false},
        {"wurm_skin", SurfaceTextures::wurmSkin, false},
        {"wurm_eye", SurfaceTextures::wurmEye, false},
        {"weapon_metal", SurfaceTextures::metal, false},
        {"weapon_wood", SurfaceTextures::wood, false},
        {"weapon_khaki", SurfaceTextures::khaki, false},
        {"dynamite", SurfaceTextures::dynamite, false},
        {"beamer", SurfaceTextures::beamer, false},
        {"rocket", SurfaceTextures::rocket, false},
    };
    // Each picture is built within the save call and dropped after it, so the loop holds one at a
    // time.
    for (const Entry& e : entries) {
        std::string rel = std::string("textures/") + e.name + ".tga";
        record(rel, TgaWriter::save(path(rel), e.make(), e.alpha));
    }
    // A placeholder: render() replaces the whole image, size included, on success. When it fails,
    // the && skips the save, so no blank font is written, yet the file is still recorded as
    // failed.
    Image font(1, 1);
    bool rendered = FontAtlas::render(FontAtlas::DEFAULT_FONT, font);
    record("textures/font.tga", rendered && TgaWriter::save(path("textures/font.tga"), font, true));
}

void DataSet::writeSounds() {
    struct Entry {
        const char* file;
        std::vector<float> (*make)();
    };
    const Entry entries[] = {
        {"sound/music/pirate1.wav", TuneComposer::pirateJig},
        {"sound/sfx/Walk.wav", SoundEffects::walk},
        {"sound/sfx/WORMSPRING.wav", SoundEffects::spring},
        {"sound/sfx/ROCKETPOWERUP.wav", SoundEffects::rocketPowerUp},
        {"sound/sfx/ROCKETPOWERRELEASE.wav", SoundEffects::rocketRelease},
        {"sound/sfx/Missile.wav", SoundEffects::missile},
        {"sound/sfx/Explosion1.wav", SoundEffects::explosion},
        {"sound/sfx/ShotGunFire.wav", SoundEffects::shotgun},
        {"sound/sfx/Teleport.wav", SoundEffects::teleport},
        {"sound/sfx/bomber.wav", SoundEffects::bomber},
        {"sound/sfx/fuse.wav", SoundEffects::fuse},
    };
    for (const Entry& e : entries)
        record(e.file, WavWriter::save(path(e.file), e.make()));
}

void DataSet::writeModels() {
    struct Entry {
        const char* name;
        Ms3dWriter (*make)();
    };
    const Entry entries[] = {
        {"sky", PropModels::sky},
        {"wurm", CreatureModel::build},
        {"bazooka", PropModels::bazooka},
        {"shotgun", PropModels::shotgun},
        {"dynamite", PropModels::dynamite},
        {"beamer", PropModels::beamer},
        {"airstrike", PropModels::airstrike},
        {"rocket", PropModels::rocket},
        {"dynamiteprojectile", PropModels::dynamiteProjectile},
    };
    for (const Entry& e : entries) {
        // Kept in a variable because both the mesh and the animation list are taken from it.
        Ms3dWriter model = e.make();
        std::string rel = std::string("mesh/") + e.name + ".ms3d";
        record(rel, FileOutput::write(path(rel), model.serialize()));
        // A model without animations gets no .ani file. When there is one, it is recorded apart
        // from the mesh, so either can fail alone.
        if (!model.animations.empty()) {
            std::string ani = std::string("mesh/") + e.name + ".ani";
            record(ani, FileOutput::write(path(ani), model.aniText()));
        }
    }
}
