// The bytes of one fuzz input as the text stream the game's data readers take,
// read in the classic locale as the game opens its files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <locale>
#include <sstream>
#include <string>

inline std::istringstream fuzzText(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    in.imbue(std::locale::classic());
    return in;
}
