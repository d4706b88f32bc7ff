#include "game/CraterSolids.h"

#include "csg/csgObject.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <unordered_map>

namespace {

// What tells a file changed since it was read: its size and time of change.
struct FileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type changed{};

    bool operator==(const FileStamp& other) const { return size == other.size && changed == other.changed; }
};

bool stampOf(const std::string& fileName, FileStamp* stamp) {
    std::error_code error;
    stamp->size = std::filesystem::file_size(fileName, error);
    if (error)
        return false;
    stamp->changed = std::filesystem::last_write_time(fileName, error);
    return !error;
}

struct KeptSolid {
    FileStamp stamp;
    std::unique_ptr<csgObject> solid;
};

std::unordered_map<std::string, KeptSolid>& keptSolids() {
    static std::unordered_map<std::string, KeptSolid> kept;
    return kept;
}

} // namespace

bool CraterSolids::load(csgObject* crater, const std::string& path) {
    FileStamp stamp;
    if (!stampOf(path + ".csg", &stamp))
        return crater->load(path);
    KeptSolid& kept = keptSolids()[path];
    if (!kept.solid || !(kept.stamp == stamp)) {
        auto solid = std::make_unique<csgObject>();
        const bool loaded = solid->load(path);
        // The file is not read twice for one failure: the copy of the empty
        // solid a failed load leaves is what a failed load leaves in the
        // crater.
        if (!loaded) {
            crater->copyLoaded(*solid);
            keptSolids().erase(path);
            return false;
        }
        kept.solid = std::move(solid);
        kept.stamp = stamp;
    }
    crater->copyLoaded(*kept.solid);
    return true;
}
