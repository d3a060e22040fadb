// The PC keyboard table of the window backend: SDL scan codes to BIOS
// keystrokes (character code and set-1 scan code), as int 16h gives them.
#include "platform/window/sdl_keymap.h"

namespace {

// A BIOS keystroke word: scan code in the high byte, character code in the
// low byte (0 for an extended key); 0 when the combination gives nothing.
using word = uint16_t;

constexpr word ch(uint8_t scan, char c) { return static_cast<word>(scan << 8 | static_cast<uint8_t>(c)); }
constexpr word ext(uint8_t scan) { return static_cast<word>(scan << 8); }

struct key_row {
    SDL_Scancode scancode;
    uint8_t scan;  // set-1 make code
    word normal, shift, ctrl, alt;
};

// Every key but the letters (below) and the keypad (further below).
const key_row rows[] = {
    {SDL_SCANCODE_1, 0x02, ch(0x02, '1'), ch(0x02, '!'), 0, ext(0x78)},
    {SDL_SCANCODE_2, 0x03, ch(0x03, '2'), ch(0x03, '@'), ext(0x03), ext(0x79)},
    {SDL_SCANCODE_3, 0x04, ch(0x04, '3'), ch(0x04, '#'), 0, ext(0x7A)},
    {SDL_SCANCODE_4, 0x05, ch(0x05, '4'), ch(0x05, '$'), 0, ext(0x7B)},
    {SDL_SCANCODE_5, 0x06, ch(0x06, '5'), ch(0x06, '%'), 0, ext(0x7C)},
    {SDL_SCANCODE_6, 0x07, ch(0x07, '6'), ch(0x07, '^'), ch(0x07, 0x1E), ext(0x7D)},
    {SDL_SCANCODE_7, 0x08, ch(0x08, '7'), ch(0x08, '&'), 0, ext(0x7E)},
    {SDL_SCANCODE_8, 0x09, ch(0x09, '8'), ch(0x09, '*'), 0, ext(0x7F)},
    {SDL_SCANCODE_9, 0x0A, ch(0x0A, '9'), ch(0x0A, '('), 0, ext(0x80)},
    {SDL_SCANCODE_0, 0x0B, ch(0x0B, '0'), ch(0x0B, ')'), 0, ext(0x81)},
    {SDL_SCANCODE_MINUS, 0x0C, ch(0x0C, '-'), ch(0x0C, '_'), ch(0x0C, 0x1F), ext(0x82)},
    {SDL_SCANCODE_EQUALS, 0x0D, ch(0x0D, '='), ch(0x0D, '+'), 0, ext(0x83)},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, ch(0x1A, '['), ch(0x1A, '{'), ch(0x1A, 0x1B), 0},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, ch(0x1B, ']'), ch(0x1B, '}'), ch(0x1B, 0x1D), 0},
    {SDL_SCANCODE_SEMICOLON, 0x27, ch(0x27, ';'), ch(0x27, ':'), 0, 0},
    {SDL_SCANCODE_APOSTROPHE, 0x28, ch(0x28, '\''), ch(0x28, '"'), 0, 0},
    {SDL_SCANCODE_GRAVE, 0x29, ch(0x29, '`'), ch(0x29, '~'), 0, 0},
    {SDL_SCANCODE_BACKSLASH, 0x2B, ch(0x2B, '\\'), ch(0x2B, '|'), ch(0x2B, 0x1C), 0},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, ch(0x56, '\\'), ch(0x56, '|'), 0, 0},
    {SDL_SCANCODE_COMMA, 0x33, ch(0x33, ','), ch(0x33, '<'), 0, 0},
    {SDL_SCANCODE_PERIOD, 0x34, ch(0x34, '.'), ch(0x34, '>'), 0, 0},
    {SDL_SCANCODE_SLASH, 0x35, ch(0x35, '/'), ch(0x35, '?'), 0, 0},
    {SDL_SCANCODE_SPACE, 0x39, ch(0x39, ' '), ch(0x39, ' '), ch(0x39, ' '), ch(0x39, ' ')},
    {SDL_SCANCODE_RETURN, 0x1C, ch(0x1C, 13), ch(0x1C, 13), ch(0x1C, 10), 0},
    {SDL_SCANCODE_ESCAPE, 0x01, ch(0x01, 27), ch(0x01, 27), ch(0x01, 27), ext(0x01)},
    {SDL_SCANCODE_BACKSPACE, 0x0E, ch(0x0E, 8), ch(0x0E, 8), ch(0x0E, 127), ext(0x0E)},
    {SDL_SCANCODE_TAB, 0x0F, ch(0x0F, 9), ext(0x0F), 0, 0},
    {SDL_SCANCODE_F11, 0x57, ext(0x57), ext(0x57), ext(0x57), ext(0x57)},
    {SDL_SCANCODE_F12, 0x58, ext(0x58), ext(0x58), ext(0x58), ext(0x58)},
    // The grey keys give the same codes as their keypad twins.
    {SDL_SCANCODE_HOME, 0x47, ext(0x47), ext(0x47), ext(0x77), 0},
    {SDL_SCANCODE_UP, 0x48, ext(0x48), ext(0x48), 0, 0},
    {SDL_SCANCODE_PAGEUP, 0x49, ext(0x49), ext(0x49), ext(0x84), 0},
    {SDL_SCANCODE_LEFT, 0x4B, ext(0x4B), ext(0x4B), ext(0x73), 0},
    {SDL_SCANCODE_RIGHT, 0x4D, ext(0x4D), ext(0x4D), ext(0x74), 0},
    {SDL_SCANCODE_END, 0x4F, ext(0x4F), ext(0x4F), ext(0x75), 0},
    {SDL_SCANCODE_DOWN, 0x50, ext(0x50), ext(0x50), 0, 0},
    {SDL_SCANCODE_PAGEDOWN, 0x51, ext(0x51), ext(0x51), ext(0x76), 0},
    {SDL_SCANCODE_INSERT, 0x52, ext(0x52), ext(0x52), 0, 0},
    {SDL_SCANCODE_DELETE, 0x53, ext(0x53), ext(0x53), 0, 0},
    {SDL_SCANCODE_KP_DIVIDE, 0x35, ch(0x35, '/'), ch(0x35, '/'), 0, 0},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, ch(0x37, '*'), ch(0x37, '*'), 0, 0},
    {SDL_SCANCODE_KP_MINUS, 0x4A, ch(0x4A, '-'), ch(0x4A, '-'), 0, 0},
    {SDL_SCANCODE_KP_PLUS, 0x4E, ch(0x4E, '+'), ch(0x4E, '+'), 0, 0},
    {SDL_SCANCODE_KP_ENTER, 0x1C, ch(0x1C, 13), ch(0x1C, 13), ch(0x1C, 10), 0},
};

