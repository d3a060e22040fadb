// The keyboard's joints: what the platform's other files call of
// pc/keyboard.cpp. Not for the DOS program.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/pc/keyscript.h"

// Empties the keyboard and installs the key script, in time order.
void keyboard_reset(std::vector<scripted_key> script);
// Empties the keyboard for a seek's replay, whose clock starts again at 0
// `run_ns` after the run's: the scripted keys still to come keep their
// times in the run's seconds.
void keyboard_restart(int64_t run_ns);
// Puts one keystroke into the BIOS buffer (from the window's thread too);
// false when the buffer was full and the key was dropped.
bool keyboard_push(uint8_t ascii, uint8_t scan);
// Moves the scripted keys whose time has come into the buffer.
void keyboard_release_due(int64_t now_ns);
// True when a code is waiting (any thread).
bool keyboard_has_code();
// The time of the next scripted key still to come.
std::optional<int64_t> keyboard_next_script_time();

// What becomes of an Alt+Esc keystroke (the codes 0, 1) in the BIOS buffer:
// it waits to be read, the program reads it (the driver's abort check, or
// a wait for any key), or discard_waiting_keys drops it unread.
enum class alt_esc_event { waiting, read, discarded };
// The hook a backend registers to hear each of them (nullptr: none), so it
// can say truthfully whether an abort is still coming. Called without the
// buffer's lock: on the thread that pushed the key for `waiting`, on the
// program's for the others.
using alt_esc_hook = void (*)(alt_esc_event);
void keyboard_watch_alt_esc(alt_esc_hook hook);
