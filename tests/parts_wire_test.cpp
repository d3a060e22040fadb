// The wire cube and the wire pyramid: the picture behind them scrolls
// against the swing, taken X bytes into the image.
#include "support/parts_fixture.h"

namespace {

using parts_test::key_in_refresh;
using parts_test::PartsTest;

struct swing_frame {
    const char* part;
    int16_t (*run)();
    const char* picture;
    int frame;
    int x;  // the swing's centre, and the background's offset
};

void PrintTo(const swing_frame& s, std::ostream* os) { *os << s.part << " frame " << s.frame; }

class WireTest : public PartsTest, public ::testing::WithParamInterface<swing_frame> {};

// Rows 0 to 30 lie above every line (the solids stay within 62 pixels of
// row 100); rows 181 to 199 are beyond the 57920 bytes copied.
TEST_P(WireTest, TheBackgroundIsThePictureShiftedLeftByX)
{
    const swing_frame& s = GetParam();
    restart(key_in_refresh(s.frame, "a"));
    load_pic(s.picture);
    s.run();
    ASSERT_EQ(s.frame + 1, d_frames);
    const std::vector<uint8_t> image = image_copy();
    for (int i = 0; i < 31 * 320; ++i) ASSERT_EQ(image[i + s.x], screenbuf[i]) << "byte " << i;
    for (int i = 181 * 320; i < parts_test::FRAME_BYTES; ++i) ASSERT_EQ(0, screenbuf[i]) << "byte " << i;
}

// P runs 2, 4, .., 256, 0, 2: sin(2) is 23, sin(256) and sin(0) are -1.
INSTANTIATE_TEST_SUITE_P(Swing, WireTest,
                         ::testing::Values(swing_frame{"cube", wire_cube, "VELMARIK.03", 0, 163},
                                           swing_frame{"cube", wire_cube, "VELMARIK.03", 127, 159},
                                           swing_frame{"cube", wire_cube, "VELMARIK.03", 128, 159},
                                           swing_frame{"pyramid", wire_pyramid, "VELMARIK.05", 0, 163},
                                           swing_frame{"pyramid", wire_pyramid, "VELMARIK.05", 128, 159}),
                         [](const ::testing::TestParamInfo<swing_frame>& info) {
                             return std::string(info.param.part) + "Frame" + std::to_string(info.param.frame);
                         });

}  // namespace
