#include "DataFileFormat.h"

#include <cstring>
#include <fstream>
#include <locale>
#include <sstream>

namespace {
unsigned readU(const std::string& s, size_t at, int bytes) {
    unsigned v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | (unsigned char)s[at + i];
    return v;
}

std::ifstream openText(const std::string& path) {
    std::ifstream in(path);
    in.imbue(std::locale::classic());
    return in;
}
} // namespace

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
    if (s.size() < 18 || std::memcmp(s.data(), header, 12) != 0)
        return info;
    info.width = int(readU(s, 12, 2));
    info.height = int(readU(s, 14, 2));
    info.bpp = (unsigned char)s[16];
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
            for (size_t i = 0; i + 1 < size; i += 2)
                info.samples.push_back(short(readU(s, at + 8 + i, 2)));
            info.valid = true;
            return info;
        }
        at += 8 + size + (size & 1);
    }
    return info;
}

bool readNameList(const std::string& path, std::vector<std::string>& names) {
    std::ifstream in = openText(path);
    int count = 0;
    if (!(in >> count))
        return false;
    for (int i = 0; i < count; ++i) {
        std::string name;
        if (!(in >> name))
            return false;
        names.push_back(name);
    }
    return true;
}

bool readLevel(const std::string& path, std::vector<LevelPiece>& pieces) {
    std::ifstream in = openText(path);
    unsigned count = 0;
    if (!(in >> count))
        return false;
    for (unsigned i = 0; i < count; ++i) {
        LevelPiece p;
        if (!(in >> p.solid))
            return false;
        for (double& n : p.numbers)
            if (!(in >> n))
                return false;
        pieces.push_back(p);
    }
    return true;
}

bool readTeamList(const std::string& path, std::vector<TeamEntry>& teams) {
    std::ifstream in = openText(path);
    int count = 0;
    if (!(in >> count))
        return false;
    for (int i = 0; i < count; ++i) {
        TeamEntry t;
        if (!(in >> t.name >> t.creatures))
            return false;
        teams.push_back(t);
    }
    return true;
}

bool readTeamFile(const std::string& path, TeamFile& team) {
    if (!readNameList(path, team.names))
        return false;
    std::ifstream in = openText(path);
    int count = 0;
    std::string skip;
    in >> count;
    for (int i = 0; i < count; ++i)
        in >> skip;
    return bool(in >> team.color[0] >> team.color[1] >> team.color[2]);
}
