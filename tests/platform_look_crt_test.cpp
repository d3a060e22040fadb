// The crt look's drawing on the CPU, the reference every other drawing of it
// is held to: lines with gaps that close as the picture brightens, the
// picture's light kept, graphics double-scanned onto the text mode's 400
// lines, and the softened sharp look below three pixels a line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "look_params.h"
#include "platform/look/crt.h"

namespace {

std::vector<uint32_t> draw(const std::vector<uint32_t>& src, int w, int h, int dw, int dh)
{
    std::vector<uint32_t> out(static_cast<size_t>(dw) * dh);
    draw_crt(src.data(), w, h, out.data(), dw, dw, dh);
    return out;
}

std::vector<uint32_t> uniform(int w, int h, uint32_t colour)
{
    return std::vector<uint32_t>(static_cast<size_t>(w) * h, colour);
}

double light(uint32_t pixel) { return std::pow((pixel & 0xFF) / 255.0, CRT_GAMMA); }

// A uniform grey at 6 pixels a line: the darkest and brightest output rows
// of a line pitch in the middle of the picture, and the pitch's mean light.
struct profile {
    double line;
    double gap;
    double mean;
};

profile grey_profile(int level)
{
    const uint32_t grey = static_cast<uint32_t>(level) * 0x010101;
    const std::vector<uint32_t> out = draw(uniform(320, 200, grey), 320, 200, 3200, 2400);
    profile p{0, 1e9, 0};
    for (int y = 1200; y < 1206; ++y) {
        const double l = light(out[static_cast<size_t>(y) * 3200 + 1600]);
        p.line = std::max(p.line, l);
        p.gap = std::min(p.gap, l);
        p.mean += l / 6;
    }
    return p;
}

TEST(CrtLook, GapsAreDeepOnDarkColoursAndCloseOnBrightOnes)
{
    double previous_ratio = 0;
    for (int level : {32, 85, 128, 192, 255}) {
        const profile p = grey_profile(level);
        const double ratio = p.gap / p.line;
        EXPECT_GT(ratio, previous_ratio) << "grey " << level << ": a brighter beam is wider";
        previous_ratio = ratio;
        // The light is gathered into lines, not lost.
        EXPECT_NEAR(p.mean, light(static_cast<uint32_t>(level)), 0.03 * light(static_cast<uint32_t>(level)) + 1e-4)
            << "grey " << level;
    }
    EXPECT_LT(grey_profile(32).gap / grey_profile(32).line, 0.6) << "visible gaps on a dark colour";
    EXPECT_GT(grey_profile(128).gap / grey_profile(128).line, 0.4) << "not heavy ones on a middle grey";
    EXPECT_GT(grey_profile(255).gap / grey_profile(255).line, 0.85) << "all but closed on white";
}

TEST(CrtLook, GraphicsRowsAreScannedTwiceOntoTheTextModesLines)
{
    // Rows of one colour each: a graphics row r and text rows 2r and 2r + 1
    // are the same beam lines.
    std::vector<uint32_t> graphics(320 * 200);
    std::vector<uint32_t> text(720 * 400);
    for (int y = 0; y < 400; ++y) {
        const uint32_t colour =
            static_cast<uint32_t>((y / 2 * 37) % 256) << 16 | static_cast<uint32_t>((y / 2 * 91) % 256);
        for (int x = 0; x < 720; ++x) text[static_cast<size_t>(y) * 720 + x] = colour;
        for (int x = 0; x < 320; ++x) graphics[static_cast<size_t>(y / 2) * 320 + x] = colour;
    }
    for (int dh : {1200, 1800, 900})
        EXPECT_EQ(draw(graphics, 320, 200, 1200, dh), draw(text, 720, 400, 1200, dh)) << dh;
}

TEST(CrtLook, BelowThreePixelsALineItIsTheSoftenedSharpLook)
{
    EXPECT_FALSE(crt_shows_lines(1199));
    EXPECT_TRUE(crt_shows_lines(1200));
    const uint32_t grey = 0x606060;
    for (int dh : {1199, 960, 720, 250}) {
        // No lines: a uniform area stays its colour.
        const std::vector<uint32_t> out = draw(uniform(320, 200, grey), 320, 200, dh * 4 / 3, dh);
        EXPECT_EQ(out, uniform(dh * 4 / 3, dh, grey)) << dh;
    }
    // At 960 rows, 4.8 a graphics row: between a black row and a white one
    // only the row that holds the edge blends, by the share of it each has.
    std::vector<uint32_t> stripes(320 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) stripes[static_cast<size_t>(y) * 320 + x] = y % 2 ? 0xFFFFFF : 0;
    const std::vector<uint32_t> out = draw(stripes, 320, 200, 1280, 960);
    EXPECT_EQ(out[0 * 1280 + 640], 0u);
    EXPECT_EQ(out[4 * 1280 + 640] & 0xFF, std::lround(std::pow(0.2, 1 / CRT_GAMMA) * 255));
    EXPECT_EQ(out[6 * 1280 + 640], 0xFFFFFFu);
}

TEST(CrtLook, AnEdgeAcrossRisesOverAboutOneDot)
{
    // Black then white from column 160 (graphics) or 360 (text): the pixels
    // between the two, on a row at a line's centre.
    for (const int w : {320, 720}) {
        std::vector<uint32_t> src(static_cast<size_t>(w) * (w == 320 ? 200 : 400));
        for (size_t i = 0; i < src.size(); ++i)
            src[i] = static_cast<int>(i % static_cast<size_t>(w)) >= w / 2 ? 0xFFFFFF : 0;
        const std::vector<uint32_t> out = draw(src, w, w == 320 ? 200 : 400, 3200, 2400);
        int between = 0;
        for (int x = 0; x < 3200; ++x) {
            const uint32_t p = out[static_cast<size_t>(1203) * 3200 + x];
            between += p != 0 && (p & 0xFF) < (out[static_cast<size_t>(1203) * 3200 + 3199] & 0xFF);
        }
        // 0.8 of a 720-dot line's dot at 3200 across is 3.6 pixels.
        EXPECT_GE(between, 2) << w;
        EXPECT_LE(between, 5) << w;
    }
}

TEST(CrtLook, EachPixelDependsOnlyOnTheSourceNearIt)
{
    // Noise everywhere, then the same noise on the left and one flat colour
    // on the right: the left part of the picture stays to the byte, however
    // much of the rest repeats (the drawing takes a different path for
    // pictures that change at every pixel).
    struct size {
        int w, h, dw, dh;
    } sizes[] = {{320, 200, 1600, 1200}, {320, 200, 960, 720}, {720, 400, 1601, 1201}, {320, 200, 1440, 1080}};
    for (const size& c : sizes) {
        std::vector<uint32_t> noise(static_cast<size_t>(c.w) * c.h);
        for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint32_t>((i * 2654435761u) >> 8) & 0xFFFFFF;
        std::vector<uint32_t> half = noise;
        for (int y = 0; y < c.h; ++y)
            for (int x = c.w * 2 / 5; x < c.w; ++x) half[static_cast<size_t>(y) * c.w + x] = 0x336699;
        const std::vector<uint32_t> a = draw(noise, c.w, c.h, c.dw, c.dh);
        const std::vector<uint32_t> b = draw(half, c.w, c.h, c.dw, c.dh);
        const int keep = c.dw * 2 / 5 - c.dw / c.w - 2;
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < keep; ++x)
                ASSERT_EQ(a[static_cast<size_t>(y) * c.dw + x], b[static_cast<size_t>(y) * c.dw + x])
                    << c.w << "x" << c.h << " to " << c.dw << "x" << c.dh << " at " << x << "," << y;
    }
}

}  // namespace
