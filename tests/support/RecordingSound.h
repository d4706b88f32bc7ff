// A stand-in for the sound library that records every FSOUND_ call in order,
// with the file name of the stream each call concerns. Constructing one
// installs it as the platform's sound backend; destroying it restores the real
// library. Streams it hands out are its own and die with it. One at a time.
#pragma once

#include "platform/Fmod.h"

#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct FmodBackend;

struct SoundCall {
    enum Kind { INIT, CLOSE, OPEN, SET_MODE, PLAY, STOP, CLOSE_STREAM };
    Kind kind;
    std::string file;      // the stream's file name; empty for INIT and CLOSE
    unsigned int mode = 0; // OPEN and SET_MODE: the mode; INIT: the flags
    int channel = -1;      // PLAY: the channel
    int mixRate = 0;       // INIT
    int maxChannels = 0;   // INIT

    bool operator==(const SoundCall& other) const;
};

// Lets test failures show the calls readably.
void PrintTo(const SoundCall& call, std::ostream* out);

class RecordingSound {
public:
    RecordingSound();
    ~RecordingSound();
    RecordingSound(const RecordingSound&) = delete;
    RecordingSound& operator=(const RecordingSound&) = delete;

    // Opens of this file fail (as for a missing file) until allow() is called.
    void refuse(const std::string& file);
    void allow(const std::string& file);

    const std::vector<SoundCall>& calls() const { return log; }
    std::vector<SoundCall> callsOf(SoundCall::Kind kind) const;
    int count(SoundCall::Kind kind, const std::string& file) const;
    void clear() { log.clear(); }

    // What is sounding now, as the real layer has it: a stream plays from its
    // play until its stop, its close or another stream's play on its channel
    // (a play on a channel ends what played there); a non-looped sound never
    // runs out here. Its channel is the one of its last play.
    bool isPlaying(const std::string& file) const;
    int channelOf(const std::string& file) const; // -1 when not playing
    bool isLooped(const std::string& file) const; // SetMode asked for FSOUND_LOOP_NORMAL
    std::vector<std::string> playingOn(int channel) const;
    int openStreams() const; // opened and not yet closed

private:
    struct Stream {
        std::string file;
        unsigned int mode = 0;
        int channel = -1;
        bool playing = false;
        bool closed = false;
    };

    static RecordingSound* active;
    static const FmodBackend* backendTable();
    static FSOUND_STREAM* handle(Stream* stream);
    static Stream* record(FSOUND_STREAM* stream);
    static signed char init(int mixRate, int maxChannels, unsigned int flags);
    static void close();
    static FSOUND_STREAM* open(const char* name, unsigned int mode, int offset, int length);
    static signed char setMode(FSOUND_STREAM* stream, unsigned int mode);
    static int play(int channel, FSOUND_STREAM* stream);
    static signed char stop(FSOUND_STREAM* stream);
    static signed char closeStream(FSOUND_STREAM* stream);
    void add(SoundCall::Kind kind, const Stream* stream);
    const Stream* latest(const std::string& file) const;

    std::vector<SoundCall> log;
    std::vector<std::unique_ptr<Stream>> streams; // every stream ever opened, in order
    std::set<std::string> refused;
};
