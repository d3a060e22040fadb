// The flying carpet and the Z tunnel: where their courses end, the tunnel's
// flash frame and its window, and the dots' shading.
#include "support/parts_fixture.h"

namespace {

using parts_test::key_in_refresh;
using parts_test::PartsTest;

using CarpetTest = PartsTest;

TEST_F(CarpetTest, TheLastFrameShowsASinglePointAtTheCentre)
{
    flying_carpet();
    ASSERT_EQ(639, d_frames);
    for (int i = 0; i < parts_test::FRAME_BYTES; ++i) {
        const uint8_t expected = i == 100 * 320 + 160 ? 3 : 0;
        ASSERT_EQ(expected, screenbuf[i]) << "pixel " << i % 320 << ", " << i / 320;
    }
}

class TunnelTest : public PartsTest {
protected:
    // Stops the tunnel after frame `frame` and reports the colour of the
    // buffer's corner, outside every ring.
    int corner_of_frame(int frame)
    {
        restart(key_in_refresh(frame, "a"));
        z_tunnel();
        EXPECT_EQ(frame + 1, d_frames);
        return screenbuf[0];
    }
};

TEST_F(TunnelTest, Frame384FlashesTheWholeBufferInColour224)
{
    EXPECT_EQ(0, corner_of_frame(383));
    EXPECT_EQ(224, corner_of_frame(384));
    EXPECT_EQ(0, corner_of_frame(385));
}

// The flash fills the whole buffer, so it shows exactly which window the
// tunnel copies to the screen.
TEST_F(TunnelTest, OnlyItsWindowReachesTheScreen)
{
    corner_of_frame(384);
    const uint8_t* screen = vga_memory();
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const bool inside = x >= 20 && x < 300 && y >= 40 && y < 180;
            ASSERT_EQ(inside ? screenbuf[y * 320 + x] : 0, screen[y * 320 + x]) << x << ", " << y;
        }
    }
}

TEST_F(TunnelTest, TheRingsDotsAreShadedFrom223Up)
{
    restart(key_in_refresh(100, "a"));
    z_tunnel();
    int dots = 0;
    for (int i = 0; i < parts_test::FRAME_BYTES; ++i) {
        if (screenbuf[i] == 0) continue;
        ++dots;
        EXPECT_GE(screenbuf[i], 223);
        EXPECT_LE(screenbuf[i], 254);
    }
    EXPECT_GT(dots, 100);
}

TEST_F(TunnelTest, AfterTheFallBounceStaysOn)
{
    z_tunnel();
    EXPECT_EQ(100, trx::_3d_clipping);
    EXPECT_EQ(1, trx::bounce);
}

}  // namespace
