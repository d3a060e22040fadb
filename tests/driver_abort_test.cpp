// The driver's early ends: no colour VGA at start, and the key check between
// parts, which consumes every waiting key and leaves on Alt+Esc.
#include <gtest/gtest.h>

#include <string>

#include "driver/3dcube.h"
#include "graphics/screen.h"
#include "graphics/screenbuf.h"
#include "modplayer/modplayer.h"
#include "parts/timed_part.h"
#include "platform/pc/exit.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/textcon.h"
#include "platform/pc/vga.h"
#include "support/test_machine.h"

namespace {

// Each test builds a virtual machine with a scripted key queue through start(), runs one driver
// entry point, then reads back the video mode, palette or text screen. The driver's state is
// global, so start() resets it before each case and TearDown() after each test.
class AbortTest : public ::testing::Test {
protected:
    void TearDown() override { driver_reset_for_tests(); }

    // A machine in mode 13h with a bright palette and `keys` waiting.
    static void start(const std::string& keys)
    {
        // The reset comes first, so that the mode and palette below are set on the fresh machine.
        reset_driver_machine(test_machine_config(keys));
        setgmode(0x13);
        uint8_t bright[768];
        // 63 is the top of the VGA DAC's 6-bit range; 768 bytes are 256 entries of three
        // components.
        for (uint8_t& value : bright) value = 63;
        setpalette(bright, 0, 255);
    }

    static std::string trimmed_row(int row)
    {
        // Rows count from 1 and columns from 0: row 2 starts at cell 80. The mask keeps the
        // character and drops the attribute in the high byte.
        std::string text;
        for (int col = 0; col < 80; ++col) text += static_cast<char>(text_cells()[(row - 1) * 80 + col] & 0xFF);
        // On a blank row the search gives npos, and adding 1 wraps it to 0, so the result is
        // empty.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
};

TEST_F(AbortTest, OtherKeysAreConsumedAndTheDemoGoesOn)
{
    // Esc alone and Alt with another key must not add up to Alt+Esc; the empty string covers no
    // key waiting.
    for (const char* keys : {"0:a 0:f1 0:esc 0:space 0:enter", "0:alt+x 0:up 0:alt+e", ""}) {
        start(keys);
        check_demo_abort();
        EXPECT_FALSE(kbhit()) << keys;
        EXPECT_EQ(0x13, vga_get_mode()) << keys;
        // Byte 767 is the last component of entry 255, so the palette start() loaded is still in
        // place.
        EXPECT_EQ(63, vga_dac()[767]) << keys;
    }
}

TEST_F(AbortTest, AltEscAmongOtherKeysShowsTheAbortScreen)
{
    for (int16_t music : {0, 1}) {
        start("0:a 0:f1 0:esc 0:alt+esc 0:b");
        if (music == 1) modinit();
        music_on = music;
        d_frames = 500;
        try {
            check_demo_abort();
            // Without this, a plain return would go on to the screen checks as if the program had
            // ended.
            ADD_FAILURE() << "check_demo_abort returned";
        } catch (const platform_ended& ended) {
            EXPECT_EQ(255, ended.status);
        }
        EXPECT_EQ(3, vga_get_mode());
        EXPECT_EQ("", trimmed_row(1));
        EXPECT_EQ(std::string(10, ' ') + "You have to let the whole demo run to get the stats report!", trimmed_row(2));
        EXPECT_EQ(std::string(13, ' ') + "By pressing Alt+Esc, you have aborted the demo early.", trimmed_row(3));
        EXPECT_EQ("", trimmed_row(4));
        EXPECT_EQ("", trimmed_row(5));
        EXPECT_EQ("Official Tarnex Distribution Sites:", trimmed_row(6));
        EXPECT_EQ("See ya in the future, probably in a world we create!", trimmed_row(16));
        EXPECT_EQ(std::string::npos, text_dump().find("statistics"));
    }
}

TEST_F(AbortTest, WithoutAColourVgaOnlyTheMessageIsShown)
{
    for (vga_display display : {vga_display::monochrome, vga_display::no_dcc}) {
        start("");
        // start() leaves mode 13h, so text mode is set again before the driver runs.
        vga_set_mode(3);
        vga_set_display(display);
        char name[] = "VELMARIK.EXE";
        char* argv[] = {name, nullptr};
        EXPECT_EQ(1, demo_main(1, argv));
        EXPECT_EQ(3, vga_get_mode());
        EXPECT_EQ(nullptr, screenbuf);
        EXPECT_EQ(
            "Corvane Engine Demo Terminated.  VGA card not detected or not active!\n"
            "\n"
            "Velmarik requires a VGA card and color monitor!!  If you do have this\n"
            "card, but also have two monitors/video cards, please make the VGA card and\n"
            "color monitor are the active displays.  This will allow you to run our\n"
            "magnificent demo of the new Corvane Engine.\n",
            text_dump());
    }
}

}  // namespace
