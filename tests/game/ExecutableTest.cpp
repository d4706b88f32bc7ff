// The real executable on an X server of its own: full screen 1024 x 768 on a
// screen that has the mode, a 1024 x 768 window on one that has not; captioned
// "Kelvastor", frames drawn, and Escape held ends it with status 0.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[256];
    while (fgets(buffer, sizeof(buffer), pipe))
        out += buffer;
    pclose(pipe);
    return out;
}

struct Drive {
    std::string report; // what the driver saw
    std::string errors; // the game's output
};

// The game's driver, on a server of the given screen with only its built-in
// fonts: SDL can draw no message box there, as on a machine without the
// fonts or a helper program for one. No turn is played: the window, the first
// frames and the way out are what count here.
Drive driveGame(const std::string& screen) {
    TempDir scratch;
    const std::string build = std::filesystem::path(KV_GAME_EXECUTABLE).parent_path().string();
    const std::string command = std::string("'") + KV_SMOKE_SCRIPT + "' --no-turn --screen " + screen +
                                " --out '" + scratch.path() + "' '" + build + "'";
    Drive drive;
    drive.report = run(command);
    std::ifstream errors(scratch.path() + "/game.log");
    std::stringstream text;
    text << errors.rdbuf();
    drive.errors = text.str();
    return drive;
}

const char* const QUESTION = "[GL] The Required Fullscreen Mode ist not supported by\n your viedeo card. "
                             "Use Window mode instead?\n";

} // namespace

TEST(Executable, OpensFullScreenClearsFramesAndEndsOnEscape) {
    Drive drive = driveGame("1024x768x24");
    const std::string& report = drive.report;
    EXPECT_NE(report.find("name: Kelvastor\n"), std::string::npos) << report;
    EXPECT_NE(report.find("geometry: 1024x768\n"), std::string::npos) << report;
    EXPECT_NE(report.find("position: 0,0\n"), std::string::npos) << report;
    // The middle of the screen shows the active creature or what lies behind
    // it; a black screen would mean no frame was drawn.
    EXPECT_NE(report.find("pixel: "), std::string::npos) << report;
    EXPECT_EQ(report.find("pixel: 0,0,0\n"), std::string::npos) << report;
    EXPECT_NE(report.find("exit: 0\n"), std::string::npos) << report;
    EXPECT_EQ(drive.errors.find("[GL]"), std::string::npos) << drive.errors;
}

// Smaller and larger than the mode: nobody can answer the question, so it is
// written out and the game takes the window it offers.
TEST(Executable, WithoutTheModeAsksOnStandardErrorAndRunsInAWindow) {
    for (const char* screen : {"640x480x24", "1280x1024x24"}) {
        SCOPED_TRACE(screen);
        Drive drive = driveGame(screen);
        EXPECT_NE(drive.report.find("name: Kelvastor\n"), std::string::npos) << drive.report;
        EXPECT_NE(drive.report.find("geometry: 1024x768\n"), std::string::npos) << drive.report;
        EXPECT_NE(drive.report.find("exit: 0\n"), std::string::npos) << drive.report;
        EXPECT_NE(drive.errors.find(QUESTION), std::string::npos) << drive.errors;
        EXPECT_EQ(drive.errors.find("Programm will now close"), std::string::npos) << drive.errors;
    }
}

// The program that ships has no test back-end: no faults to inject, no
// scripted boxes, no swap-interval emulation or counts, no switch read.
TEST(Executable, CarriesNoTestBackEnd) {
    const std::string symbols = run(std::string("nm -C '") + KV_GAME_EXECUTABLE + "'");
    ASSERT_NE(symbols.find("MessageBoxA"), std::string::npos) << "nm found no symbols";
    for (const char* name : {"consumeFault", "platformFailNext", "platformScriptMessageBoxAnswer",
                             "platformMessageBoxes", "platformEmulateSwapControl",
                             "platformSwapIntervalCalls", "answerBoxInTest", "countSwapIntervalCall"})
        EXPECT_EQ(symbols.find(name), std::string::npos) << name;
    const std::string texts = run(std::string("strings '") + KV_GAME_EXECUTABLE + "'");
    EXPECT_EQ(texts.find("KV_TEST"), std::string::npos);
}
