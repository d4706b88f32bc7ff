// The sound library's stream calls on SDL_mixer: each opened file is one
// stream (a decoded chunk), played on a numbered channel once or looped. A
// play on a channel ends whatever played there, which the game relies on to
// end the looping sounds it never stops by name. A replaced backend takes
// every call instead.
#include "platform/PlatformInternal.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <vector>

struct FSOUND_STREAM {
    Mix_Chunk* chunk = nullptr;
    bool loop = false;
    int channel = -1; // where it plays now, -1 when it does not
};

namespace {

const FmodBackend* g_backend = nullptr;
bool g_open = false;
// Which stream each channel last started, so a later play or stop knows. A
// sound that ran out keeps its entry; halting a silent channel is harmless,
// and SDL_mixer's finish callback would come from the audio thread.
std::vector<FSOUND_STREAM*> g_channelStream;

void forgetChannel(int channel) {
    if (channel < 0 || channel >= static_cast<int>(g_channelStream.size()))
        return;
    if (FSOUND_STREAM* s = g_channelStream[channel])
        s->channel = -1;
    g_channelStream[channel] = nullptr;
}

void haltStream(FSOUND_STREAM* stream) {
    if (stream->channel < 0)
        return;
    int channel = stream->channel;
    forgetChannel(channel);
    Mix_HaltChannel(channel);
}

signed char mixerInit(int mixRate, int channels, unsigned int) {
    if (g_open)
        return 1;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return 0;
    if (Mix_OpenAudio(mixRate, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    int allocated = Mix_AllocateChannels(std::max(channels, 1));
    g_channelStream.assign(static_cast<size_t>(allocated), nullptr);
    g_open = true;
    return 1;
}

void mixerShutdown() {
    if (!g_open)
        return;
    Mix_HaltChannel(-1);
    for (size_t c = 0; c < g_channelStream.size(); ++c)
        forgetChannel(static_cast<int>(c));
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_channelStream.clear();
    g_open = false;
}

FSOUND_STREAM* mixerOpen(const char* name, unsigned int mode, int, int) {
    if (!g_open || !name)
        return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(name);
    if (!chunk)
        return nullptr;
    auto* stream = new FSOUND_STREAM;
    stream->chunk = chunk;
    stream->loop = (mode & FSOUND_LOOP_NORMAL) != 0;
    return stream;
}

signed char mixerSetMode(FSOUND_STREAM* stream, unsigned int mode) {
    if (!stream)
        return 0;
    stream->loop = (mode & FSOUND_LOOP_NORMAL) != 0;
    return 1;
}

int mixerPlay(int channel, FSOUND_STREAM* stream) {
    if (!g_open || !stream || channel >= static_cast<int>(g_channelStream.size()))
        return -1;
    // A stream plays in one place: a new play moves it.
    haltStream(stream);
    if (channel >= 0) {
        forgetChannel(channel);
        Mix_HaltChannel(channel);
    }
    int played = Mix_PlayChannel(channel, stream->chunk, stream->loop ? -1 : 0);
    if (played < 0)
        return -1;
    g_channelStream[played] = stream;
    stream->channel = played;
    return played;
}

signed char mixerStop(FSOUND_STREAM* stream) {
    if (!stream)
        return 0;
    haltStream(stream);
    return 1;
}

signed char mixerCloseStream(FSOUND_STREAM* stream) {
    if (!stream)
        return 0;
    haltStream(stream);
    Mix_FreeChunk(stream->chunk);
    delete stream;
    return 1;
}

const FmodBackend MIXER = {mixerInit, mixerShutdown, mixerOpen,       mixerSetMode,
                           mixerPlay, mixerStop,     mixerCloseStream};

const FmodBackend& backend() {
    return g_backend ? *g_backend : MIXER;
}

} // namespace

void platformSetFmodBackend(const FmodBackend* replacement) {
    g_backend = replacement;
}

bool platformSoundOutput(int* mixRate, int* channels) {
    if (!g_open)
        return false;
    Uint16 format = 0;
    int outputChannels = 0;
    Mix_QuerySpec(mixRate, &format, &outputChannels);
    *channels = static_cast<int>(g_channelStream.size());
    return true;
}

bool platformStreamPlaying(FSOUND_STREAM* stream) {
    if (!g_open || !stream || stream->channel < 0)
        return false;
    int c = stream->channel;
    return g_channelStream[c] == stream && Mix_Playing(c) && Mix_GetChunk(c) == stream->chunk;
}

signed char FSOUND_Init(int mixRate, int maxSoftwareChannels, unsigned int flags) {
    return backend().init(mixRate, maxSoftwareChannels, flags);
}
void FSOUND_Close() {
    backend().close();
}
FSOUND_STREAM* FSOUND_Stream_Open(const char* name, unsigned int mode, int offset, int length) {
    return backend().streamOpen(name, mode, offset, length);
}
signed char FSOUND_Stream_SetMode(FSOUND_STREAM* stream, unsigned int mode) {
    return backend().streamSetMode(stream, mode);
}
int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream) {
    return backend().streamPlay(channel, stream);
}
signed char FSOUND_Stream_Stop(FSOUND_STREAM* stream) {
    return backend().streamStop(stream);
}
signed char FSOUND_Stream_Close(FSOUND_STREAM* stream) {
    return backend().streamClose(stream);
}
