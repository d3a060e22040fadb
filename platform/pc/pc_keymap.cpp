// The PC keyboard table: physical keys, by USB HID usage ID, to BIOS
// keystrokes (character code and set-1 scan code), as int 16h gives them.
#include "platform/pc/pc_keymap.h"

#include <cstdint>

namespace {

// The USB HID keyboard-page usage IDs of the keys the table knows.
// clang-format off
enum : int {
    HID_A = 0x04, HID_Z = 0x1D,
    HID_1 = 0x1E, HID_2, HID_3, HID_4, HID_5, HID_6, HID_7, HID_8, HID_9, HID_0,
    HID_ENTER = 0x28, HID_ESCAPE, HID_BACKSPACE, HID_TAB, HID_SPACE, HID_MINUS, HID_EQUALS, HID_LEFT_BRACKET,
    HID_RIGHT_BRACKET, HID_BACKSLASH,
    HID_SEMICOLON = 0x33, HID_APOSTROPHE, HID_GRAVE, HID_COMMA, HID_PERIOD, HID_SLASH,
    HID_F1 = 0x3A, HID_F10 = 0x43, HID_F11, HID_F12,
    HID_INSERT = 0x49, HID_HOME, HID_PAGE_UP, HID_DELETE, HID_END, HID_PAGE_DOWN, HID_RIGHT, HID_LEFT, HID_DOWN,
    HID_UP,
    HID_KP_DIVIDE = 0x54, HID_KP_MULTIPLY, HID_KP_MINUS, HID_KP_PLUS, HID_KP_ENTER, HID_KP_1, HID_KP_2, HID_KP_3,
    HID_KP_4, HID_KP_5, HID_KP_6, HID_KP_7, HID_KP_8, HID_KP_9, HID_KP_0, HID_KP_PERIOD,
    HID_NON_US_BACKSLASH = 0x64,
};
// clang-format on

// A BIOS keystroke word: scan code in the high byte, character code in the
// low byte (0 for an extended key); 0 when the combination gives nothing.
using word = uint16_t;

constexpr word ch(uint8_t scan, char c) { return static_cast<word>(scan << 8 | static_cast<uint8_t>(c)); }
constexpr word ext(uint8_t scan) { return static_cast<word>(scan << 8); }

struct key_row {
    int usage;
    uint8_t scan;  // set-1 make code
    word normal, shift, ctrl, alt;
};

// Every key but the letters (below) and the keypad (further below).
const key_row rows[] = {
    {HID_1, 0x02, ch(0x02, '1'), ch(0x02, '!'), 0, ext(0x78)},
    {HID_2, 0x03, ch(0x03, '2'), ch(0x03, '@'), ext(0x03), ext(0x79)},
    {HID_3, 0x04, ch(0x04, '3'), ch(0x04, '#'), 0, ext(0x7A)},
    {HID_4, 0x05, ch(0x05, '4'), ch(0x05, '$'), 0, ext(0x7B)},
    {HID_5, 0x06, ch(0x06, '5'), ch(0x06, '%'), 0, ext(0x7C)},
    {HID_6, 0x07, ch(0x07, '6'), ch(0x07, '^'), ch(0x07, 0x1E), ext(0x7D)},
    {HID_7, 0x08, ch(0x08, '7'), ch(0x08, '&'), 0, ext(0x7E)},
    {HID_8, 0x09, ch(0x09, '8'), ch(0x09, '*'), 0, ext(0x7F)},
    {HID_9, 0x0A, ch(0x0A, '9'), ch(0x0A, '('), 0, ext(0x80)},
    {HID_0, 0x0B, ch(0x0B, '0'), ch(0x0B, ')'), 0, ext(0x81)},
    {HID_MINUS, 0x0C, ch(0x0C, '-'), ch(0x0C, '_'), ch(0x0C, 0x1F), ext(0x82)},
    {HID_EQUALS, 0x0D, ch(0x0D, '='), ch(0x0D, '+'), 0, ext(0x83)},
    {HID_LEFT_BRACKET, 0x1A, ch(0x1A, '['), ch(0x1A, '{'), ch(0x1A, 0x1B), 0},
    {HID_RIGHT_BRACKET, 0x1B, ch(0x1B, ']'), ch(0x1B, '}'), ch(0x1B, 0x1D), 0},
    {HID_SEMICOLON, 0x27, ch(0x27, ';'), ch(0x27, ':'), 0, 0},
    {HID_APOSTROPHE, 0x28, ch(0x28, '\''), ch(0x28, '"'), 0, 0},
    {HID_GRAVE, 0x29, ch(0x29, '`'), ch(0x29, '~'), 0, 0},
    {HID_BACKSLASH, 0x2B, ch(0x2B, '\\'), ch(0x2B, '|'), ch(0x2B, 0x1C), 0},
    {HID_NON_US_BACKSLASH, 0x56, ch(0x56, '\\'), ch(0x56, '|'), 0, 0},
    {HID_COMMA, 0x33, ch(0x33, ','), ch(0x33, '<'), 0, 0},
    {HID_PERIOD, 0x34, ch(0x34, '.'), ch(0x34, '>'), 0, 0},
    {HID_SLASH, 0x35, ch(0x35, '/'), ch(0x35, '?'), 0, 0},
    {HID_SPACE, 0x39, ch(0x39, ' '), ch(0x39, ' '), ch(0x39, ' '), ch(0x39, ' ')},
    {HID_ENTER, 0x1C, ch(0x1C, 13), ch(0x1C, 13), ch(0x1C, 10), 0},
    {HID_ESCAPE, 0x01, ch(0x01, 27), ch(0x01, 27), ch(0x01, 27), ext(0x01)},
    {HID_BACKSPACE, 0x0E, ch(0x0E, 8), ch(0x0E, 8), ch(0x0E, 127), ext(0x0E)},
    {HID_TAB, 0x0F, ch(0x0F, 9), ext(0x0F), 0, 0},
    {HID_F11, 0x57, ext(0x57), ext(0x57), ext(0x57), ext(0x57)},
    {HID_F12, 0x58, ext(0x58), ext(0x58), ext(0x58), ext(0x58)},
    // The grey keys give the same codes as their keypad twins.
    {HID_HOME, 0x47, ext(0x47), ext(0x47), ext(0x77), 0},
    {HID_UP, 0x48, ext(0x48), ext(0x48), 0, 0},
    {HID_PAGE_UP, 0x49, ext(0x49), ext(0x49), ext(0x84), 0},
    {HID_LEFT, 0x4B, ext(0x4B), ext(0x4B), ext(0x73), 0},
    {HID_RIGHT, 0x4D, ext(0x4D), ext(0x4D), ext(0x74), 0},
    {HID_END, 0x4F, ext(0x4F), ext(0x4F), ext(0x75), 0},
    {HID_DOWN, 0x50, ext(0x50), ext(0x50), 0, 0},
    {HID_PAGE_DOWN, 0x51, ext(0x51), ext(0x51), ext(0x76), 0},
    {HID_INSERT, 0x52, ext(0x52), ext(0x52), 0, 0},
    {HID_DELETE, 0x53, ext(0x53), ext(0x53), 0, 0},
    {HID_KP_DIVIDE, 0x35, ch(0x35, '/'), ch(0x35, '/'), 0, 0},
    {HID_KP_MULTIPLY, 0x37, ch(0x37, '*'), ch(0x37, '*'), 0, 0},
    {HID_KP_MINUS, 0x4A, ch(0x4A, '-'), ch(0x4A, '-'), 0, 0},
    {HID_KP_PLUS, 0x4E, ch(0x4E, '+'), ch(0x4E, '+'), 0, 0},
    {HID_KP_ENTER, 0x1C, ch(0x1C, 13), ch(0x1C, 13), ch(0x1C, 10), 0},
};

// The keypad's digit keys: the digit with num lock (or shift without it),
// else the navigation key they share a scan code with.
struct keypad_row {
    int usage;
    uint8_t scan;
    char digit;
    bool navigates;  // keypad 5 gives nothing without num lock
};
const keypad_row keypad[] = {
    {HID_KP_7, 0x47, '7', true}, {HID_KP_8, 0x48, '8', true},      {HID_KP_9, 0x49, '9', true},
    {HID_KP_4, 0x4B, '4', true}, {HID_KP_5, 0x4C, '5', false},     {HID_KP_6, 0x4D, '6', true},
    {HID_KP_1, 0x4F, '1', true}, {HID_KP_2, 0x50, '2', true},      {HID_KP_3, 0x51, '3', true},
    {HID_KP_0, 0x52, '0', true}, {HID_KP_PERIOD, 0x53, '.', true},
};

// Set-1 scan codes of the letter keys A to Z (US positions).
const uint8_t letter_scan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The set-1 scan code of the physical key `usage`, 0 when unknown.
uint8_t physical_scan(int usage)
{
    if (usage >= HID_A && usage <= HID_Z) return letter_scan[usage - HID_A];
    for (const key_row& r : rows)
        if (r.usage == usage) return r.scan;
    return 0;
}

bool from_word(word w, keystroke& key)
{
    if (w == 0) return false;
    key = {static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8)};
    return true;
}

}  // namespace

