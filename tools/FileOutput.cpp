/*
 * Creates missing parent folders, then replaces the file's content; a folder error shows only when
 * the file cannot be opened.
 */
#include "tools/FileOutput.h"

#include <filesystem>
#include <fstream>

bool FileOutput::write(const std::string& path, const std::string& bytes) {
    std::filesystem::path p(path);
    std::error_code ec;
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}
