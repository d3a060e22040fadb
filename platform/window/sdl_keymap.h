// The window backend's keys: an SDL key press handed to the PC keyboard
// table (platform/pc/pc_keymap.h). Part of the window backend, so it may
// include SDL.
#pragma once
#include <SDL.h>

#include "platform/pc/keyscript.h"

// The keystroke for a key press with modifiers `mod` (SDL_Keymod bits,
// including caps lock and num lock); false when the key gives nothing on
// the PC (a modifier alone, Ctrl+1, Alt+comma, ...).
bool pc_keystroke(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod, keystroke& key);
