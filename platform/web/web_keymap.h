// The browser backend's keys: a KeyboardEvent handed to the PC keyboard
// table (platform/pc/pc_keymap.h). Plain C++ without emscripten, so that
// the tests build it natively.
#pragma once
#include "platform/pc/keyscript.h"

// The keystroke for a browser key press: `code` and `key` are KeyboardEvent.code and .key; caps lock and num lock
// are read from `key` (an upper-case letter without shift means caps lock, as does a lower-case one with shift; a
// keypad key whose key is a digit or '.' (',' on some layouts) means num lock, inverted by shift). False when the
// press gives nothing on the PC.
bool browser_keystroke(const char* code, const char* key, bool shift, bool ctrl, bool alt, keystroke& out);
