// The real executable on an X server of its own: full screen 1024 x 768,
// captioned "Kelvastor", frames drawn, and Escape held
// ends it with status 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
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

} // namespace

TEST(Executable, OpensFullScreenClearsFramesAndEndsOnEscape) {
    std::string data = std::filesystem::current_path().string();
    std::string command = std::string("xvfb-run -a -s '-screen 0 1024x768x24' sh '") + KV_DRIVE_GAME_SCRIPT +
                          "' '" + KV_GAME_EXECUTABLE + "' '" + data + "' 2>/dev/null";
    std::string report = run(command);
    EXPECT_NE(report.find("name: Kelvastor\n"), std::string::npos) << report;
    EXPECT_NE(report.find("geometry: 1024x768\n"), std::string::npos) << report;
    EXPECT_NE(report.find("position: 0,0\n"), std::string::npos) << report;
    // The middle of the screen shows the active creature or what lies behind
    // it; a black screen would mean no frame was drawn.
    EXPECT_NE(report.find("pixel: "), std::string::npos) << report;
    EXPECT_EQ(report.find("pixel: 0,0,0\n"), std::string::npos) << report;
    EXPECT_NE(report.find("exit: 0\n"), std::string::npos) << report;
}
