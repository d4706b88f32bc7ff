// Header checks of the generated binary files, and the text lists read by the
// game's own readers and held to their counts, for the data tests.
#pragma once

#include <string>
#include <vector>

struct TgaInfo {
    bool valid = false;
    int width = 0, height = 0, bpp = 0;
    std::vector<unsigned char> pixels; // file order, BGR(A)
};

struct WavInfo {
    bool valid = false;
    int channels = 0, rate = 0, bits = 0;
    std::vector<short> samples; // interleaved
};

struct LevelPiece {
    std::string solid;
    double numbers[9];
};

struct TeamEntry {
    std::string name;
    int creatures = 0;
};

struct TeamFile {
    std::vector<std::string> names;
    float color[3] = {0, 0, 0};
};

std::string readWholeFile(const std::string& path);
TgaInfo readTga(const std::string& path);
WavInfo readWav(const std::string& path);
// Each returns false when the file is missing or ends before its count is met.
bool readNameList(const std::string& path, std::vector<std::string>& names);
bool readLevel(const std::string& path, std::vector<LevelPiece>& pieces);
bool readTeamList(const std::string& path, std::vector<TeamEntry>& teams);
bool readTeamFile(const std::string& path, TeamFile& team);
