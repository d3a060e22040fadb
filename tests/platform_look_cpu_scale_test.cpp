// The window's picture scaled on the CPU: whole multiples copy pixels,
// nearest picks the pixel under each output centre, and sharp is the
// two-pass picture (enlarge by whole multiples, then filter linearly) that
// the OpenGL path draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/look/cpu_scale.h"

namespace {

// A picture whose every pixel differs from its neighbours in each channel.
std::vector<uint32_t> picture(int w, int h)
{
    std::vector<uint32_t> p(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[static_cast<size_t>(y) * w + x] = static_cast<uint32_t>((x * 37 + y * 11) % 256) << 16 |
                                                static_cast<uint32_t>((x * 5 + y * 71) % 256) << 8 |
                                                static_cast<uint32_t>((x * 13 + y * 29) % 256);
    return p;
}

int channel(uint32_t p, int shift) { return static_cast<int>(p >> shift & 0xFF); }

// Texel coordinate of output pixel i when n texels fill d pixels, as
// OpenGL samples: at the pixel's centre, clamped to the edge texels.
double texel(int i, int n, int d) { return std::clamp((i + 0.5) * n / d - 0.5, 0.0, n - 1.0); }

// The sharp picture computed the long way: the source enlarged by whole
// multiples as an image of its own, then filtered bilinearly in floating
// point.
std::vector<uint32_t> two_pass(const std::vector<uint32_t>& src, int w, int h, int dw, int dh)
{
    const int mx = std::max(1, dw / w);
    const int my = std::max(1, dh / h);
    const int ew = w * mx;
    const int eh = h * my;
    std::vector<uint32_t> big(static_cast<size_t>(ew) * eh);
    for (int y = 0; y < eh; ++y)
        for (int x = 0; x < ew; ++x)
            big[static_cast<size_t>(y) * ew + x] = src[static_cast<size_t>(y / my) * w + x / mx];
    std::vector<uint32_t> out(static_cast<size_t>(dw) * dh);
    for (int y = 0; y < dh; ++y) {
        const double v = texel(y, eh, dh);
        const int y0 = static_cast<int>(v);
        const int y1 = std::min(y0 + 1, eh - 1);
        const double fy = v - y0;
        for (int x = 0; x < dw; ++x) {
            const double u = texel(x, ew, dw);
            const int x0 = static_cast<int>(u);
            const int x1 = std::min(x0 + 1, ew - 1);
            const double fx = u - x0;
            uint32_t p = 0;
            for (int shift : {16, 8, 0}) {
                const auto at = [&](int xx, int yy) { return channel(big[static_cast<size_t>(yy) * ew + xx], shift); };
                const double c = (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x1, y0)) +
                                 fy * ((1 - fx) * at(x0, y1) + fx * at(x1, y1));
                p |= static_cast<uint32_t>(std::lround(c)) << shift;
            }
            out[static_cast<size_t>(y) * dw + x] = p;
        }
    }
    return out;
}

std::vector<uint32_t> scaled(const std::vector<uint32_t>& src, int w, int h, int dw, int dh, bool sharp)
{
    std::vector<uint32_t> out(static_cast<size_t>(dw) * dh, 0xDEADBEEF);
    draw_scaled(src.data(), w, h, out.data(), dw, dw, dh, sharp);
    return out;
}

TEST(SurfaceScale, WholeMultiplesRepeatEveryPixelInBothModes)
{
    const std::vector<uint32_t> src = picture(320, 200);
    for (bool sharp : {false, true}) {
        const std::vector<uint32_t> out = scaled(src, 320, 200, 960, 600, sharp);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 960; ++x)
                ASSERT_EQ(out[static_cast<size_t>(y) * 960 + x], src[static_cast<size_t>(y / 3) * 320 + x / 3])
                    << "sharp " << sharp << " at " << x << "," << y;
    }
}

TEST(SurfaceScale, NearestTakesThePixelUnderEachOutputCentre)
{
    const std::vector<uint32_t> src = picture(320, 200);
    const std::vector<uint32_t> out = scaled(src, 320, 200, 960, 720, false);
    for (int y = 0; y < 720; ++y) {
        const int sy = static_cast<int>((y + 0.5) * 200 / 720);
        for (int x = 0; x < 960; ++x)
            ASSERT_EQ(out[static_cast<size_t>(y) * 960 + x], src[static_cast<size_t>(sy) * 320 + x / 3])
                << x << "," << y;
    }
}

// The window sizes that matter: the default window, a full HD screen, an
// odd size with blends across and down, and the text screen, which has no
// whole multiple in a 960x720 window and so is nearest.
struct sharp_case {
    int w, h, dw, dh;
};

std::string size_name(const sharp_case& c)
{
    return std::to_string(c.w) + "x" + std::to_string(c.h) + "To" + std::to_string(c.dw) + "x" + std::to_string(c.dh);
}

void PrintTo(const sharp_case& c, std::ostream* os) { *os << size_name(c); }

class SharpScale : public ::testing::TestWithParam<sharp_case> {};

// Weights in 1/256 steps, rounded across and then down: two steps off at
// most; a tap one pixel off would be dozens, as neighbours differ so.
TEST_P(SharpScale, MatchesEnlargingThenFilteringLinearlyWithinRounding)
{
    const sharp_case c = GetParam();
    const std::vector<uint32_t> src = picture(c.w, c.h);
    const std::vector<uint32_t> out = scaled(src, c.w, c.h, c.dw, c.dh, true);
    const std::vector<uint32_t> want = (c.dw / c.w > 1 || c.dh / c.h > 1) ? two_pass(src, c.w, c.h, c.dw, c.dh)
                                                                          : scaled(src, c.w, c.h, c.dw, c.dh, false);
    int worst = 0;
    for (size_t i = 0; i < out.size(); ++i)
        for (int shift : {16, 8, 0})
            worst = std::max(worst, std::abs(channel(out[i], shift) - channel(want[i], shift)));
    EXPECT_LE(worst, 2);
    EXPECT_EQ(out.front(), src.front());
    EXPECT_EQ(out.back(), src.back());
}

INSTANTIATE_TEST_SUITE_P(Sizes, SharpScale,
                         ::testing::Values(sharp_case{320, 200, 960, 720}, sharp_case{320, 200, 1440, 1080},
                                           sharp_case{320, 200, 1001, 751}, sharp_case{720, 400, 960, 720}),
                         [](const ::testing::TestParamInfo<sharp_case>& info) { return size_name(info.param); });

TEST(SurfaceScale, KeepsToItsRectangleInAWiderSurface)
{
    const std::vector<uint32_t> src = picture(320, 200);
    const int pitch = 1000;
    std::vector<uint32_t> surface(static_cast<size_t>(pitch) * 720, 0xDEADBEEF);
    draw_scaled(src.data(), 320, 200, surface.data(), pitch, 960, 720, true);
    for (int y = 0; y < 720; ++y)
        for (int x = 960; x < pitch; ++x)
            ASSERT_EQ(surface[static_cast<size_t>(y) * pitch + x], 0xDEADBEEFu) << x << "," << y;
    EXPECT_EQ(surface[static_cast<size_t>(719) * pitch + 959], src.back());
}

}  // namespace
