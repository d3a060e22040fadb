// The browser's keys: KeyboardEvent.code and .key as the PC console gives
// them, the letters by the host's layout and the lock states read from what
// the key typed, as the window does with SDL's.
#include <gtest/gtest.h>

#include "platform/web/web_keymap.h"
#include "support/keystroke_check.h"
#include "support/param_names.h"

namespace {

enum : unsigned { SHIFT = 1, CTRL = 2, ALT = 4 };

struct press {
    const char* code;
    const char* key;
    unsigned held;  // SHIFT, CTRL, ALT
    int ascii;      // -1: the press gives nothing
    int scan;
};

// The modifiers held, by name ("Shift+Ctrl").
std::string modifier_names(const press& p, const char* between)
{
    std::string names;
    auto add = [&](bool held, const char* name) {
        if (held) names += (names.empty() ? "" : between) + std::string(name);
    };
    add(p.held & SHIFT, "Shift");
    add(p.held & CTRL, "Ctrl");
    add(p.held & ALT, "Alt");
    return names;
}

void PrintTo(const press& p, std::ostream* os)
{
    const std::string mods = modifier_names(p, "+");
    *os << "code \"" << p.code << "\" key \"" << p.key << "\"" << (mods.empty() ? "" : " with " + mods);
}

class BrowserPress : public ::testing::TestWithParam<press> {};

TEST_P(BrowserPress, GivesTheBiosKeystroke)
{
    const press& p = GetParam();
    keystroke k{0xEE, 0xEE};
    const bool gives = browser_keystroke(p.code, p.key, p.held & SHIFT, p.held & CTRL, p.held & ALT, k);
    expect_keystroke(gives, k, p.ascii, p.scan);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, BrowserPress,
    ::testing::Values(
        // Letters follow the layout; the scan code is the physical key's.
        press{"KeyA", "a", 0, 'a', 0x1E},
        press{"KeyQ", "a", 0, 'a', 0x10},  // AZERTY
        press{"KeyA", "q", 0, 'q', 0x1E},  // AZERTY
        press{"Semicolon", "m", 0, 'm', 0x27},  // AZERTY
        press{"KeyY", "z", 0, 'z', 0x15},  // German
        press{"KeyZ", "y", 0, 'y', 0x2C},  // German
        press{"KeyN", "n", 0, 'n', 0x31},
        press{"KeyA", "\xD1\x84", 0, -1, 0},  // Russian: no Latin letter on the key
        press{"", "a", 0, 'a', 0x1E},  // an unnamed key typing a letter: its US scan code
        // Shift and caps lock, read from the letter's case.
        press{"KeyA", "A", SHIFT, 'A', 0x1E},
        press{"KeyA", "A", 0, 'A', 0x1E},  // caps lock
        press{"KeyA", "a", SHIFT, 'a', 0x1E},  // caps lock
        // Ctrl and Alt with letters, whatever their case.
        press{"KeyC", "c", CTRL, 3, 0x2E},
        press{"KeyC", "C", SHIFT | CTRL, 3, 0x2E},
        press{"KeyX", "x", ALT, 0, 0x2D},
        press{"KeyQ", "a", ALT, 0, 0x10},  // AZERTY
        // The other keys by their US positions, whatever the layout types.
        press{"Digit1", "1", 0, '1', 0x02},
        press{"Digit1", "!", SHIFT, '!', 0x02},
        press{"Digit1", "&", 0, '1', 0x02},  // AZERTY
        press{"Digit1", "1", CTRL, -1, 0},
        press{"Digit0", "0", ALT, 0, 0x81},
        press{"Digit6", "6", CTRL, 0x1E, 0x07},
        press{"Minus", "-", 0, '-', 0x0C},
        press{"Equal", "+", SHIFT, '+', 0x0D},
        press{"BracketLeft", "[", 0, '[', 0x1A},
        press{"BracketRight", "]", CTRL, 0x1D, 0x1B},
        press{"Semicolon", ":", SHIFT, ':', 0x27},
        press{"Quote", "\"", SHIFT, '"', 0x28},
        press{"Backquote", "`", 0, '`', 0x29},
        press{"Backslash", "|", SHIFT, '|', 0x2B},
        press{"IntlBackslash", "<", 0, '\\', 0x56},
        press{"Comma", ",", 0, ',', 0x33},
        press{"Comma", ",", ALT, -1, 0},
        press{"Period", ">", SHIFT, '>', 0x34},
        press{"Slash", "/", 0, '/', 0x35},
        press{"Space", " ", 0, ' ', 0x39},
        // Enter, Escape, Backspace, Tab.
        press{"Enter", "Enter", 0, 13, 0x1C},
        press{"Enter", "Enter", CTRL, 10, 0x1C},
        press{"Escape", "Escape", 0, 27, 0x01},
        press{"Escape", "Escape", ALT, 0, 0x01},
        press{"Backspace", "Backspace", 0, 8, 0x0E},
        press{"Backspace", "Backspace", CTRL, 127, 0x0E},
        press{"Tab", "Tab", 0, 9, 0x0F},
        press{"Tab", "Tab", SHIFT, 0, 0x0F},
        // Function keys.
        press{"F1", "F1", 0, 0, 0x3B},
        press{"F1", "F1", SHIFT, 0, 0x54},
        press{"F1", "F1", CTRL, 0, 0x5E},
        press{"F1", "F1", ALT, 0, 0x68},
        press{"F5", "F5", 0, 0, 0x3F},
        press{"F10", "F10", 0, 0, 0x44},
        press{"F10", "F10", ALT, 0, 0x71},
        press{"F11", "F11", 0, 0, 0x57},
        press{"F12", "F12", CTRL, 0, 0x58},
        // The grey keys.
        press{"ArrowUp", "ArrowUp", 0, 0, 0x48},
        press{"ArrowDown", "ArrowDown", 0, 0, 0x50},
        press{"ArrowLeft", "ArrowLeft", 0, 0, 0x4B},
        press{"ArrowRight", "ArrowRight", 0, 0, 0x4D},
        press{"ArrowLeft", "ArrowLeft", CTRL, 0, 0x73},
        press{"Home", "Home", 0, 0, 0x47},
        press{"End", "End", 0, 0, 0x4F},
        press{"PageUp", "PageUp", 0, 0, 0x49},
        press{"PageDown", "PageDown", CTRL, 0, 0x76},
        press{"Insert", "Insert", 0, 0, 0x52},
        press{"Delete", "Delete", 0, 0, 0x53},
        // The keypad: digits with num lock (or shift without it), else the
        // grey keys' codes; num lock read from what the key typed.
        press{"Numpad8", "8", 0, '8', 0x48},
        press{"Numpad8", "ArrowUp", 0, 0, 0x48},
        press{"Numpad8", "8", SHIFT, '8', 0x48},
        press{"Numpad8", "ArrowUp", SHIFT, 0, 0x48},
        press{"Numpad7", "Home", CTRL, 0, 0x77},
        press{"Numpad7", "7", ALT, -1, 0},
        press{"Numpad1", "1", 0, '1', 0x4F},
        press{"Numpad3", "PageDown", 0, 0, 0x51},
        press{"Numpad5", "5", 0, '5', 0x4C},
        press{"Numpad5", "Clear", 0, -1, 0},
        press{"Numpad9", "9", 0, '9', 0x49},
        press{"Numpad0", "0", 0, '0', 0x52},
        press{"Numpad0", "Insert", 0, 0, 0x52},
        press{"NumpadDecimal", ".", 0, '.', 0x53},
        press{"NumpadDecimal", ",", 0, '.', 0x53},  // German
        press{"NumpadDecimal", "Delete", 0, 0, 0x53},
        press{"NumpadDivide", "/", 0, '/', 0x35},
        press{"NumpadMultiply", "*", 0, '*', 0x37},
        press{"NumpadSubtract", "-", 0, '-', 0x4A},
        press{"NumpadAdd", "+", 0, '+', 0x4E},
        press{"NumpadEnter", "Enter", 0, 13, 0x1C},
        // Modifiers alone and keys the PC does not have.
        press{"ShiftLeft", "Shift", SHIFT, -1, 0},
        press{"ControlRight", "Control", CTRL, -1, 0},
        press{"AltLeft", "Alt", ALT, -1, 0},
        press{"MetaLeft", "Meta", 0, -1, 0},
        press{"CapsLock", "CapsLock", 0, -1, 0},
        press{"NumLock", "NumLock", 0, -1, 0},
        press{"PrintScreen", "PrintScreen", 0, -1, 0},
        press{"IntlYen", "\xC2\xA5", 0, -1, 0},
        press{"", "5", 0, -1, 0},
        press{"", "Unidentified", 0, -1, 0}),
    // clang-format on
    [](const ::testing::TestParamInfo<press>& info) {
        const press& p = info.param;
        const std::string keys = std::string(p.code) == p.key ? name_from_text(p.code)
                                                              : name_from_text(p.code) + "_" + name_from_text(p.key);
        const std::string mods = modifier_names(p, "_");
        return keys + (mods.empty() ? "" : "_" + mods);
    });

// The rows of keys named by a letter, digit or number, each key against
// what it must type: a letter key at its US position agrees with an unnamed
// key typing that letter, which takes the US scan code.
TEST(BrowserCodes, NameEveryKeyOfTheirRow)
{
    for (char c = 'a'; c <= 'z'; ++c) {
        const std::string code = std::string("Key") + static_cast<char>(c - 'a' + 'A');
        const char key[] = {c, 0};
        keystroke named{}, unnamed{};
        ASSERT_TRUE(browser_keystroke(code.c_str(), key, false, false, false, named)) << code;
        ASSERT_TRUE(browser_keystroke("", key, false, false, false, unnamed));
        EXPECT_EQ(named, unnamed) << code;
    }
    for (char d = '0'; d <= '9'; ++d) {
        const char key[] = {d, 0};
        for (const char* row : {"Digit", "Numpad"}) {
            const std::string code = row + std::string(key);
            keystroke k{};
            ASSERT_TRUE(browser_keystroke(code.c_str(), key, false, false, false, k)) << code;
            EXPECT_EQ(k.ascii, d) << code;
        }
    }
    for (int n = 1; n <= 12; ++n) {
        std::string code = "F";
        code += std::to_string(n);
        keystroke k{};
        ASSERT_TRUE(browser_keystroke(code.c_str(), code.c_str(), false, false, false, k)) << code;
        const int scan = n <= 10 ? 0x3A + n : 0x4C + n;  // F11 and F12 came later, elsewhere
        EXPECT_EQ(k, (keystroke{0, static_cast<uint8_t>(scan)})) << code;
    }
}

}  // namespace
