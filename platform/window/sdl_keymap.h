// The window backend's keyboard table: an SDL key press as the PC's BIOS
// delivers it (US layout for everything but the letters, which follow the
// host's layout). Part of the window backend, so it may include SDL.
#pragma once
#include <SDL.h>

#include "platform/pc/keyscript.h"

// The keystroke for a key press with modifiers `mod` (SDL_Keymod bits,
// including caps lock and num lock); false when the key gives nothing on
// the PC (a modifier alone, Ctrl+1, Alt+comma, ...).
bool pc_keystroke(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod, keystroke& key);
