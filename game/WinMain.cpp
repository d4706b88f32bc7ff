#include "game/WinMain.h"

#include "core/InputControl.h"
#include "core/ModuleManager.h"
#include "game/GameLoader.h"
#include "game/GameLoop.h"
#include "render/Renderer.h"

#include <fstream>

bool g_windowActive = true;
char g_fpsText[32] = {};

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        g_moduleManager->getRenderer()->resize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_ACTIVATE:
        // Only the minimised flag counts; a window without focus keeps running.
        g_windowActive = HIWORD(wParam) == 0;
        return 0;
    case WM_SYSCOMMAND:
        // No screen saver and no monitor power-off while the game runs.
        if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER)
            return 0;
        break;
    default:
        break;
    }
    InputControl* input = g_moduleManager ? g_moduleManager->getInputControl() : nullptr;
    if (input && input->handleMessage(message, wParam, lParam))
        return 1;
    return DefWindowProcA(window, message, wParam, lParam);
}

void loadLevelList(std::vector<std::string>* out) {
    std::ifstream file;
    if (!GameLoader::openText(&file, "level/levels.lev"))
        return;
    // A list that ends early yields the names it has.
    for (const std::string& name : GameLoader::readLevelList(file))
        out->push_back(name);
}

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    GameLoop game;
    if (!game.startUp(instance))
        return 1;
    while (game.runFrame() == GameLoop::FrameResult::Continue) {
    }
    game.shutDown();
    return game.exitCode();
}
