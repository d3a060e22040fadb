// Reading the WAV file a sound recording writes: 16-bit stereo PCM, its
// data chunk right after the format chunk, 44 bytes of header in all.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int WAV_HEADER_BYTES = 44;

// A WAV file taken apart. The header's sizes are as written, not checked:
// a stream has them at their maximum, a killed run's file behind its end.
struct wav_file {
    std::string problem;  // what makes it no such file; empty when it is one
    uint32_t riff_size = 0;
    uint32_t data_size = 0;
    uint32_t rate = 0;
    size_t data_bytes = 0;         // what follows the header, whatever the header says
    std::vector<int16_t> samples;  // those bytes, interleaved left and right
};

wav_file parse_wav(const std::string& data);

// Samples of the WAV recording of a run that ended at t_ns (sample n lies
// at n / 48000 s and is due before the end).
constexpr int64_t samples_until(int64_t t_ns) { return (t_ns * 48000 + 999999999) / 1000000000; }
