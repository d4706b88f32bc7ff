#include "game/GameLoop.h"

#include "collision/CollisionDetection.h"
#include "core/Frustrum.h"
#include "core/InputControl.h"
#include "core/ModuleManager.h"
#include "core/SceneNode.h"
#include "core/SoundControl.h"
#include "core/Timer.h"
#include "game/DeferredDeletion.h"
#include "game/FrameTexts.h"
#include "game/GameLoader.h"
#include "game/Hud.h"
#include "game/WinMain.h"
#include "render/Camera.h"
#include "render/GLRenderer.h"
#include "render/GLTextureLoader.h"
#include "render/TextureManager.h"

#include <GL/gl.h>

#include <cstdio>

namespace {

void showMessage(const char* text) {
    if (Hud* hud = g_moduleManager->getHud())
        hud->showMessage(text);
}

const char* onOff(bool on, const char* onText, const char* offText) {
    return on ? onText : offText;
}

} // namespace

bool GameLoop::startUp(HINSTANCE instance) {
    g_moduleManager = new ModuleManager;
    // Each module registers itself; the registry owns them from here on.
    new GLRenderer(WndProc, instance);
    new GLTextureLoader;
    new TextureManager;
    new InputControl;
    new Timer;
    new CollisionDetection;
    new SoundControl;
    crtSrand(g_moduleManager->getTimer()->getTime());

    Renderer* renderer = g_moduleManager->getRenderer();
    // The windowed window only comes first; its result does not matter.
    renderer->createWindow(false, 1024, 768, 32, "Kelvastor");
    if (!renderer->toggleFullscreen()) {
        // The renderer has told the player why; nothing more is made.
        delete g_moduleManager;
        g_moduleManager = nullptr;
        return false;
    }
    g_moduleManager->getTextureLoader()->setPath("./textures/");

    // The display is registered before the first level loads: the level's
    // first update already reports the active creature's weapons to it.
    new Hud;
    loadLevelList(&levelNames);
    if (!startRound()) {
        g_moduleManager->getRenderer()->killWindow();
        delete g_moduleManager;
        g_moduleManager = nullptr;
        return false;
    }

    texts = new FrameTexts();

    frameCount = 0;
    lastCounterTicks = g_moduleManager->getTimer()->getLastTicks();
    g_moduleManager->getSoundControl()->play("sound/music/pirate1.wav", true, 0);
    return true;
}

bool GameLoop::takeMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quitCode = static_cast<int>(msg.wParam);
            return false;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

GameLoop::FrameResult GameLoop::runFrame() {
    if (!takeMessages())
        return FrameResult::Quit;
    // Minimised: nothing runs but the messages, not even the timer.
    if (!g_windowActive)
        return FrameResult::Continue;
    InputControl* input = g_moduleManager->getInputControl();
    if (input->isKeyDown(VK_ESCAPE)) {
        quitCode = 0;
        return FrameResult::Quit;
    }
    handleDebugKeys(*input);

    Renderer* renderer = g_moduleManager->getRenderer();
    renderer->beginFrame();
    Hud* hud = g_moduleManager->getHud();
    if (hud)
        hud->reset();
    if (SceneNode* root = g_moduleManager->getSceneRoot())
        root->update();
    // What died during the update is freed only now that no update runs.
    DeferredDeletion::flush();
    drawScene();
    if (counterShown)
        texts->drawCounter();
    if (texts->drawRoundEnd(g_moduleManager->getTeamManager()) && input->wasKeyPressed(VK_RETURN)) {
        // Next round, at once within this frame: the scene root and then the
        // team manager are deleted and a new random level of the same list is
        // loaded; when none loads the game cannot go on.
        GameLoader::deleteRound();
        if (!startRound())
            return FrameResult::Quit;
    }
    advanceFrameCounter();
    input->update();
    renderer->swapBuffers();
    g_moduleManager->getTimer()->update();
    return FrameResult::Continue;
}

// A level that does not load is skipped for another; without any the game
// cannot go on.
bool GameLoop::startRound() {
    if (GameLoader::loadRandomLevel(levelNames))
        return true;
    if (levelNames.empty())
        std::fprintf(stderr, "Kelvastor: no level names in \"level/levels.lev\"\n");
    else
        std::fprintf(stderr, "Kelvastor: none of the %zu levels in \"level/levels.lev\" could be loaded\n",
                     levelNames.size());
    quitCode = 1;
    return false;
}

// Releases act once each, in this order; when several come in one frame the
// last message shown is the one that stays.
void GameLoop::handleDebugKeys(const InputControl& input) {
    Renderer* renderer = g_moduleManager->getRenderer();
    if (input.wasKeyPressed(VK_F2)) {
        counterShown = !counterShown;
        showMessage(onOff(counterShown, "FPS Counter activated", "FPS Counter deactivated"));
    }
    if (input.wasKeyPressed(VK_F3)) {
        polygonsFilled = !polygonsFilled;
        glPolygonMode(GL_FRONT_AND_BACK, polygonsFilled ? GL_FILL : GL_LINE);
    }
    if (input.wasKeyPressed(VK_F4))
        showMessage(onOff(renderer->toggleLinearFiltering(), "Texture filtering Linear",
                          "Texture filtering Nearest"));
    if (input.wasKeyPressed(VK_F5))
        showMessage(onOff(renderer->toggleMipmapping(), "MipMap activated", "MipMap deactivated"));
    if (input.wasKeyPressed(VK_F6)) {
        static const char* const MODES[] = {"Immediate Rendering Mode activated",
                                            "Vertex Array Rendering Mode activated",
                                            "VBO Mode activated - f****** slow"};
        int mode = renderer->cycleRenderMode();
        if (mode >= 0 && mode < 3)
            showMessage(MODES[mode]);
    }
    if (input.wasKeyPressed(VK_F7))
        showMessage("Font is made with Display Lists");
    if (input.wasKeyPressed(VK_F8)) {
        g_frustumCullingEnabled = !g_frustumCullingEnabled;
        showMessage(
            onOff(g_frustumCullingEnabled, "Frustum Culling activated", "Frustum Culling deactivated"));
    }
    if (input.wasKeyPressed(VK_F9))
        showMessage(onOff(renderer->toggleBlending(), "Transparency on", "Transparency off"));
    if (input.wasKeyPressed('T')) {
        texturingOn = !texturingOn;
        if (texturingOn)
            glEnable(GL_TEXTURE_2D);
        else
            glDisable(GL_TEXTURE_2D);
    }
}

// Without an active camera neither the scene nor the display is drawn.
void GameLoop::drawScene() {
    Camera* camera = g_moduleManager->getCamera();
    if (!camera)
        return;
    camera->apply();
    camera->render(g_moduleManager->getSceneRoot());
    if (Hud* hud = g_moduleManager->getHud())
        hud->render();
}

// About four updates a second, each showing the frames since the last one
// times 4; the frame that rewrites the text is not counted.
void GameLoop::advanceFrameCounter() {
    uint32_t now = g_moduleManager->getTimer()->getLastTicks();
    if (static_cast<int32_t>(now - lastCounterTicks) > 250) {
        std::snprintf(g_fpsText, sizeof(g_fpsText), "%d", frameCount * 4);
        lastCounterTicks = now;
        frameCount = 0;
    } else {
        ++frameCount;
    }
}

void GameLoop::shutDown() {
    // The fonts' display lists go with the context: delete them first.
    delete texts;
    texts = nullptr;
    levelNames.clear();
    g_moduleManager->getRenderer()->killWindow();
    delete g_moduleManager;
    g_moduleManager = nullptr;
}
