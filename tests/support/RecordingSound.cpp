/*
 * Installs a table of static functions as the sound backend and answers the calls from its own
 * stream records. The functions carry no object pointer, so they reach the recorder through the
 * static active, which must be set while the table is installed. Each call updates the stream's
 * state first and is then logged by add(), which copies from that state. The log and the stream
 * list are separate: clearing the log leaves what is playing or open untouched.
 */
#include "RecordingSound.h"

#include "platform/PlatformControl.h"

#include <cassert>
#include <ostream>

RecordingSound* RecordingSound::active = nullptr;

bool SoundCall::operator==(const SoundCall& other) const {
    // All six fields count, so an expected call must leave those its kind doesn't use at their
    // defaults.
    return kind == other.kind && file == other.file && mode == other.mode && channel == other.channel &&
           mixRate == other.mixRate && maxChannels == other.maxChannels;
}

void PrintTo(const SoundCall& call, std::ostream* out) {
    // Indexed by SoundCall::Kind, so the names must stay in the enum's order.
    static const char* const names[] = {"init", "close", "open", "setMode", "play", "stop", "closeStream"};
    *out << names[call.kind] << "(" << call.file << ", mode 0x" << std::hex << call.mode << std::dec
         << ", channel " << call.channel << ")";
}

RecordingSound::RecordingSound() {
    assert(!active && "one RecordingSound at a time");
    active = this;
    platformSetFmodBackend(backendTable());
}

RecordingSound::~RecordingSound() {
    // The backend is taken out before active becomes null, because its functions use active
    // unchecked.
    platformSetFmodBackend(nullptr);
    active = nullptr;
}

void RecordingSound::refuse(const std::string& file) {
    refused.insert(file);
}

void RecordingSound::allow(const std::string& file) {
    refused.erase(file);
}

std::vector<SoundCall> RecordingSound::callsOf(SoundCall::Kind kind) const {
    std::vector<SoundCall> found;
    for (const SoundCall& call : log)
        if (call.kind == kind)
            found.push_back(call);
    return found;
}

int RecordingSound::count(SoundCall::Kind kind, const std::string& file) const {
    int n = 0;
    for (const SoundCall& call : log)
        n += call.kind == kind && call.file == file;
    return n;
}

const RecordingSound::Stream* RecordingSound::latest(const std::string& file) const {
    // Searches from the newest, so after a file is opened twice the queries by name answer for the
    // second stream until it is closed, then for the first.
    for (auto it = streams.rbegin(); it != streams.rend(); ++it)
        if ((*it)->file == file && !(*it)->closed)
            return it->get();
    return nullptr;
}

bool RecordingSound::isPlaying(const std::string& file) const {
    const Stream* stream = latest(file);
    return stream && stream->playing;
}

int RecordingSound::channelOf(const std::string& file) const {
    return isPlaying(file) ? latest(file)->channel : -1;
}

bool RecordingSound::isLooped(const std::string& file) const {
    const Stream* stream = latest(file);
    return stream && (stream->mode & FSOUND_LOOP_NORMAL);
}

std::vector<std::string> RecordingSound::playingOn(int channel) const {
    std::vector<std::string> files;
    for (const auto& stream : streams)
        if (stream->playing && stream->channel == channel)
            files.push_back(stream->file);
    return files;
}

int RecordingSound::openStreams() const {
    int n = 0;
    for (const auto& stream : streams)
        n += !stream->closed;
    return n;
}

FSOUND_STREAM* RecordingSound::handle(Stream* stream) {
    // The opaque library handle is simply the record's address, and record() casts it back.
    // Streams are held by unique_ptr, so the address stays valid when the vector grows.
    return reinterpret_cast<FSOUND_STREAM*>(stream);
}

RecordingSound::Stream* RecordingSound::record(FSOUND_STREAM* stream) {
    return reinterpret_cast<Stream*>(stream);
}

void RecordingSound::add(SoundCall::Kind kind, const Stream* stream) {
    SoundCall call{kind, stream ? stream->file : std::string()};
    if (stream && (kind == SoundCall::OPEN || kind == SoundCall::SET_MODE))
        call.mode = stream->mode;
    if (stream && kind == SoundCall::PLAY)
        call.channel = stream->channel;
    log.push_back(call);
}

signed char RecordingSound::init(int mixRate, int maxChannels, unsigned int flags) {
    // Logged directly rather than through add(), which has no way to pass the rate and channel
    // count.
    SoundCall call{SoundCall::INIT, std::string()};
    call.mode = flags;
    call.mixRate = mixRate;
    call.maxChannels = maxChannels;
    active->log.push_back(call);
    return 1;
}

void RecordingSound::close() {
    active->add(SoundCall::CLOSE, nullptr);
}

// A refused open is recorded too, with its mode, so tests see every attempt.
FSOUND_STREAM* RecordingSound::open(const char* name, unsigned int mode, int, int) {
    auto stream = std::make_unique<Stream>();
    stream->file = name ? name : "";
    stream->mode = mode;
    active->add(SoundCall::OPEN, stream.get());
    // The record of a refused open is dropped here, so it never counts in openStreams().
    if (active->refused.count(stream->file))
        return nullptr;
    active->streams.push_back(std::move(stream));
    return handle(active->streams.back().get());
}

signed char RecordingSound::setMode(FSOUND_STREAM* handle, unsigned int mode) {
    Stream* stream = record(handle);
    stream->mode = mode;
    active->add(SoundCall::SET_MODE, stream);
    return 1;
}

int RecordingSound::play(int channel, FSOUND_STREAM* handle) {
    Stream* stream = record(handle);
    // Starting b on channel 2 while a plays there silences a without logging a STOP. A replay of
    // the same stream is cleared here too, then set playing again below.
    for (const auto& other : active->streams)
        if (other->playing && other->channel == channel)
            other->playing = false;
    stream->channel = channel;
    stream->playing = true;
    active->add(SoundCall::PLAY, stream);
    return channel;
}

signed char RecordingSound::stop(FSOUND_STREAM* handle) {
    Stream* stream = record(handle);
    stream->playing = false;
    active->add(SoundCall::STOP, stream);
    return 1;
}

signed char RecordingSound::closeStream(FSOUND_STREAM* handle) {
    Stream* stream = record(handle);
    stream->playing = false;
    // Only marked, not erased: the record stays in the list, so its handle still points to live
    // memory.
    stream->closed = true;
    active->add(SoundCall::CLOSE_STREAM, stream);
    return 1;
}

const FmodBackend* RecordingSound::backendTable() {
    // Filled by position, so the order must match the members of FmodBackend.
    static const FmodBackend table = {
        &RecordingSound::init, &RecordingSound::close, &RecordingSound::open,        &RecordingSound::setMode,
        &RecordingSound::play, &RecordingSound::stop,  &RecordingSound::closeStream,
    };
    return &table;
}
