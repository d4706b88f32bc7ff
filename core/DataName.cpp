#include "core/DataName.h"

#include <cctype>

namespace {

// Both separators count: the data may come from a Windows machine, and a
// "..\" there climbs just as "../" does here.
bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// "/x", "\\x" and a drive's "C:x" all start outside the folder they are joined to.
bool isAbsolute(const std::string& name) {
    if (!name.empty() && isSeparator(name[0]))
        return true;
    return name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
}

} // namespace

bool isDataName(const std::string& name) {
    if (isAbsolute(name))
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !isSeparator(name[end]))
            ++end;
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}
