// Checks of the generated data folder (the tests run inside it): every name
// the game opens is there, the text lists parse and name files that exist, and
// the binary files have the layouts the loaders accept.
#include "DataFileFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

namespace {
// Paths are relative to the data folder, and upper and lower case count on file systems that tell
// them apart. The entries ending in .wav also drive the sound test at the end, so a sound added
// here is checked for its format too.
const char* const GAME_FILES[] = {
    "level/levels.lev",
    "teams/teams.tm",
    "textures/font.tga",
    "textures/hud.tga",
    "textures/water.tga",
    "textures/explosion.tga",
    "textures/smoke.tga",
    "mesh/sky.ms3d",
    "mesh/wurm.ms3d",
    "mesh/wurm.ani",
    "mesh/rocket.ms3d",
    "mesh/dynamiteprojectile.ms3d",
    "mesh/bazooka.ms3d",
    "mesh/shotgun.ms3d",
    "mesh/dynamite.ms3d",
    "mesh/beamer.ms3d",
    "mesh/airstrike.ms3d",
    "csg/sphere.csg",
    "csg/sphereDynamite.csg",
    "csg/shotgunsphere.csg",
    "sound/music/pirate1.wav",
    "sound/sfx/Walk.wav",
    "sound/sfx/WORMSPRING.wav",
    "sound/sfx/ROCKETPOWERUP.wav",
    "sound/sfx/ROCKETPOWERRELEASE.wav",
    "sound/sfx/Missile.wav",
    "sound/sfx/Explosion1.wav",
    "sound/sfx/ShotGunFire.wav",
    "sound/sfx/Teleport.wav",
    "sound/sfx/bomber.wav",
    "sound/sfx/fuse.wav",
};

// Sounds whose last sample must lead into the first without a jump. A name listed here gets the
// seam check in the sound test.
const char* const LOOPED_SOUNDS[] = {"sound/music/pirate1.wav",     "sound/sfx/Walk.wav",
                                     "sound/sfx/ROCKETPOWERUP.wav", "sound/sfx/Missile.wav",
                                     "sound/sfx/bomber.wav",        "sound/sfx/fuse.wav"};

// v & (v - 1) clears the lowest set bit, which leaves nothing when there was just one: 64 & 63 =
// 0, but 96 & 95 = 64. The first test keeps out zero, which would otherwise pass.
bool powerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}

std::vector<std::string> filesIn(const std::string& folder, const std::string& extension) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == extension)
            out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Works only for pictures with 32 bits, so the tests check bpp before they call it. Row 0 is the
// first row in the file. In a picture 8 wide, the alpha at (1, 2) is byte (2 * 8 + 1) * 4 + 3 =
// 71.
float alphaAt(const TgaInfo& t, int x, int y) {
    return t.pixels[(size_t(y) * t.width + x) * 4 + 3] / 255.0f;
}

// Largest alpha inside a pixel rectangle [x0, x1) x [y0, y1).
float maxAlpha(const TgaInfo& t, int x0, int y0, int x1, int y1) {
    // Starts from zero, so an empty rectangle counts as fully transparent.
    float m = 0.0f;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            m = std::max(m, alphaAt(t, x, y));
    return m;
}
} // namespace

TEST(GeneratedData, EveryFileTheGameOpensExistsUnderItsExactName) {
    for (const char* f : GAME_FILES)
        EXPECT_TRUE(std::filesystem::is_regular_file(f)) << f;
}

