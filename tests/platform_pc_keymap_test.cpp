// The PC keyboard table on its own terms: physical keys by USB HID usage ID,
// the letter the host's layout puts there, and the modifiers held. The
// window's and the browser's tests cover the ordinary presses through their
// adapters; these are the corners of the table itself.
#include <gtest/gtest.h>

#include "platform/pc/pc_keymap.h"
#include "support/keystroke_check.h"

namespace {

struct press {
    const char* name;
    int usage;
    char letter;
    unsigned mods;
    int ascii;  // -1: the press gives nothing
    int scan;
};

void PrintTo(const press& p, std::ostream* os) { *os << p.name; }

class TablePress : public ::testing::TestWithParam<press> {};

TEST_P(TablePress, GivesTheBiosKeystroke)
{
    const press& p = GetParam();
    keystroke k{0xEE, 0xEE};
    const bool gives = pc_keystroke(p.usage, p.letter, p.mods, k);
    expect_keystroke(gives, k, p.ascii, p.scan);
}

constexpr unsigned SHIFT = KEYMOD_SHIFT, CTRL = KEYMOD_CTRL, ALT = KEYMOD_ALT, CAPS = KEYMOD_CAPS, NUM = KEYMOD_NUM;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, TablePress,
    ::testing::Values(
        // Letters: the layout's letter, the scan code of the key pressed.
        press{"AzertyAOnTheQKey", 0x14, 'a', 0, 'a', 0x10},
        press{"AzertyMOnTheSemicolonKey", 0x33, 'm', 0, 'm', 0x27},
        press{"LetterOnAnUnknownKeyTakesItsUsScan", 0, 'q', 0, 'q', 0x10},
        press{"LetterKeyTypingNoLetter", 0x04, 0, 0, -1, 0},
        press{"CtrlLetterIgnoresCaps", 0x04, 'a', CTRL | CAPS, 1, 0x1E},
        press{"CtrlZ", 0x1D, 'z', CTRL, 26, 0x2C},
        press{"AltBeatsCtrl", 0x04, 'a', ALT | CTRL, 0, 0x1E},
        press{"CapsLeavesDigits", 0x1E, 0, CAPS, '1', 0x02},
        // Control characters and Alt codes of the other keys.
        press{"Ctrl2", 0x1F, 0, CTRL, 0, 0x03},
        press{"Ctrl6", 0x23, 0, CTRL, 0x1E, 0x07},
        press{"CtrlMinus", 0x2D, 0, CTRL, 0x1F, 0x0C},
        press{"CtrlLeftBracket", 0x2F, 0, CTRL, 27, 0x1A},
        press{"AltEquals", 0x2E, 0, ALT, 0, 0x83},
        press{"CtrlEnter", 0x28, 0, CTRL, 10, 0x1C},
        press{"AltEnter", 0x28, 0, ALT, -1, 0},
        press{"CtrlBackspace", 0x2A, 0, CTRL, 127, 0x0E},
        press{"AltBackspace", 0x2A, 0, ALT, 0, 0x0E},
        press{"AltSpace", 0x2C, 0, ALT, ' ', 0x39},
        press{"NonUsBackslash", 0x64, 0, SHIFT, '|', 0x56},
        // Function keys: F1..F10 have four codes each, F11 and F12 one.
        press{"F10", 0x43, 0, 0, 0, 0x44},
        press{"ShiftF10", 0x43, 0, SHIFT, 0, 0x5D},
        press{"CtrlF10", 0x43, 0, CTRL, 0, 0x67},
        press{"AltF10", 0x43, 0, ALT, 0, 0x71},
        press{"CtrlAltF1", 0x3A, 0, CTRL | ALT, 0, 0x68},
        press{"ShiftF11", 0x44, 0, SHIFT, 0, 0x57},
        press{"AltF12", 0x45, 0, ALT, 0, 0x58},
        // Grey keys and their keypad twins.
        press{"CtrlHome", 0x4A, 0, CTRL, 0, 0x77},
        press{"CtrlPageUp", 0x4B, 0, CTRL, 0, 0x84},
        press{"CtrlUp", 0x52, 0, CTRL, -1, 0},
        press{"Keypad7", 0x5F, 0, 0, 0, 0x47},
        press{"CtrlKeypad7", 0x5F, 0, CTRL, 0, 0x77},
        press{"ShiftKeypad7WithNum", 0x5F, 0, SHIFT | NUM, 0, 0x47},
        press{"Keypad5WithNum", 0x5D, 0, NUM, '5', 0x4C},
        press{"Keypad0", 0x62, 0, 0, 0, 0x52},
        press{"KeypadPeriod", 0x63, 0, 0, 0, 0x53},
        press{"KeypadPeriodWithNum", 0x63, 0, NUM, '.', 0x53},
        press{"AltKeypad7WithNum", 0x5F, 0, ALT | NUM, -1, 0},
        press{"KeypadDivide", 0x54, 0, 0, '/', 0x35},
        press{"CtrlKeypadEnter", 0x58, 0, CTRL, 10, 0x1C},
        // Keys the PC does not deliver.
        press{"CapsLock", 0x39, 0, 0, -1, 0},
        press{"PrintScreen", 0x46, 0, 0, -1, 0},
        press{"LeftShift", 0xE1, 0, SHIFT, -1, 0},
        press{"NoKey", 0, 0, 0, -1, 0},
        press{"NegativeUsage", -1, 0, 0, -1, 0}),
    [](const ::testing::TestParamInfo<press>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
