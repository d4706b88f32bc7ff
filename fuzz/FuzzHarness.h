// The engine the fuzz targets feed: the game started as the program starts it
// (its modules, window, GL context and display) once per process, with no
// round running, a clock that only moves when a target moves it, and the data
// files a target writes.
// The working directory is a scratch copy of the game's data folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class FuzzHarness {
public:
    // The one harness of the process; the first call builds the engine. Its
    // modules live until the process ends (the registry stays reachable).
    static FuzzHarness& get();

    // Writes the bytes to the data file at the relative path, replacing it.
    void write(const std::string& relative, const uint8_t* data, size_t size) const;
    void copy(const std::string& from, const std::string& to) const;
    // Moves the clock on; the timer's frame then sees the step.
    void advance(uint32_t milliseconds) const;
    // Builds the named level through the game's level loader, runs its first
    // frame's update and ends the round again as a restart does.
    void playLevel(const std::string& level) const;

private:
    FuzzHarness();
};