TEST(GeneratedData, LevelListNamesAtLeastThreeLevelsOfSeveralLoadablePieces) {
    std::vector<std::string> levels;
    ASSERT_TRUE(readNameList("level/levels.lev", levels));
    EXPECT_GE(levels.size(), 3u);
    for (const std::string& level : levels) {
        std::vector<LevelPiece> pieces;
        ASSERT_TRUE(readLevel("./level/" + level + ".lev", pieces)) << level;
        EXPECT_GE(pieces.size(), 3u) << level;
        for (const LevelPiece& p : pieces) {
            EXPECT_TRUE(std::filesystem::is_regular_file("./csg/" + p.solid + ".csg"))
                << level << " " << p.solid;
            // The first three numbers are the scale. Zero would flatten the piece, and a negative
            // value would mirror it.
            for (int i = 0; i < 3; ++i)
                EXPECT_GT(p.numbers[i], 0.0) << level << " " << p.solid << " scale";
        }
    }
}

TEST(GeneratedData, TeamsHaveTwoToFourNamedCreaturesAndDistinctColours) {
    std::vector<TeamEntry> teams;
    ASSERT_TRUE(readTeamList("teams/teams.tm", teams));
    ASSERT_GE(teams.size(), 2u);
    // Equal colours fall together in the set, so at the end it is as large as the team list only
    // if no two teams share one.
    std::set<std::vector<float>> colours;
    for (const TeamEntry& t : teams) {
        EXPECT_GE(t.creatures, 2) << t.name;
        EXPECT_LE(t.creatures, 4) << t.name;
        TeamFile file;
        ASSERT_TRUE(readTeamFile("teams/" + t.name + ".tm", file)) << t.name;
        EXPECT_GE(int(file.names.size()), t.creatures) << t.name << ": every creature gets its own name";
        for (float c : file.color) {
            EXPECT_GE(c, 0.0f);
            EXPECT_LE(c, 1.0f);
        }
        colours.insert({file.color[0], file.color[1], file.color[2]});
    }
    EXPECT_EQ(colours.size(), teams.size());
}

// readTga() accepts nothing but uncompressed true colour, so the valid flag covers that part and
// only the sides are left to test.
TEST(GeneratedData, TexturesAreUncompressedTrueColourWithPowerOfTwoSides) {
    std::vector<std::string> files = filesIn("textures", ".tga");
    EXPECT_GE(files.size(), 5u);
    for (const std::string& f : files) {
        TgaInfo t = readTga(f);
        ASSERT_TRUE(t.valid) << f;
        EXPECT_TRUE(powerOfTwo(t.width) && powerOfTwo(t.height)) << f << " " << t.width << "x" << t.height;
    }
}

TEST(GeneratedData, FontHasWhiteGlyphsInTheLeftHalfOfTheirCells) {
    TgaInfo t = readTga("textures/font.tga");
    ASSERT_TRUE(t.valid);
    ASSERT_EQ(t.bpp, 32);
    const int cell = t.width / 16;
    // Code i: column i mod 16, row i div 16 from the top, and the file starts at the bottom row.
    auto cellRect = [&](int code, int& x0, int& y0) {
        x0 = (code % 16) * cell;
        // In a picture 256 pixels on each side a cell is 16 wide. 'A' is 65, so column 1 and row
        // 4, which gives x0 = 16 and y0 = 256 - 5 * 16 = 176.
        y0 = t.height - (code / 16 + 1) * cell;
    };
    for (int code : {int('A'), int('g'), int('0'), int('@'), int('~'), 0xe9}) {
        int x0, y0;
        cellRect(code, x0, y0);
        EXPECT_GT(maxAlpha(t, x0, y0, x0 + cell / 2, y0 + cell), 0.9f) << code;
        // Compared with exactly zero: even a faint pixel in the right half counts as ink outside
        // the glyph's half.
        EXPECT_EQ(maxAlpha(t, x0 + cell / 2, y0, x0 + cell, y0 + cell), 0.0f) << code;
    }
    // These codes must leave their whole cell empty, so drawing them shows nothing.
    for (int code : {0, int(' '), 10}) {
        int x0, y0;
        cellRect(code, x0, y0);
        EXPECT_EQ(maxAlpha(t, x0, y0, x0 + cell, y0 + cell), 0.0f) << code;
    }
    // 'T' is upright in texture space: its widest row, the bar, is at the larger t (a later row).
    int x0, y0;
    cellRect('T', x0, y0);
    int widestRow = -1, widest = 0;
    for (int y = y0; y < y0 + cell; ++y) {
        int ink = 0;
        for (int x = x0; x < x0 + cell; ++x)
            ink += alphaAt(t, x, y) > 0.5f;
        // The strict comparison keeps the first of several equally wide rows, so the thickness of
        // the bar does not move the result to its last row.
        if (ink > widest) {
            widest = ink;
            widestRow = y;
        }
    }
    EXPECT_GT(widestRow, y0 + cell / 2);
    // Faint edge pixels must be pure white as well, so that smoothing shows in the alpha alone and
    // blending brings in no dark rim.
    for (size_t i = 0; i < t.pixels.size(); i += 4) {
        if (t.pixels[i + 3]) {
            ASSERT_TRUE(t.pixels[i] == 255 && t.pixels[i + 1] == 255 && t.pixels[i + 2] == 255);
        }
    }
}