// The keypad's digit keys: the digit with num lock (or shift without it),
// else the navigation key they share a scan code with.
struct keypad_row {
    SDL_Scancode scancode;
    uint8_t scan;
    char digit;
    bool navigates;  // keypad 5 gives nothing without num lock
};
const keypad_row keypad[] = {
    {SDL_SCANCODE_KP_7, 0x47, '7', true},      {SDL_SCANCODE_KP_8, 0x48, '8', true},
    {SDL_SCANCODE_KP_9, 0x49, '9', true},      {SDL_SCANCODE_KP_4, 0x4B, '4', true},
    {SDL_SCANCODE_KP_5, 0x4C, '5', false},     {SDL_SCANCODE_KP_6, 0x4D, '6', true},
    {SDL_SCANCODE_KP_1, 0x4F, '1', true},      {SDL_SCANCODE_KP_2, 0x50, '2', true},
    {SDL_SCANCODE_KP_3, 0x51, '3', true},      {SDL_SCANCODE_KP_0, 0x52, '0', true},
    {SDL_SCANCODE_KP_PERIOD, 0x53, '.', true},
};

// Set-1 scan codes of the letter keys A to Z (US positions).
const uint8_t letter_scan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The set-1 scan code of the physical key `scancode`, 0 when unknown.
uint8_t physical_scan(SDL_Scancode scancode)
{
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return letter_scan[scancode - SDL_SCANCODE_A];
    for (const key_row& r : rows)
        if (r.scancode == scancode) return r.scan;
    return 0;
}

bool from_word(word w, keystroke& key)
{
    if (w == 0) return false;
    key = {static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8)};
    return true;
}

}  // namespace

bool pc_keystroke(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod, keystroke& key)
{
    const bool shift = mod & KMOD_SHIFT;
    const bool ctrl = mod & KMOD_CTRL;
    const bool alt = mod & KMOD_ALT;

    // Letters follow the host's layout, so that Y and N are where the
    // keyboard says; their scan code is that of the key pressed.
    if (sym >= SDLK_a && sym <= SDLK_z) {
        const int index = static_cast<int>(sym - SDLK_a);
        uint8_t scan = physical_scan(scancode);
        if (scan == 0) scan = letter_scan[index];
        if (alt) return from_word(ext(scan), key);
        if (ctrl) return from_word(ch(scan, static_cast<char>(index + 1)), key);
        const bool upper = shift != static_cast<bool>(mod & KMOD_CAPS);
        return from_word(ch(scan, static_cast<char>((upper ? 'A' : 'a') + index)), key);
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
        const int n = scancode - SDL_SCANCODE_F1;
        const uint8_t base = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B;
        return from_word(ext(static_cast<uint8_t>(base + n)), key);
    }
    for (const keypad_row& k : keypad) {
        if (k.scancode != scancode) continue;
        if (alt) return false;
        if (static_cast<bool>(mod & KMOD_NUM) != shift) return from_word(ch(k.scan, k.digit), key);
        if (!k.navigates) return false;
        for (const key_row& r : rows)
            if (r.scan == k.scan && r.normal >> 8 == k.scan && (r.normal & 0xFF) == 0)
                return from_word(ctrl ? r.ctrl : r.normal, key);
        return false;
    }
    for (const key_row& r : rows) {
        if (r.scancode != scancode) continue;
        return from_word(alt ? r.alt : ctrl ? r.ctrl : shift ? r.shift : r.normal, key);
    }
    return false;
}
