// The light cube: its angle and scale over the course, and the colour
// counter that runs through entries 223 down to 208 across frames.
#include "support/parts_fixture.h"

#include <map>
#include <utility>

namespace {

using parts_test::key_in_refresh;
using parts_test::PartsTest;

struct cube_frame {
    int frame;
    int16_t angle;
    int16_t scale;
};

void PrintTo(const cube_frame& c, std::ostream* os)
{
    *os << "frame " << c.frame << " (angle " << c.angle << ", scale " << c.scale << ")";
}

class LightCubeTest : public PartsTest, public ::testing::WithParamInterface<cube_frame> {};

// The part is stopped after the frame (its first frame follows the 64
// retraces of its fade-in). Lattice point i of frame f is the
// (125 f + i)-th point plotted and gets colour 223 - (125 f + i) mod 16;
// where points share a pixel the last one shows.
TEST_P(LightCubeTest, EachPointShowsTheColourCounterAtTheFramesAngleAndScale)
{
    const cube_frame& c = GetParam();
    restart(key_in_refresh(64 + c.frame, "a"));
    light_cube();
    ASSERT_EQ(c.frame + 1, d_frames);

    std::map<std::pair<int, int>, int> expected;
    int k = 125 * c.frame;
    for (int16_t x = -40; x <= 40; x += 20)
        for (int16_t y = -40; y <= 40; y += 20)
            for (int16_t z = -40; z <= 40; z += 20) {
                int16_t sx = 0, sy = 0;
                calc_3d_persp(x, y, z, 160, 100, c.scale, c.angle, c.angle, c.angle, &sx, &sy);
                expected[{sx, sy}] = 223 - k % 16;
                ++k;
            }
    for (const auto& [place, colour] : expected) {
        const auto [sx, sy] = place;
        if (sx < 0 || sx >= 320 || sy < 0 || sy >= 200) continue;  // dropped by write_pixel
        EXPECT_EQ(colour, screenbuf[sy * 320 + sx]) << "at " << sx << ", " << sy;
    }
}

INSTANTIATE_TEST_SUITE_P(Course, LightCubeTest,
                         ::testing::Values(cube_frame{0, 2, 75}, cube_frame{1, 4, 75}, cube_frame{256, 0, 77},
                                           cube_frame{300, 0, 165}, cube_frame{301, 2, 165}, cube_frame{501, 146, 1},
                                           cube_frame{502, 148, -1}),
                         [](const ::testing::TestParamInfo<cube_frame>& info) {
                             return "Frame" + std::to_string(info.param.frame);
                         });

// Over the picture's own pixels: only the points change the buffer.
using LightCubeRunTest = PartsTest;

TEST_F(LightCubeRunTest, TheLastFrameIsThePictureWithTheCubeAtTheCentre)
{
    light_cube();
    ASSERT_EQ(503, d_frames);
    const std::vector<uint8_t> image = image_copy();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (screenbuf[y * 320 + x] != image[y * 320 + x]) {
                EXPECT_LE(std::abs(x - 160), 1) << x << ", " << y;
                EXPECT_LE(std::abs(y - 100), 1) << x << ", " << y;
            }
    EXPECT_EQ(buffer_copy(), screen_copy()) << "the whole frame is shown";
}

}  // namespace
