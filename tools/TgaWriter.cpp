/*
 * Builds a whole TGA in memory, an 18-byte header and then the pixels, so that save only has to
 * pass the finished string to FileOutput and return its result.
 */
#include "tools/TgaWriter.h"

#include "tools/FileOutput.h"

#include <algorithm>
#include <cmath>

namespace {
// Clamping first keeps out-of-range colours from wrapping; 0.5 gives 127.5, rounded to 128.
unsigned char toByte(float v) {
    return (unsigned char)std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f);
}

// Low byte first, as TGA requires: 800 (0x320) becomes 0x20, 0x03.
void putShort(std::string& out, int v) {
    out.push_back(char(v & 0xff));
    out.push_back(char((v >> 8) & 0xff));
}
} // namespace

std::string TgaWriter::encode(const Image& image, bool withAlpha) {
    // Width must follow these twelve bytes directly, at offset 12.
    std::string out(12, '\0');
    out[2] = 2;
    putShort(out, image.width());
    putShort(out, image.height());
    out.push_back(char(withAlpha ? 32 : 24));
    // Descriptor: alpha bit count only; the loader ignores the origin bit anyway.
    out.push_back(char(withAlpha ? 8 : 0));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const Color& c = image.at(x, y);
            out.push_back(char(toByte(c.b)));
            out.push_back(char(toByte(c.g)));
            out.push_back(char(toByte(c.r)));
            if (withAlpha)
                out.push_back(char(toByte(c.a)));
        }
    }
    return out;
}

bool TgaWriter::save(const std::string& path, const Image& image, bool withAlpha) {
    return FileOutput::write(path, encode(image, withAlpha));
}
