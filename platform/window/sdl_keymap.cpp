// SDL key presses in the terms of the PC keyboard table: SDL's scan codes
// are the USB HID usage IDs the table is keyed on, and its key codes for
// the letters are the letters themselves.
#include "platform/window/sdl_keymap.h"

#include "platform/pc/pc_keymap.h"

bool pc_keystroke(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod, keystroke& key)
{
    const char letter = sym >= SDLK_a && sym <= SDLK_z ? static_cast<char>(sym) : 0;
    unsigned mods = 0;
    if (mod & KMOD_SHIFT) mods |= KEYMOD_SHIFT;
    if (mod & KMOD_CTRL) mods |= KEYMOD_CTRL;
    if (mod & KMOD_ALT) mods |= KEYMOD_ALT;
    if (mod & KMOD_CAPS) mods |= KEYMOD_CAPS;
    if (mod & KMOD_NUM) mods |= KEYMOD_NUM;
    return pc_keystroke(static_cast<int>(scancode), letter, mods, key);
}
