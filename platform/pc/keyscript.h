// The key script of --keys: items TIME:KEY separated by blanks, TIME in
// seconds on the active clock, KEY a printable character as typed or a key
// name (space enter esc tab backspace up down left right f1..f12 alt+esc
// alt+a..alt+z, names in any case).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One keystroke as the BIOS keyboard buffer holds it: the character code
// (0 for an extended key) and the set-1 scan code.
struct keystroke {
    uint8_t ascii;
    uint8_t scan;
    friend bool operator==(const keystroke&, const keystroke&) = default;
};

struct scripted_key {
    int64_t time_ns;
    keystroke key;
    friend bool operator==(const scripted_key&, const scripted_key&) = default;
};

// Parses a whole script into keys sorted by time (equal times keep their
// order). Throws std::invalid_argument naming the bad item.
std::vector<scripted_key> parse_key_script(const std::string& text);

// Parses a decimal count of seconds ("2", "1.25", ".5") into exact
// nanoseconds; false for anything else (signs, exponents, blanks, > 1e9 s).
bool parse_seconds(const std::string& text, int64_t& ns);
