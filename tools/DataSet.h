// Writes every generated file of the game's data folder: terrain pieces and
// crater solids, textures, models with their animation lists, and sounds. The
// hand-written level and team lists come from assets/ and are copied by the
// build before the generator runs.
#pragma once

#include <string>
#include <vector>

class DataSet {
public:
    explicit DataSet(std::string folder);

    // Writes everything; false when any file fails (each failure is listed in errors()).
    bool writeAll();
    const std::vector<std::string>& errors() const { return failures; }
    // Paths relative to the folder, in the order written.
    const std::vector<std::string>& written() const { return files; }

private:
    void writeTerrain();
    void writeCraters();
    void writeTextures();
    void writeSounds();
    void writeModels();
    void record(const std::string& relative, bool ok);
    std::string path(const std::string& relative) const { return root + "/" + relative; }

    std::string root;
    std::vector<std::string> files;
    std::vector<std::string> failures;
};
