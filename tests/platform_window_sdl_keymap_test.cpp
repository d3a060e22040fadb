// The window's keyboard table: SDL key presses as the PC console gives them.
#include <gtest/gtest.h>

#include "platform/window/sdl_keymap.h"
#include "support/keystroke_check.h"
#include "support/param_names.h"

namespace {

// Feeds SDL key presses to pc_keystroke and compares the keystroke it gives with a table, one test
// per row. The same row is also turned into text by modifier_names and key_names: PrintTo joins
// the pieces with words and plus signs for failure messages, and the naming lambda at the end
// joins them with underscores for the test's name. GoogleTest wants those names unique and free of
// punctuation, so a new row must differ from the others in key, typed key or modifiers.
struct press {
    SDL_Scancode scancode;
    // What the layout types, which can differ from the key's position: SDL_SCANCODE_Y comes with
    // SDLK_z on a German keyboard.
    SDL_Keycode sym;
    Uint16 mod;
    // 0 is a real keystroke known by its scan code alone, such as F1.
    int ascii;  // -1: the press gives nothing
    int scan;
};

// The modifiers held, by name ("LShift", "Caps").
std::string modifier_names(Uint16 mod, const char* between)
{
    const struct {
        Uint16 both, left, right;
        const char* name;
    } pairs[] = {{KMOD_SHIFT, KMOD_LSHIFT, KMOD_RSHIFT, "Shift"},
                 {KMOD_CTRL, KMOD_LCTRL, KMOD_RCTRL, "Ctrl"},
                 {KMOD_ALT, KMOD_LALT, KMOD_RALT, "Alt"}};
    std::string names;
    // The separator goes in front of every name but the first, so KMOD_CAPS | KMOD_RSHIFT reads
    // "RShift+Caps".
    auto add = [&](const std::string& name) { names += (names.empty() ? "" : between) + name; };
    for (const auto& p : pairs) {
        // Must come before the single sides: KMOD_SHIFT holds both bits and would otherwise pass
        // as "LShift".
        if ((mod & p.both) == p.both)
            add(p.name);
        else if (mod & p.left)
            add(std::string("L") + p.name);
        else if (mod & p.right)
            add(std::string("R") + p.name);
    }
    if (mod & KMOD_CAPS) add("Caps");
    if (mod & KMOD_NUM) add("Num");
    return names;
}

// The key pressed, and the key it types when that is not its own, in
// SDL's names; `word` turns each name into a piece of the result.
std::string key_names(const press& p, std::string (*word)(const std::string&), const char* between)
{
    // Both names are copied into strings, because SDL may reuse the buffer behind SDL_GetKeyName
    // on a later call.
    const std::string key = SDL_GetScancodeName(p.scancode);
    const std::string typed = SDL_GetKeyName(p.sym);
    // SDL names letter keys in capitals on both sides, so an ordinary A key gives just "A", while
    // the German row gives "Y typing Z".
    return typed == key ? word(key) : word(key) + between + word(typed);
}

// Lets failure messages keep SDL's names, spaces included, where key_names expects a function.
std::string as_is(const std::string& name) { return name; }

// "Keypad 8" as "Keypad8".
std::string as_name(const std::string& name)
{
    std::string joined;
    for (const char c : name)
        if (c != ' ') joined += c;
    // Names such as "/" and "," still hold characters that a test name may not.
    return name_from_text(joined);
}

// GoogleTest finds this by the type of its argument; without it a failing row would be printed as
// raw bytes.
void PrintTo(const press& p, std::ostream* os)
{
    const std::string mods = modifier_names(p.mod, "+");
    *os << key_names(p, as_is, " typing ") << (mods.empty() ? "" : " with " + mods);
}

class KeyPress : public ::testing::TestWithParam<press> {};

TEST_P(KeyPress, GivesTheBiosKeystroke)
{
    const press& p = GetParam();
    // No row expects 0xEE, so a field that pc_keystroke fails to set stands out.
    keystroke k{0xEE, 0xEE};
    const bool gives = pc_keystroke(p.scancode, p.sym, p.mod, k);
    expect_keystroke(gives, k, p.ascii, p.scan);
}

// The letter rows show shift and caps lock cancelling out: either alone gives 'A', both give 'a'.
// Ctrl reduces a letter to its place in the alphabet, so C gives 3. A row with -1 has no scan code
// to expect and carries 0 there.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyPress,
    ::testing::Values(
        press{SDL_SCANCODE_A, SDLK_a, KMOD_NONE, 'a', 0x1E}, press{SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, 'A', 0x1E},
        press{SDL_SCANCODE_A, SDLK_a, KMOD_CAPS, 'A', 0x1E},
        press{SDL_SCANCODE_A, SDLK_a, KMOD_CAPS | KMOD_RSHIFT, 'a', 0x1E},
        press{SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, 3, 0x2E}, press{SDL_SCANCODE_X, SDLK_x, KMOD_LALT, 0, 0x2D},
        // A German layout: the key in the US Y position types z.
        press{SDL_SCANCODE_Y, SDLK_z, KMOD_NONE, 'z', 0x15},
        press{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, 27, 0x01},
        press{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_LALT, 0, 0x01},
        press{SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, 13, 0x1C},
        press{SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, 13, 0x1C},
        press{SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, 8, 0x0E},
        press{SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, 9, 0x0F}, press{SDL_SCANCODE_TAB, SDLK_TAB, KMOD_SHIFT, 0, 0x0F},
        press{SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, 32, 0x39}, press{SDL_SCANCODE_1, SDLK_1, KMOD_NONE, '1', 0x02},
        press{SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT, '!', 0x02}, press{SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL, -1, 0},
        press{SDL_SCANCODE_1, SDLK_1, KMOD_LALT, 0, 0x78}, press{SDL_SCANCODE_SLASH, SDLK_SLASH, KMOD_SHIFT, '?', 0x35},
        press{SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, 0, 0x3B}, press{SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, 0, 0x44},
        press{SDL_SCANCODE_F1, SDLK_F1, KMOD_SHIFT, 0, 0x54}, press{SDL_SCANCODE_F1, SDLK_F1, KMOD_CTRL, 0, 0x5E},
        press{SDL_SCANCODE_F1, SDLK_F1, KMOD_ALT, 0, 0x68}, press{SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, 0, 0x58},
        press{SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, 0, 0x48}, press{SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, 0, 0x4B},
        press{SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, 0, 0x4D},
        press{SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, 0, 0x50},
        press{SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_CTRL, 0, 0x73},
        // Keypad 8: a digit with num lock, Up without it.
        press{SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, '8', 0x48}, press{SDL_SCANCODE_KP_8, SDLK_UP, KMOD_NONE, 0, 0x48},
        press{SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_SHIFT, '8', 0x48},
        press{SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NONE, -1, 0},
        press{SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NONE, -1, 0},
        press{SDL_SCANCODE_COMMA, SDLK_COMMA, KMOD_ALT, -1, 0}),
    [](const ::testing::TestParamInfo<press>& info) {
        const std::string mods = modifier_names(info.param.mod, "_");
        // Rows without modifiers get no suffix. The Keypad 8 rows stay apart through "Num",
        // "Shift" and the "_Typing" part.
        return key_names(info.param, as_name, "_Typing") + (mods.empty() ? "" : "_" + mods);
    });

}  // namespace
