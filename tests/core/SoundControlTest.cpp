/*
 * Checks which sound library calls SoundControl makes for play, stop and teardown, without any
 * audio output. A RecordingSound takes the place of the library and logs each call, and the tests
 * compare that log with calls built by the small helpers. SoundControl registers itself with the
 * global ModuleManager, so the global must be set before it is constructed. The recorder has to
 * outlive the registry, whose destruction makes the last calls.
 */
#include "core/SoundControl.h"
#include "core/ModuleManager.h"
#include "support/RecordingSound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

namespace {

// A stream is opened without a loop flag even when looping is wanted; looping comes from a
// separate mode call afterwards.
SoundCall opened(const std::string& file) {
    return {SoundCall::OPEN, file, FSOUND_2D};
}
// The mode call repeats FSOUND_2D beside the loop flag, because it states the full mode and not
// just the change.
SoundCall looped(const std::string& file) {
    return {SoundCall::SET_MODE, file, FSOUND_2D | FSOUND_LOOP_NORMAL};
}
// The channel is set by name, as the braces fill only the leading fields.
SoundCall played(const std::string& file, int channel) {
    SoundCall call{SoundCall::PLAY, file};
    call.channel = channel;
    return call;
}
SoundCall stopped(const std::string& file) {
    return {SoundCall::STOP, file};
}
SoundCall closed(const std::string& file) {
    return {SoundCall::CLOSE_STREAM, file};
}

class SoundControlTest : public ::testing::Test {
protected:
    SoundControlTest() : registry(new ModuleManager()) {
        g_moduleManager = registry.get();
        control = new SoundControl(); // the registry owns it
        // Drops the call that started the library, so expectations begin with the test's own first
        // action.
        sound.clear();
    }
    // The registry goes while the global still points to it, and SoundControl with it. If the test
    // has already reset the registry, this reset does nothing.
    ~SoundControlTest() override {
        registry.reset();
        g_moduleManager = nullptr;
    }

    RecordingSound sound; // outlives the registry, so the teardown is recorded too
    std::unique_ptr<ModuleManager> registry;
    SoundControl* control;
};

} // namespace

// Builds its own objects instead of using the fixture, because the fixture clears the very call
// that is checked here.
TEST(SoundControl, ConstructionStartsTheLibraryAndRegisters) {
    RecordingSound sound;
    ModuleManager registry;
    g_moduleManager = &registry;
    SoundControl* control = new SoundControl();
    EXPECT_EQ(registry.getSoundControl(), control);
    SoundCall init{SoundCall::INIT, ""};
    init.mixRate = 44100;
    init.maxChannels = 32;
    EXPECT_EQ(sound.calls(), std::vector<SoundCall>{init});
    // The registry is local, so the global must not keep its address for later tests.
    g_moduleManager = nullptr;
}

// One action of a scenario. The loop flag and channel are read only for PLAY; the other actions
// carry filler values there.
struct SoundStep {
    enum Action { PLAY, STOP, REFUSE, ALLOW } action;
    const char* file;
    bool loop;
    int channel;
};

// The name also becomes part of the test's name, so it must be unique and made of characters that
// GoogleTest accepts there.
struct SoundScenario {
    const char* name;
    std::vector<SoundStep> steps;
    std::vector<SoundCall> expected;
};
// GoogleTest finds this by argument lookup, so it must stay in the namespace of SoundScenario. A
// failure then shows the scenario's name instead of raw bytes.
void PrintTo(const SoundScenario& s, std::ostream* out) {
    *out << s.name;
}

class SoundScenarioTest : public SoundControlTest, public ::testing::WithParamInterface<SoundScenario> {};

// The steps run in order and the whole log is compared at the end, so an extra, missing or
// reordered call fails just as a wrong one does.
TEST_P(SoundScenarioTest, MakesExactlyTheseLibraryCalls) {
    for (const SoundStep& step : GetParam().steps) {
        switch (step.action) {
        case SoundStep::PLAY:
            control->play(step.file, step.loop, step.channel);
            break;
        case SoundStep::STOP:
            control->stop(step.file);
            break;
        case SoundStep::REFUSE:
            sound.refuse(step.file);
            break;
        case SoundStep::ALLOW:
            sound.allow(step.file);
            break;
        }
    }
    EXPECT_EQ(sound.calls(), GetParam().expected);
}

const char* const MUSIC = "sound/music/pirate1.wav";
const char* const WALK = "sound/sfx/Walk.wav";

