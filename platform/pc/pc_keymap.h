// The PC keyboard table: a key press on the host as the PC's BIOS delivers
// it (US layout for everything but the letters, which follow the host's
// layout). Keyed on the USB HID usage ID of the physical key, which every
// backend can name, so the window and the browser share one table.
#pragma once
#include "platform/pc/keyscript.h"

// Modifier bits of a key press.
constexpr unsigned KEYMOD_SHIFT = 1, KEYMOD_CTRL = 2, KEYMOD_ALT = 4, KEYMOD_CAPS = 8, KEYMOD_NUM = 16;

// The BIOS keystroke for the physical key `usage` (USB HID usage ID) with modifiers `mods`; `letter` is 'a'..'z'
// when the host's layout puts that letter on the key, else 0 (letters follow the host's layout, as today). False
// when the combination gives nothing on the PC.
bool pc_keystroke(int usage, char letter, unsigned mods, keystroke& key);
