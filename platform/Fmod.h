// The sound-library interface the game is written against (streams played on
// numbered channels), implemented by this folder on SDL2_mixer.
#pragma once

struct FSOUND_STREAM;

#define FSOUND_LOOP_OFF 0x00000001
#define FSOUND_LOOP_NORMAL 0x00000002
#define FSOUND_2D 0x00002000

// Results follow the library's convention: non-zero for success.
signed char FSOUND_Init(int mixRate, int maxSoftwareChannels, unsigned int flags);
void FSOUND_Close();
FSOUND_STREAM* FSOUND_Stream_Open(const char* name, unsigned int mode, int offset, int length);
signed char FSOUND_Stream_SetMode(FSOUND_STREAM* stream, unsigned int mode);
int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream);
signed char FSOUND_Stream_Stop(FSOUND_STREAM* stream);
signed char FSOUND_Stream_Close(FSOUND_STREAM* stream);
