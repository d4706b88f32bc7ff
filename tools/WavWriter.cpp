/*
 * Turns float samples into a complete WAVE byte string, header first, which save passes to
 * FileOutput, returning its result.
 */
#include "tools/WavWriter.h"

#include "tools/FileOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
void put(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((v >> (8 * i)) & 0xff));
}
} // namespace

std::string WavWriter::encode(const std::vector<float>& samples) {
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::string out = "RIFF";
    // Counts everything after this field: 36 more header bytes plus the samples.
    put(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    put(out, 16, 4);
    put(out, 1, 2); // PCM
    put(out, 1, 2); // mono
    put(out, SAMPLE_RATE, 4);
    put(out, SAMPLE_RATE * 2, 4);
    put(out, 2, 2);
    put(out, 16, 2);
    out += "data";
    put(out, dataBytes, 4);
    for (float s : samples) {
        // Scaling by 32767 keeps 1.0 within int16_t; -1.0 becomes -32767.
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put(out, uint32_t(int16_t(v)) & 0xffff, 2);
    }
    return out;
}

bool WavWriter::save(const std::string& path, const std::vector<float>& samples) {
    return FileOutput::write(path, encode(samples));
}