TEST(GeneratedData, HudAtlasHasItsSevenPicturesInTheirCells) {
    TgaInfo t = readTga("textures/hud.tga");
    ASSERT_TRUE(t.valid);
    ASSERT_EQ(t.bpp, 32);
    const int cell = t.width / 8;
    // A cell counts as used when one pixel in it is more than half opaque. Rows are counted from
    // the start of the file.
    auto used = [&](int column, int row) {
        return maxAlpha(t, column * cell, row * cell, (column + 1) * cell, (row + 1) * cell) > 0.5f;
    };
    EXPECT_TRUE(used(0, 0)) << "crosshair";
    EXPECT_TRUE(used(0, 1)) << "target marker";
    for (int row = 0; row < 5; ++row)
        EXPECT_TRUE(used(1, row)) << "weapon icon " << row;
    // The cells next to the filled ones must be free, which shows that no picture spills over and
    // that the grid has the expected size.
    EXPECT_FALSE(used(0, 2));
    EXPECT_FALSE(used(1, 5));
    EXPECT_FALSE(used(2, 0));
}

TEST(GeneratedData, ExplosionFramesAreSeparatedByTransparentGuttersAndFadeOut) {
    TgaInfo t = readTga("textures/explosion.tga");
    ASSERT_TRUE(t.valid);
    ASSERT_EQ(t.bpp, 32);
    // Kept as a fraction because the width need not divide by 5. At 256 a cell is 51.2 wide, so
    // the edges fall at 0, 51, 102, 153, 204 and 255, the last one held inside the picture by the
    // min.
    const double cell = t.width / 5.0;
    for (int i = 0; i <= 5; ++i) {
        int edge = std::min(t.width - 1, int(i * cell));
        // One counter runs along both the column and the row, which takes the picture to be
        // square.
        for (int k = 0; k < t.width; ++k) {
            ASSERT_LT(alphaAt(t, edge, k), 0.02f) << "column " << edge;
            ASSERT_LT(alphaAt(t, k, edge), 0.02f) << "row " << edge;
        }
    }
    // Frames run five to a row. Frame 12 is in column 2 and row 2, so at 256 its centre is 2.5 *
    // 51.2 = 128. The largest alpha in a block of 6 x 6 pixels is used, so one clear pixel at the
    // centre does not decide the result.
    auto centreAlpha = [&](int frame) {
        int cx = int((frame % 5 + 0.5) * cell), cy = int((frame / 5 + 0.5) * cell);
        return maxAlpha(t, cx - 3, cy - 3, cx + 3, cy + 3);
    };
    EXPECT_GT(centreAlpha(0), 0.9f);
    EXPECT_GT(centreAlpha(12), 0.5f);
    EXPECT_LT(centreAlpha(24), centreAlpha(12));
}

