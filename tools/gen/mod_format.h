// A four-channel ProTracker module ("M.K.", 31 samples) in memory, and its
// file form.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int MOD_CHANNELS = 4;
constexpr int MOD_ROWS = 64;
constexpr int MOD_SAMPLES = 31;
constexpr int MOD_NOTES = 36;  // C-1 .. B-3, the tracker's three octaves

// Playback rate of a sample played at C-2 (period 428) on a PAL machine,
// and at C-3 (period 214).
constexpr double MOD_RATE_C2 = 3546894.6 / 428.0;
constexpr double MOD_RATE_C3 = 3546894.6 / 214.0;

// Effect numbers as they stand in the pattern data.
enum mod_effect : uint8_t {
    FX_ARPEGGIO = 0x0,
    FX_SLIDE_UP = 0x1,
    FX_SLIDE_DOWN = 0x2,
    FX_TONE_PORTA = 0x3,
    FX_VIBRATO = 0x4,
    FX_VIBRATO_VOLSLIDE = 0x6,
    FX_VOLSLIDE = 0xA,
    FX_POSITION_JUMP = 0xB,
    FX_SET_VOLUME = 0xC,
    FX_PATTERN_BREAK = 0xD,
    FX_EXTENDED = 0xE,  // param high nibble: C note cut, D note delay, 9 retrigger
    FX_SPEED = 0xF,     // below 0x20 ticks per row, from 0x20 beats per minute
};

struct mod_cell {
    int8_t note = -1;    // 0..35 (C-1 .. B-3), -1 for none
    uint8_t sample = 0;  // 1..31, 0 for none
    uint8_t effect = 0;
    uint8_t param = 0;
};

using mod_pattern = std::array<std::array<mod_cell, MOD_CHANNELS>, MOD_ROWS>;

struct mod_sample {
    std::string name;          // up to 22 characters
    std::vector<int8_t> data;  // even length, at most 131070 bytes
    uint8_t volume = 64;       // 0..64
    uint32_t loop_start = 0;   // bytes, even; loop_length 0: no loop
    uint32_t loop_length = 0;
};

struct mod_module {
    std::string title;  // up to 20 characters
    std::array<mod_sample, MOD_SAMPLES> samples;
    std::vector<mod_pattern> patterns;
    std::vector<uint8_t> order;  // 1..128 pattern numbers
};

// The module's file bytes. Aborts with a message when the module breaks the
// format's limits (a composing mistake, caught at build time).
std::vector<uint8_t> mod_serialise(const mod_module& module);
