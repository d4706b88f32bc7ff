/*
 * Steps through each occurrence of the name and accepts one only if a space or the string's edge
 * bounds it on both sides.
 */
#include "platform/ExtensionList.h"

#include <cstring>

bool extensionListHas(const char* list, const char* name) {
    if (!list || !name || *name == '\0' || std::strchr(name, ' '))
        return false;
    const size_t length = std::strlen(name);
    // Looks again one character on, so a longer name earlier in the list cannot hide the exact
    // one.
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name)) {
        const bool startsWord = at == list || at[-1] == ' ';
        const bool endsWord = at[length] == ' ' || at[length] == '\0';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}
