// The keyboard's joints: what the platform's other files call of
// pc/keyboard.cpp. Not for the DOS program.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/pc/keyscript.h"

// Empties the keyboard and installs the key script, in time order.
void keyboard_reset(std::vector<scripted_key> script);
// Puts one keystroke into the BIOS buffer (from the window's thread too);
// false when the buffer was full and the key was dropped.
bool keyboard_push(uint8_t ascii, uint8_t scan);
// Moves the scripted keys whose time has come into the buffer.
void keyboard_release_due(int64_t now_ns);
// True when a code is waiting (any thread).
bool keyboard_has_code();
// The time of the next scripted key still to come.
std::optional<int64_t> keyboard_next_script_time();