// A refused open is logged too but leaves no stream behind. In MissingFileIsTriedAgainOnEveryPlay
// the first two plays therefore give one open each, and the third, after ALLOW, gives open, mode
// and play. The loop flag counts only on the play that opens the stream, and stop keeps that
// stream, so playing again needs no second open.
INSTANTIATE_TEST_SUITE_P(
    SoundControl, SoundScenarioTest,
    ::testing::Values(
        SoundScenario{"OneOpenPerName",
                      {{SoundStep::PLAY, WALK, false, 3}, {SoundStep::PLAY, WALK, false, 1}},
                      {opened(WALK), played(WALK, 3), played(WALK, 1)}},
        SoundScenario{"SetModeOnlyOnALoopedFirstPlay",
                      {{SoundStep::PLAY, MUSIC, true, 0}, {SoundStep::PLAY, MUSIC, true, 0}},
                      {opened(MUSIC), looped(MUSIC), played(MUSIC, 0), played(MUSIC, 0)}},
        SoundScenario{"LaterLoopFlagIsIgnored",
                      {{SoundStep::PLAY, WALK, false, 3}, {SoundStep::PLAY, WALK, true, 3}},
                      {opened(WALK), played(WALK, 3), played(WALK, 3)}},
        SoundScenario{"MissingFileIsTriedAgainOnEveryPlay",
                      {{SoundStep::REFUSE, MUSIC, false, 0},
                       {SoundStep::PLAY, MUSIC, true, 0},
                       {SoundStep::PLAY, MUSIC, true, 0},
                       {SoundStep::ALLOW, MUSIC, false, 0},
                       {SoundStep::PLAY, MUSIC, true, 0}},
                      {opened(MUSIC), opened(MUSIC), opened(MUSIC), looped(MUSIC), played(MUSIC, 0)}},
        SoundScenario{"StopOfANeverPlayedNameDoesNothing", {{SoundStep::STOP, WALK, false, 0}}, {}},
        SoundScenario{"StopOfAFailedFileDoesNothing",
                      {{SoundStep::REFUSE, WALK, false, 0},
                       {SoundStep::PLAY, WALK, true, 3},
                       {SoundStep::STOP, WALK, false, 0}},
                      {opened(WALK)}},
        SoundScenario{"StopKeepsTheStreamForTheNextPlay",
                      {{SoundStep::PLAY, WALK, true, 3},
                       {SoundStep::STOP, WALK, false, 0},
                       {SoundStep::PLAY, WALK, true, 3}},
                      {opened(WALK), looped(WALK), played(WALK, 3), stopped(WALK), played(WALK, 3)}}),
    [](const ::testing::TestParamInfo<SoundScenario>& info) { return std::string(info.param.name); });

// If the entry kept the caller's pointer, its key would now read as the other name. The second
// play would then open the file again, and the stop would hit the fuse. With a copy there is one
// open and two plays, and the stop finds no entry.
TEST_F(SoundControlTest, KeyIsACopyOfTheCallersText) {
    char buffer[64];
    std::strcpy(buffer, "sound/sfx/fuse.wav");
    control->play(buffer, true, 1);
    // The caller's buffer is reused for another name; the stored entry must not change with it.
    std::strcpy(buffer, "sound/sfx/bomber.wav");
    control->play("sound/sfx/fuse.wav", false, 1);
    control->stop(buffer);
    EXPECT_EQ(sound.count(SoundCall::OPEN, "sound/sfx/fuse.wav"), 1);
    EXPECT_EQ(sound.count(SoundCall::PLAY, "sound/sfx/fuse.wav"), 2);
    EXPECT_EQ(sound.count(SoundCall::STOP, "sound/sfx/fuse.wav"), 0);
    EXPECT_TRUE(sound.isPlaying("sound/sfx/fuse.wav"));
}

// The files are played as fuse, music, explosion but closed in byte order: "music" sorts before
// "sfx", and the capital E before the small f. The explosion took channel 1 from the fuse, yet the
// fuse is still stopped and closed.
TEST_F(SoundControlTest, TeardownStopsAndClosesInNameOrderThenClosesTheLibrary) {
    control->play("sound/sfx/fuse.wav", true, 1);
    control->play(MUSIC, true, 0);
    control->play("sound/sfx/Explosion1.wav", false, 1);
    sound.clear();
    // Destroys SoundControl as well, so the control pointer must not be used after this.
    registry.reset();
    const std::vector<SoundCall> expected = {
        stopped("sound/music/pirate1.wav"),  closed("sound/music/pirate1.wav"),
        stopped("sound/sfx/Explosion1.wav"), closed("sound/sfx/Explosion1.wav"),
        stopped("sound/sfx/fuse.wav"),       closed("sound/sfx/fuse.wav"),
        SoundCall{SoundCall::CLOSE, ""}};
    EXPECT_EQ(sound.calls(), expected);
    EXPECT_EQ(sound.openStreams(), 0);
}

// Tests the recorder's own bookkeeping, on which isPlaying and openStreams in other tests rely. A
// stopped file reports channel -1, and its channel counts as empty.
TEST_F(SoundControlTest, StandInTracksWhatSoundsOnWhichChannel) {
    control->play(MUSIC, true, 0);
    control->play(WALK, true, 3);
    control->play("sound/sfx/Missile.wav", true, 1);
    control->stop(WALK);
    EXPECT_EQ(sound.channelOf(MUSIC), 0);
    EXPECT_TRUE(sound.isLooped(MUSIC));
    EXPECT_FALSE(sound.isPlaying(WALK));
    EXPECT_EQ(sound.channelOf(WALK), -1);
    EXPECT_EQ(sound.playingOn(1), std::vector<std::string>{"sound/sfx/Missile.wav"});
    EXPECT_TRUE(sound.playingOn(3).empty());
    // The next effect on channel 1 ends the flight sound there, as the mixer does.
    control->play("sound/sfx/Explosion1.wav", false, 1);
    EXPECT_FALSE(sound.isPlaying("sound/sfx/Missile.wav"));
    EXPECT_EQ(sound.playingOn(1), std::vector<std::string>{"sound/sfx/Explosion1.wav"});
}
