// The screen as the viewer sees it: DAC values to 8 bits, and the 9x16
// text cells.
#include <gtest/gtest.h>

#include <vector>

#include "platform/pc/render.h"
#include "platform/pc/text_font.h"
#include "platform/pc/textcon.h"
#include "platform/pc/vga.h"
#include "support/display_refresh.h"
#include "support/test_machine.h"

namespace {

TEST(Render, SixBitDacValuesSpreadOverEightBits)
{
    EXPECT_EQ(dac_to_8bit(0), 0);
    EXPECT_EQ(dac_to_8bit(1), 4);
    EXPECT_EQ(dac_to_8bit(32), 130);
    EXPECT_EQ(dac_to_8bit(63), 255);
}

TEST(Render, GraphicsPixelsGoThroughTheDac)
{
    reset_test_machine();
    vga_set_mode(0x13);
    const uint8_t colour[3] = {63, 32, 1};
    vga_set_dac_block(200, 1, colour);
    vga_memory()[320 * 199 + 319] = 200;
    screen_view view;
    machine_capture(view);
    std::vector<uint32_t> px(320 * 200);
    view_to_xrgb(view, {true, true}, px.data());
    EXPECT_EQ(view_width(view), 320);
    EXPECT_EQ(px[63999], 0xFF8204u);
    EXPECT_EQ(px[0], 0u);
}

class TextRender : public ::testing::Test {
protected:
    void SetUp() override { reset_test_machine(); }
    std::vector<uint32_t> render(blink_phase blink)
    {
        static screen_view view;
        machine_capture(view);
        std::vector<uint32_t> px(720 * 400);
        view_to_xrgb(view, blink, px.data());
        return px;
    }
};

TEST_F(TextRender, NinthColumnIsBlankButContinuesLineGraphics)
{
    gotoxy(1, 1);
    con_printf("%c", 0xDB);  // the full block, one of C0h-DFh
    gotoxy(1, 2);
    con_printf("%c", 0xB0);  // a shade, outside C0h-DFh
    const auto px = render({false, true});
    const uint32_t grey = 0xAAAAAA;
    // Full block DBh: in C0h-DFh, so the ninth column repeats the eighth.
    for (int y = 0; y < 16; ++y) {
        if (text_font_8x16[0xDB][y] & 1) {
            EXPECT_EQ(px[y * 720 + 8], grey) << y;
        }
    }
    // B0h: ninth column blank on every line.
    for (int y = 16; y < 32; ++y) EXPECT_EQ(px[y * 720 + 8], 0u) << y;
}

TEST_F(TextRender, ColoursAndTheBlinkingCursor)
{
    gotoxy(3, 1);
    textcolor(14);
    cprintf("%c", 0xDB);
    const auto on = render({true, true});
    EXPECT_EQ(on[5 * 720 + 2 * 9 + 3], 0xFFFF55u);  // yellow
    // The cursor now stands in column 4: an underline on lines 13 and 14.
    EXPECT_EQ(on[13 * 720 + 3 * 9], 0xAAAAAAu);
    EXPECT_EQ(on[14 * 720 + 3 * 9 + 8], 0xAAAAAAu);
    EXPECT_EQ(on[15 * 720 + 3 * 9], 0u);
    const auto off = render({false, true});
    EXPECT_EQ(off[13 * 720 + 3 * 9], 0u);
}

TEST_F(TextRender, BlinkPhasesFollowTheRefreshes)
{
    EXPECT_TRUE(blink_phase_at(0).cursor_on);
    EXPECT_TRUE(blink_phase_at(refresh_start_ns(7)).cursor_on);
    EXPECT_FALSE(blink_phase_at(refresh_start_ns(9)).cursor_on);
    EXPECT_TRUE(blink_phase_at(refresh_start_ns(9)).text_on);
    EXPECT_FALSE(blink_phase_at(refresh_start_ns(17)).text_on);
}

}  // namespace
