// A scratch folder for tests that write files; removed with everything in it
// when the object goes out of scope.
#pragma once
#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return dir; }
    // Writes bytes to path()/relative (folders are created) and returns the full path.
    std::string write(const std::string& relative, const std::string& bytes) const;

private:
    std::string dir;
};
