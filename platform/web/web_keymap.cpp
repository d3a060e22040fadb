// Browser key presses in the terms of the PC keyboard table: the physical
// key by its KeyboardEvent.code, which names the same keys as the USB HID
// usage IDs the table is keyed on; the layout's letter, caps lock and num
// lock from KeyboardEvent.key, which is what the host typed, where the lock
// states a browser reports are missing on some systems (a Mac has no num
// lock).
#include "platform/web/web_keymap.h"

#include <cstring>

#include "platform/pc/pc_keymap.h"

namespace {

struct code_row {
    const char* code;
    int usage;
};

// The keys the PC has, by KeyboardEvent.code; modifiers and the rest give nothing.
// clang-format off
const code_row codes[] = {
    {"KeyA", 0x04}, {"KeyB", 0x05}, {"KeyC", 0x06}, {"KeyD", 0x07}, {"KeyE", 0x08}, {"KeyF", 0x09}, {"KeyG", 0x0A},
    {"KeyH", 0x0B}, {"KeyI", 0x0C}, {"KeyJ", 0x0D}, {"KeyK", 0x0E}, {"KeyL", 0x0F}, {"KeyM", 0x10}, {"KeyN", 0x11},
    {"KeyO", 0x12}, {"KeyP", 0x13}, {"KeyQ", 0x14}, {"KeyR", 0x15}, {"KeyS", 0x16}, {"KeyT", 0x17}, {"KeyU", 0x18},
    {"KeyV", 0x19}, {"KeyW", 0x1A}, {"KeyX", 0x1B}, {"KeyY", 0x1C}, {"KeyZ", 0x1D},
    {"Digit1", 0x1E}, {"Digit2", 0x1F}, {"Digit3", 0x20}, {"Digit4", 0x21}, {"Digit5", 0x22},
    {"Digit6", 0x23}, {"Digit7", 0x24}, {"Digit8", 0x25}, {"Digit9", 0x26}, {"Digit0", 0x27},
    {"Enter", 0x28}, {"Escape", 0x29}, {"Backspace", 0x2A}, {"Tab", 0x2B}, {"Space", 0x2C},
    {"Minus", 0x2D}, {"Equal", 0x2E}, {"BracketLeft", 0x2F}, {"BracketRight", 0x30}, {"Backslash", 0x31},
    {"Semicolon", 0x33}, {"Quote", 0x34}, {"Backquote", 0x35}, {"Comma", 0x36}, {"Period", 0x37}, {"Slash", 0x38},
    {"IntlBackslash", 0x64},
    {"F1", 0x3A}, {"F2", 0x3B}, {"F3", 0x3C}, {"F4", 0x3D}, {"F5", 0x3E}, {"F6", 0x3F},
    {"F7", 0x40}, {"F8", 0x41}, {"F9", 0x42}, {"F10", 0x43}, {"F11", 0x44}, {"F12", 0x45},
    {"Insert", 0x49}, {"Home", 0x4A}, {"PageUp", 0x4B}, {"Delete", 0x4C}, {"End", 0x4D}, {"PageDown", 0x4E},
    {"ArrowRight", 0x4F}, {"ArrowLeft", 0x50}, {"ArrowDown", 0x51}, {"ArrowUp", 0x52},
    {"NumpadDivide", 0x54}, {"NumpadMultiply", 0x55}, {"NumpadSubtract", 0x56}, {"NumpadAdd", 0x57},
    {"NumpadEnter", 0x58},
    {"Numpad1", 0x59}, {"Numpad2", 0x5A}, {"Numpad3", 0x5B}, {"Numpad4", 0x5C}, {"Numpad5", 0x5D},
    {"Numpad6", 0x5E}, {"Numpad7", 0x5F}, {"Numpad8", 0x60}, {"Numpad9", 0x61}, {"Numpad0", 0x62},
    {"NumpadDecimal", 0x63},
};
// clang-format on

int usage_of(const char* code)
{
    for (const code_row& r : codes)
        if (std::strcmp(r.code, code) == 0) return r.usage;
    return 0;
}

// The keys that num lock turns into digits: keypad 1..0 and the decimal point.
bool is_keypad_digit(int usage) { return usage >= 0x59 && usage <= 0x63; }

bool is_single(const char* key) { return key[0] != 0 && key[1] == 0; }

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

bool browser_keystroke(const char* code, const char* key, bool shift, bool ctrl, bool alt, keystroke& out)
{
    const int usage = usage_of(code);
    unsigned mods = (shift ? KEYMOD_SHIFT : 0) | (ctrl ? KEYMOD_CTRL : 0) | (alt ? KEYMOD_ALT : 0);

    // The key names the letter the layout puts there; its case against
    // shift tells caps lock.
    char letter = 0;
    if (is_single(key) && (is_upper(key[0]) || is_lower(key[0]))) {
        letter = static_cast<char>(is_upper(key[0]) ? key[0] - 'A' + 'a' : key[0]);
        if (is_upper(key[0]) != shift) mods |= KEYMOD_CAPS;
    }
    // A keypad key shows a digit or the decimal point exactly when num lock
    // and shift differ, as the table has it.
    if (is_keypad_digit(usage)) {
        const bool digit = is_single(key) && ((key[0] >= '0' && key[0] <= '9') || key[0] == '.' || key[0] == ',');
        if (digit != shift) mods |= KEYMOD_NUM;
    }
    return pc_keystroke(usage, letter, mods, out);
}