TEST(GeneratedData, SmokePuffIsOpaqueInTheMiddleAndClearAtTheEdge) {
    TgaInfo t = readTga("textures/smoke.tga");
    ASSERT_TRUE(t.valid);
    ASSERT_EQ(t.bpp, 32);
    EXPECT_GT(maxAlpha(t, t.width / 2 - 2, t.height / 2 - 2, t.width / 2 + 2, t.height / 2 + 2), 0.4f);
    // The edge must be exactly clear, or the square outline of the picture would show around the
    // puff.
    for (int k = 0; k < t.width; ++k) {
        EXPECT_EQ(alphaAt(t, k, 0), 0.0f);
        EXPECT_EQ(alphaAt(t, 0, k), 0.0f);
        EXPECT_EQ(alphaAt(t, k, t.height - 1), 0.0f);
    }
}

TEST(GeneratedData, RepeatingTexturesMatchAcrossTheirEdges) {
    for (const char* name : {"water", "terrain_grass", "terrain_sand", "terrain_earth"}) {
        TgaInfo t = readTga(std::string("textures/") + name + ".tga");
        ASSERT_TRUE(t.valid) << name;
        const int bytes = t.bpp / 8;
        // Works with or without alpha, because the byte count comes from the picture itself. Only
        // the three colour channels are compared.
        auto px = [&](int x, int y, int c) { return int(t.pixels[(size_t(y) * t.width + x) * bytes + c]); };
        // The jump across the seam is no larger than the usual step between neighbours.
        double seam = 0.0, inner = 0.0;
        // Both sums take the same number of pairs, across the edges for seam and across the middle
        // lines for inner, so they can be compared directly. The shared counter needs a square
        // picture.
        for (int k = 0; k < t.height; ++k)
            for (int c = 0; c < 3; ++c) {
                seam += std::abs(px(t.width - 1, k, c) - px(0, k, c)) +
                        std::abs(px(k, t.height - 1, c) - px(k, 0, c));
                inner += std::abs(px(t.width / 2, k, c) - px(t.width / 2 + 1, k, c)) +
                         std::abs(px(k, t.height / 2, c) - px(k, t.height / 2 + 1, c));
            }
        // The factor leaves room for ordinary variation, and the added 1 lets a flat picture pass,
        // where both sums are 0.
        EXPECT_LT(seam, inner * 2.0 + 1.0) << name;
    }
}

TEST(GeneratedData, SoundsAre44100HertzSixteenBitAndLoopsHaveNoSeam) {
    for (const char* f : GAME_FILES) {
        std::string name(f);
        // The length is tested first, since size() - 4 would wrap round for a shorter name.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".wav") != 0)
            continue;
        WavInfo w = readWav(f);
        ASSERT_TRUE(w.valid) << f;
        EXPECT_EQ(w.rate, 44100) << f;
        EXPECT_EQ(w.bits, 16) << f;
        // 4410 samples are a tenth of a second for one channel at this rate, so an almost empty
        // file fails.
        EXPECT_GT(w.samples.size(), 4410u) << f;
    }
    for (const char* f : LOOPED_SOUNDS) {
        WavInfo w = readWav(f);
        ASSERT_TRUE(w.valid) << f;
        std::vector<int> steps;
        for (size_t i = 1; i < w.samples.size(); ++i)
            steps.push_back(std::abs(w.samples[i] - w.samples[i - 1]));
        std::sort(steps.begin(), steps.end());
        // The step that about 99 in 100 do not exceed: of 44099 sorted steps it is number 43658.
        // Using this and not the largest step keeps a few sharp clicks inside the sound from
        // hiding a bad seam.
        int typical = steps[steps.size() * 99 / 100];
        int seam = std::abs(w.samples.front() - w.samples.back());
        // When the sound repeats, the last sample is followed by the first, so that jump is held
        // to the same measure. The extra 16 keeps very quiet sounds, whose steps are close to
        // zero, from failing over a tiny difference.
        EXPECT_LE(seam, typical + 16) << f;
    }
}
