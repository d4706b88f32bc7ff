// The frame clock: the tick count at the end of the last frame and that
// frame's length in seconds. Registers itself; the registry owns it.
#pragma once

#include <cstdint>

class Timer {
public:
    Timer();
    ~Timer();

    void update();
    float getDelta() const { return deltaSeconds; }
    uint32_t getLastTicks() const { return lastTicks; }
    uint32_t getTime() const; // the current tick count, read anew

private:
    uint32_t lastTicks;
    float deltaSeconds = 0.0f;
};
