// The spine of the program: start-up of the modules and the window, one round
// of the frame loop, and the shutdown. WinMain runs them in a loop; tests run
// them in-process. The modules belong to the registry, which start-up creates
// and shutdown (or a failed start-up) deletes.
#pragma once

#include "platform/Win32Api.h"

#include <cstdint>
#include <string>
#include <vector>

class FrameTexts;
class InputControl;

class GameLoop {
public:
    enum class FrameResult { Continue, Quit };

    // False when the window could not be made; the registry is gone again then.
    bool startUp(HINSTANCE instance);
    // One round of the loop, unthrottled: messages first; while minimised
    // nothing else. Quit on the quit message or Escape held.
    FrameResult runFrame();
    void shutDown();
    // The quit message's code, or 0 after Escape.
    int exitCode() const { return quitCode; }

    const std::vector<std::string>& getLevelNames() const { return levelNames; }
    bool isCounterShown() const { return counterShown; }
    bool arePolygonsFilled() const { return polygonsFilled; }
    bool isTexturingOn() const { return texturingOn; }
    int getFrameCount() const { return frameCount; }

private:
    bool takeMessages();
    bool startRound();
    void handleDebugKeys(const InputControl& input);
    void drawScene();
    void advanceFrameCounter();

    std::vector<std::string> levelNames;
    int frameCount = 0;
    uint32_t lastCounterTicks = 0;
    bool counterShown = false;
    bool polygonsFilled = true;
    bool texturingOn = true;
    int quitCode = 0;
    FrameTexts* texts = nullptr; // owned; lives while the window does
};