bool pc_keystroke(int usage, char letter, unsigned mods, keystroke& key)
{
    const bool shift = mods & KEYMOD_SHIFT;
    const bool ctrl = mods & KEYMOD_CTRL;
    const bool alt = mods & KEYMOD_ALT;

    // Letters follow the host's layout, so that Y and N are where the
    // keyboard says; their scan code is that of the key pressed.
    if (letter >= 'a' && letter <= 'z') {
        const int index = letter - 'a';
        uint8_t scan = physical_scan(usage);
        if (scan == 0) scan = letter_scan[index];
        if (alt) return from_word(ext(scan), key);
        if (ctrl) return from_word(ch(scan, static_cast<char>(index + 1)), key);
        const bool upper = shift != static_cast<bool>(mods & KEYMOD_CAPS);
        return from_word(ch(scan, static_cast<char>((upper ? 'A' : 'a') + index)), key);
    }
    if (usage >= HID_F1 && usage <= HID_F10) {
        const int n = usage - HID_F1;
        const uint8_t base = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B;
        return from_word(ext(static_cast<uint8_t>(base + n)), key);
    }
    for (const keypad_row& k : keypad) {
        if (k.usage != usage) continue;
        if (alt) return false;
        if (static_cast<bool>(mods & KEYMOD_NUM) != shift) return from_word(ch(k.scan, k.digit), key);
        if (!k.navigates) return false;
        for (const key_row& r : rows)
            if (r.scan == k.scan && r.normal >> 8 == k.scan && (r.normal & 0xFF) == 0)
                return from_word(ctrl ? r.ctrl : r.normal, key);
        return false;
    }
    for (const key_row& r : rows) {
        if (r.usage != usage) continue;
        return from_word(alt ? r.alt : ctrl ? r.ctrl : shift ? r.shift : r.normal, key);
    }
    return false;
}
