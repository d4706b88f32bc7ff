// The game's only way to make sound: plays sound files as streams on numbered
// channels (0 music, 1 effects, 2 the rocket's release, 3 walking and
// jumping). One stream per file name, opened on the first play and owned
// until the destructor stops and closes them all. Registers itself.
#pragma once

#include <map>
#include <string>

struct FSOUND_STREAM;

class SoundControl {
public:
    SoundControl();
    ~SoundControl();
    SoundControl(const SoundControl&) = delete;
    SoundControl& operator=(const SoundControl&) = delete;

    // The loop flag counts only at a file's first successful play.
    void play(const char* file, bool loop, int channel);
    void stop(const char* file);

private:
    std::map<std::string, FSOUND_STREAM*> streams;
};
