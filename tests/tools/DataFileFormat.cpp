/*
 * Reads the generated data files back for the tests and reports whether each one is well formed.
 * The binary formats are loaded whole into a string and decoded by byte offset; their result
 * starts invalid and turns valid only after the checks have passed. The text lists go through
 * GameLoader's readers, then the file is opened a second time for its leading count, and both
 * numbers must agree. A failed read can leave its output partly filled, so callers must look at
 * the result flag first.
 */
#include "DataFileFormat.h"

#include "game/GameLoader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace {
// Little endian: the loop starts at the highest byte, so the bytes 02 01 give 1 and then 1 * 256 +
// 2 = 258. The cast keeps bytes from 0x80 up from being sign-extended into the higher bits. The
// caller makes sure that the range lies inside the string.
unsigned readU(const std::string& s, size_t at, int bytes) {
    unsigned v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | (unsigned char)s[at + i];
    return v;
}
} // namespace

// A file that cannot be opened gives an empty string, which the size checks of the binary readers
// reject.
std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TgaInfo readTga(const std::string& path) {
    TgaInfo info;
    std::string s = readWholeFile(path);
    static const unsigned char header[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The size is tested first, so the compare and the field reads below stay inside the 18-byte
    // header. The expected bytes mean no id field, no colour map and type 2, uncompressed true
    // colour.
    if (s.size() < 18 || std::memcmp(s.data(), header, 12) != 0)
        return info;
    info.width = int(readU(s, 12, 2));
    info.height = int(readU(s, 14, 2));
    info.bpp = (unsigned char)s[16];
    // A 256 x 256 picture with 32 bits needs 262144 bytes after the header. Extra bytes at the end
    // are allowed and left out of the pixels.
    size_t bytes = size_t(info.width) * info.height * (info.bpp / 8);
    if ((info.bpp != 24 && info.bpp != 32) || s.size() < 18 + bytes)
        return info;
    info.pixels.assign(s.begin() + 18, s.begin() + 18 + long(bytes));
    info.valid = true;
    return info;
}

WavInfo readWav(const std::string& path) {
    WavInfo info;
    std::string s = readWholeFile(path);
    if (s.size() < 44 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0)
        return info;
    // The chunks start after the RIFF tag, the total size and the WAVE tag. The format chunk has
    // to come before the data, because a data chunk met earlier is skipped like an unknown one.
    size_t at = 12;
    bool format = false;
    while (at + 8 <= s.size()) {
        std::string id = s.substr(at, 4);
        size_t size = readU(s, at + 4, 4);
        if (id == "fmt " && size >= 16 && readU(s, at + 8, 2) == 1) {
            info.channels = int(readU(s, at + 10, 2));
            info.rate = int(readU(s, at + 12, 4));
            info.bits = int(readU(s, at + 22, 2));
            format = true;
        } else if (id == "data" && format && at + 8 + size <= s.size()) {
            // The cast to short restores the sign, so the bytes FF FF become -1. An odd last byte
            // is dropped.
            for (size_t i = 0; i + 1 < size; i += 2)
                info.samples.push_back(short(readU(s, at + 8 + i, 2)));
            info.valid = true;
            return info;
        }
        // RIFF pads chunks to an even length: a body of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return info;
}

// The text lists are read by the game's own readers; what these add is the
// strictness a check of generated data wants: the file exists and holds as
// many entries as its count says.
namespace {
// Returns -1 when there is no readable count, which no list size can equal, so the caller's
// comparison fails. A negative count is taken as 0 and matches an empty list.
int declaredCount(const std::string& path) {
    std::ifstream in;
    int count = 0;
    if (!GameLoader::openText(&in, path) || !(in >> count))
        return -1;
    return std::max(count, 0);
}
} // namespace

bool readNameList(const std::string& path, std::vector<std::string>& names) {
    std::ifstream in;
    if (!GameLoader::openText(&in, path))
        return false;
    names = GameLoader::readLevelList(in);
    return static_cast<int>(names.size()) == declaredCount(path);
}

// Appends to pieces without clearing it, so the vector must come in empty for the count to match.
// The nine numbers are three scales, three rotations and three translations, in that order.
bool readLevel(const std::string& path, std::vector<LevelPiece>& pieces) {
    std::ifstream in;
    if (!GameLoader::openText(&in, path))
        return false;
    for (const GameLoader::PiecePlacement& placement : GameLoader::readPlacements(in)) {
        LevelPiece p;
        p.solid = placement.solid;
        for (int i = 0; i < 3; ++i) {
            p.numbers[i] = placement.scale[i];
            p.numbers[3 + i] = placement.rotation[i];
            p.numbers[6 + i] = placement.translation[i];
        }
        pieces.push_back(p);
    }
    return static_cast<int>(pieces.size()) == declaredCount(path);
}

bool readTeamList(const std::string& path, std::vector<TeamEntry>& teams) {
    std::ifstream in;
    if (!GameLoader::openText(&in, path))
        return false;
    for (const GameLoader::TeamEntry& entry : GameLoader::readTeamList(in))
        teams.push_back({entry.name, entry.wurmCount});
    return static_cast<int>(teams.size()) == declaredCount(path);
}

bool readTeamFile(const std::string& path, TeamFile& team) {
    std::ifstream in;
    if (!GameLoader::openText(&in, path))
        return false;
    // NaN marks a colour that the reader never set. Zero would not do, since black is a valid
    // colour. team.color is written only on success, but team.names may already be filled when
    // this returns false.
    const float unset = std::numeric_limits<float>::quiet_NaN();
    float rgb[3] = {unset, unset, unset};
    GameLoader::readTeamFile(in, &team.names, &rgb[0], &rgb[1], &rgb[2]);
    if (std::isnan(rgb[0]) || static_cast<int>(team.names.size()) != declaredCount(path))
        return false;
    std::copy(rgb, rgb + 3, team.color);
    return true;
}
