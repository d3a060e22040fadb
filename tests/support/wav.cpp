#include "support/wav.h"

#include <cstring>

namespace {

uint32_t little_endian(const std::string& data, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(data[at + static_cast<size_t>(i)]);
    return v;
}

}  // namespace

wav_file parse_wav(const std::string& data)
{
    wav_file w;
    if (data.size() < WAV_HEADER_BYTES) {
        w.problem = "shorter than its header (" + std::to_string(data.size()) + " bytes)";
        return w;
    }
    auto le = [&](size_t at, int bytes) { return little_endian(data, at, bytes); };
    w.riff_size = le(4, 4);
    w.rate = le(24, 4);
    w.data_size = le(40, 4);
    w.data_bytes = data.size() - WAV_HEADER_BYTES;
    if (data.compare(0, 4, "RIFF") != 0 || data.compare(8, 8, "WAVEfmt ") != 0 || data.compare(36, 4, "data") != 0)
        w.problem = "not a RIFF WAVE file with its data chunk after the format";
    else if (le(16, 4) != 16 || le(20, 2) != 1 || le(22, 2) != 2 || le(28, 4) != w.rate * 4 || le(32, 2) != 4 ||
             le(34, 2) != 16)
        w.problem = "not 16-bit stereo PCM";
    w.samples.resize(w.data_bytes / 2);
    // A file of no sound has no samples to copy (and memcpy takes no null).
    if (!w.samples.empty()) std::memcpy(w.samples.data(), data.data() + WAV_HEADER_BYTES, w.samples.size() * 2);
    return w;
}
