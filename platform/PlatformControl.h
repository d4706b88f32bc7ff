// Controls of the window-system and sound layer for tests and tools: a
// replaceable clock and a replaceable sound backend. The game never calls them.
#pragma once

#include "platform/Fmod.h"
#include "platform/Win32Api.h"

// Replaces the source of GetTickCount; null restores the monotonic clock.
typedef DWORD (*TickSource)();
void platformSetTickSource(TickSource source);

// Replaces the sound library behind the FSOUND_ calls; null restores the real one.
struct FmodBackend {
    signed char (*init)(int mixRate, int maxSoftwareChannels, unsigned int flags);
    void (*close)();
    FSOUND_STREAM* (*streamOpen)(const char* name, unsigned int mode, int offset, int length);
    signed char (*streamSetMode)(FSOUND_STREAM* stream, unsigned int mode);
    int (*streamPlay)(int channel, FSOUND_STREAM* stream);
    signed char (*streamStop)(FSOUND_STREAM* stream);
    signed char (*streamClose)(FSOUND_STREAM* stream);
};
void platformSetFmodBackend(const FmodBackend* backend);
