// The real frame loop in-process for gameplay tests: hand-made data in a
// scratch folder (the working directory while the session lives), the
// scripted clock stepping 10 ms a frame, the recording sound stand-in, and
// input pushed as platform events that the loop's message pump translates.
// Needs a display: run under xvfb-run.
#pragma once

#include "game/GameLoop.h"
#include "support/GameFolder.h"
#include "support/RecordingSound.h"

#include <cstdint>
#include <string>

class GameSession {
public:
    explicit GameSession(const GameDataSet& data);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    bool start();
    // One frame of the loop; false when it asked to quit.
    bool frame();
    bool frames(int count);
    // Runs frames until done() answers true or the limit passes; true when done.
    template <class Done> bool runUntil(Done done, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            if (!frame())
                return false;
        }
        return done();
    }
    // Runs one frame and reads the screen text in the given colour whose
    // glyphs start at the given fraction of the window height (GL feedback).
    std::string frameText(float heightFraction, const float rgb[3]);
    void key(const char* name, bool down);
    // Down in one frame, up in the next, which sees the press.
    void tap(const char* name);

    GameLoop& loop() { return game; }
    RecordingSound& sound() { return recorder; }

private:
    GameFolder folder;
    RecordingSound recorder;
    GameLoop game;
    bool started = false;
};
