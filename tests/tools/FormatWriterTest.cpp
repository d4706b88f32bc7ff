// The generator's writers produce exactly the bytes of the formats the game
// reads, and the generator writes the same folder on every run.
#include "DataFileFormat.h"

#include "csg/csgObject.h"
#include "csg/csgPolygon.h"
#include "csg/csgVertex.h"
#include "support/CsgFixtures.h"
#include "support/TempDir.h"
#include "tools/CsgWriter.h"
#include "tools/DataSet.h"
#include "tools/Image.h"
#include "tools/Synth.h"
#include "tools/TgaWriter.h"
#include "tools/WavWriter.h"

#include <gtest/gtest.h>

#include <cmath>

// Two pixels cover the channel order, the rounding and the alpha. Red is stored as 0, 0, 255, and
// the second pixel as 255, 128, 0 because 0.5 * 255 = 127.5 rounds up. With alpha the pixels take
// four bytes, so the alpha values stand at offsets 3 and 7 after the header.
TEST(FormatWriters, TgaIsTypeTwoWithRowsInImageOrderAndBlueFirst) {
    Image img(2, 1);
    img.set(0, 0, Color{1, 0, 0, 1});
    img.set(1, 0, Color{0, 0.5f, 1, 0});
    const std::string rgb = TgaWriter::encode(img, false);
    const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0};
    ASSERT_EQ(rgb.size(), 18u + 6u);
    EXPECT_EQ(rgb.compare(0, 18, std::string(reinterpret_cast<const char*>(header), 18)), 0);
    const unsigned char pixels[6] = {0, 0, 255, 255, 128, 0};
    EXPECT_EQ(rgb.compare(18, 6, std::string(reinterpret_cast<const char*>(pixels), 6)), 0);
    const std::string rgba = TgaWriter::encode(img, true);
    ASSERT_EQ(rgba.size(), 18u + 8u);
    EXPECT_EQ((unsigned char)rgba[16], 32);
    EXPECT_EQ((unsigned char)rgba[18 + 3], 255);
    EXPECT_EQ((unsigned char)rgba[18 + 7], 0);
}

// Samples are clipped to the range -1 to 1 and scaled by 32767, so 0.5 gives 16383.5, rounded to
// 16384. The scale is symmetric, which is why -2 ends at -32767 and not at -32768.
TEST(FormatWriters, WavIsMonoSixteenBitPcmAndClipsLoudSamples) {
    TempDir dir;
    const std::string path = dir.write("s.wav", WavWriter::encode({0.0f, 0.5f, 2.0f, -2.0f}));
    WavInfo w = readWav(path);
    ASSERT_TRUE(w.valid);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.rate, 44100);
    EXPECT_EQ(w.bits, 16);
    EXPECT_EQ(w.samples, (std::vector<short>{0, 16384, 32767, -32767}));
}

TEST(FormatWriters, CsgTextLoadsIntoTheTerrainNodeWithItsCoordinates) {
    // Declared before the solid, so the registry is there when the solid loads and is destroyed
    // after it.
    CsgTestRegistry registry;
    TempDir dir;
    CsgWriter csg;
    int g = csg.addGroup("terrain_grass");
    // The winding sets the normal: (b - a) x (c - a) = (0, 0, 1.25) x (1/3, 0, 0) points along +y.
    // The third has no finite decimal form, so it shows whether the text keeps enough digits. The
    // file is saved with its extension and loaded without it.
    int a = csg.addVertex(g, {0, 0, 0}, 0.0, 0.0);
    int b = csg.addVertex(g, {0, 0, 1.25}, 0.0, 0.5);
    int c = csg.addVertex(g, {1.0 / 3.0, 0, 0}, 0.25, 0.0);
    csg.addFace(g, a, b, c);
    ASSERT_TRUE(csg.save(dir.path() + "/tri.csg"));
    csgObject solid;
    ASSERT_TRUE(solid.load(dir.path() + "/tri"));
    ASSERT_EQ(solid.getNumFaces(), 1u);
    ASSERT_EQ(solid.getNumGroups(), 1u);
    const csgPolygon* face = (*solid.getGroup(0))[0];
    EXPECT_NEAR(face->getNormal().y, 1.0, 1e-12) << "corners a, b, c face up";
    EXPECT_NEAR(face->getC()->position.x, 1.0 / 3.0, 1e-9);
    EXPECT_DOUBLE_EQ(face->getUvB().y, 0.5);
}

// The body holds exactly 441 periods, so the tail carries on in the phase in which the body began.
// Blending the two must then leave the wave as it was, and a change in the samples means that the
// tail was lined up wrongly.
TEST(FormatWriters, LoopSeamKeepsWhatRepeatsInPhaseAndJoinsTheEnds) {
    // 441 Hz repeats every 100 samples; the body is 44100 samples, the tail 4410 more.
    std::vector<float> s(Synth::samples(1.1));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = float(std::sin(2.0 * 3.14159265358979323846 * 441.0 * double(i) / Synth::RATE));
    std::vector<float> original(s.begin(), s.begin() + 44100);
    Synth::makeLoop(s, 0.1);
    ASSERT_EQ(s.size(), 44100u);
    // The step of 97 has no common factor with the period of 100 samples, so the checks reach
    // every phase of the wave.
    for (size_t i = 0; i < s.size(); i += 97)
        ASSERT_NEAR(s[i], original[i], 1e-3) << i;
    // From the last sample to the first is one ordinary step of the wave (about 0.063).
    EXPECT_LT(std::fabs(s.front() - s.back()), 0.065f);
}

// The lists of names are compared first, so the loop over one run covers the files of both. The
// contents are compared inside EXPECT_TRUE so that a failure prints the file name and not two
// whole binary files.
TEST(FormatWriters, GeneratorWritesTheSameFilesOnEveryRun) {
    TempDir first, second;
    DataSet a(first.path()), b(second.path());
    ASSERT_TRUE(a.writeAll());
    ASSERT_TRUE(b.writeAll());
    ASSERT_EQ(a.written(), b.written());
    for (const std::string& f : a.written())
        EXPECT_TRUE(readWholeFile(first.path() + "/" + f) == readWholeFile(second.path() + "/" + f)) << f;
}
