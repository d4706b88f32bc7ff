#include "core/SoundControl.h"

#include "core/DebugLog.h"
#include "core/ModuleManager.h"
#include "platform/Fmod.h"

SoundControl::SoundControl() {
    debugLog("Sound Control constructed\n");
    g_moduleManager->setSoundControl(this);
    // A missing sound device only means a silent game, so the result is not looked at.
    FSOUND_Init(44100, 32, 0);
}

SoundControl::~SoundControl() {
    // std::map iterates by name, so the streams go in the order of their names.
    while (!streams.empty()) {
        auto first = streams.begin();
        FSOUND_Stream_Stop(first->second);
        FSOUND_Stream_Close(first->second);
        streams.erase(first);
    }
    FSOUND_Close();
    debugLog("Sound Control destructed\n");
}

void SoundControl::play(const char* file, bool loop, int channel) {
    if (!file)
        return;
    auto found = streams.find(file);
    if (found != streams.end()) {
        FSOUND_Stream_Play(channel, found->second);
        return;
    }
    FSOUND_STREAM* stream = FSOUND_Stream_Open(file, FSOUND_2D, 0, 0);
    if (!stream)
        return; // nothing stored: the next play of this file tries again
    if (loop)
        FSOUND_Stream_SetMode(stream, FSOUND_2D | FSOUND_LOOP_NORMAL);
    FSOUND_Stream_Play(channel, stream);
    // The key is our own copy of the name: callers may pass a buffer that dies.
    streams.emplace(std::string(file), stream);
}

void SoundControl::stop(const char* file) {
    if (!file)
        return;
    auto found = streams.find(file);
    if (found != streams.end())
        FSOUND_Stream_Stop(found->second);
}
