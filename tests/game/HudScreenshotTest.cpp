// Draws the frame counter and a message into the back buffer and checks that
// ink lands where the text belongs and nowhere else. With KV_SCREENSHOT_DIR
// set it also writes the frame there as text.ppm for a person to look at.
#include "core/ModuleManager.h"
#include "core/Timer.h"
#include "game/FrameTexts.h"
#include "game/Hud.h"
#include "game/WinMain.h"
#include "render/GLTextureLoader.h"
#include "support/StubTextures.h"
#include "support/TextScene.h"
#include "support/TinyGlyphTexture.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace {
const int W = 1024;
const int H = 768;

struct Box {
    int x0, y0, x1, y1; // pixels, bottom left origin, inclusive-exclusive
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

void writePpm(const std::string& path, const std::vector<uint8_t>& rgb) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << W << " " << H << "\n255\n";
    for (int y = H - 1; y >= 0; --y)
        out.write(reinterpret_cast<const char*>(&rgb[static_cast<size_t>(y * W * 3)]), W * 3);
}

class HudScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scene.ok()) << "no GL context: run the tests under xvfb-run";
        // The generated glyph image when the data folder has one, else our own.
        if (std::ifstream("textures/font.tga")) {
            (new GLTextureLoader())->setPath("./textures/");
        } else {
            glyphTexture = makeTinyGlyphTexture();
            (new StubTextureLoader())->provide("font", glyphTexture);
        }
        new Timer();
    }
    void TearDown() override {
        texts.reset();
        if (glyphTexture)
            glDeleteTextures(1, &glyphTexture);
    }

    TextScene scene{std::initializer_list<const char*>{}}; // brings its own loader
    GLuint glyphTexture = 0;
    std::unique_ptr<FrameTexts> texts;
};

TEST_F(HudScreenshotTest, CounterAndMessageInkTheirPlacesOnly) {
    texts = std::make_unique<FrameTexts>();
    Hud* hud = new Hud();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    std::strcpy(g_fpsText, "1236");
    texts->drawCounter();
    hud->showMessage("FPS Counter activated");
    hud->render();
    glFinish();

    std::vector<uint8_t> rgb(static_cast<size_t>(W * H * 3));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, W, H, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    if (const char* dir = std::getenv("KV_SCREENSHOT_DIR"))
        writePpm(std::string(dir) + "/text.ppm", rgb);

    // "1236" in 16-pixel cells ends at 0.95 of the width; the message in
    // 48-pixel cells is centred at 0.8 of the height.
    const Box counter{973 - 4 * 8, 730, 973 + 8, 730 + 16};
    const Box message{512 - 21 * 12, 614, 512 + 21 * 12 + 24, 614 + 48};
    int counterInk = 0, messageInk = 0, strayInk = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint8_t* p = &rgb[static_cast<size_t>((y * W + x) * 3)];
            if (p[0] + p[1] + p[2] < 60)
                continue;
            if (counter.contains(x, y))
                ++counterInk;
            else if (message.contains(x, y))
                ++messageInk;
            else
                ++strayInk;
        }
    EXPECT_GT(counterInk, 40);
    EXPECT_GT(messageInk, 1000);
    EXPECT_EQ(strayInk, 0);
}
} // namespace
