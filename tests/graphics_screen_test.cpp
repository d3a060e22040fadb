// The frame-buffer routines: whole-frame and window copies, clears, packed,
// transparent and run-stream copies, the planar helpers, the VGA test, the
// target-buffer helpers and the driver's clipped plot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/screen.h"
#include "graphics/screenbuf.h"
#include "graphics/screenc.h"
#include "platform/pc/vga.h"
#include "support/test_machine.h"

namespace {

// Checks the drawing routines by running each on known bytes and comparing the buffer it wrote
// with an expected one, often byte by byte. Most routines are handed their buffer as an argument,
// but the helpers tested near the end draw into a shared target set by setgfxbuffer, where null
// selects VGA memory. That target outlives a test, so the fixture resets it on both sides of each
// of its tests. Pixel (x, y) is at y * 320 + x, and one frame is 320 * 200 = 64000 bytes.
constexpr int FRAME = 64000;

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_test_machine();
        setgfxbuffer(nullptr);
        screen = vga_memory();
    }
    // Tests may aim the target at a local vector; without this reset it would still point there
    // after the vector is gone.
    void TearDown() override { setgfxbuffer(nullptr); }

    // A frame whose every byte is distinct from its neighbours' and never 0.
    static std::vector<uint8_t> pattern()
    {
        std::vector<uint8_t> frame(FRAME);
        // Values run 1 to 251. A row is 320 bytes and 320 % 251 = 69, so vertically adjacent
        // pixels differ too, and a copy shifted by a row or a few columns shows up.
        for (int i = 0; i < FRAME; ++i) frame[i] = static_cast<uint8_t>(1 + i % 251);
        return frame;
    }

    uint8_t* screen = nullptr;
};

TEST_F(ScreenTest, BlitscreenCopiesTheWholeFrameAndClsClearsIt)
{
    std::vector<uint8_t> frame = pattern();
    blitscreen(frame.data());
    EXPECT_EQ(0, std::memcmp(screen, frame.data(), FRAME));

    cls(frame.data());
    EXPECT_EQ(std::vector<uint8_t>(FRAME, 0), frame);
}

// Windows move pixel pairs: an odd width loses its last column.
TEST_F(ScreenTest, PutwindowAndClrwinHandleWholePairsOnly)
{
    struct window_case {
        int16_t x, y, w, h;
        // Columns expected to change: w rounded down to even, so 7 gives 6 and 1 gives 0.
        int columns;
    };
    const window_case cases[] = {
        {20, 20, 280, 160, 280}, {3, 5, 7, 2, 6}, {0, 199, 320, 1, 320}, {10, 0, 1, 3, 0}, {5, 5, 4, 0, 4}};
    for (const window_case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "window " << c.x << "," << c.y << " " << c.w << "x" << c.h);
        std::vector<uint8_t> frame = pattern();
        std::memset(screen, 0, FRAME);
        putwindow(c.x, c.y, c.w, c.h, frame.data());
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                // For the window {3, 5, 7, 2} this holds for columns 3 to 8 on rows 5 and 6;
                // column 9, the odd one, must stay untouched. A height of 0 makes it false
                // everywhere.
                const bool inside = x >= c.x && x < c.x + c.columns && y >= c.y && y < c.y + c.h;
                ASSERT_EQ(inside ? frame[y * 320 + x] : 0, screen[y * 320 + x]) << x << "," << y;
            }
        }

        std::vector<uint8_t> cleared = pattern();
        clrwin(c.x, c.y, c.w, c.h, cleared.data());
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                const bool inside = x >= c.x && x < c.x + c.columns && y >= c.y && y < c.y + c.h;
                ASSERT_EQ(inside ? 0 : frame[y * 320 + x], cleared[y * 320 + x]) << x << "," << y;
            }
        }
    }
}

TEST_F(ScreenTest, PutimageCopiesEveryColumnOfAPackedImage)
{
    const uint8_t image[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    std::vector<uint8_t> frame(FRAME, 200);
    // A zero width or a zero height must draw nothing at all.
    putimage(318, 10, 0, 3, image, frame.data());
    putimage(0, 10, 5, 0, image, frame.data());
    EXPECT_EQ(std::vector<uint8_t>(FRAME, 200), frame);

    // The six-argument form takes a width and a height. 315 + 5 = 320, so the odd-width image ends
    // exactly at the right edge, and a lost last column would show.
    putimage(315, 10, 5, 3, image, frame.data());
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 5; ++column) {
            EXPECT_EQ(image[row * 5 + column], frame[(10 + row) * 320 + 315 + column]);
        }
        EXPECT_EQ(200, frame[(10 + row) * 320 + 314]);
    }
    EXPECT_EQ(200, frame[13 * 320 + 315]);
}

TEST_F(ScreenTest, TransputSkipsZeroAndCopiesEveryOtherValue)
{
    const uint8_t image[] = {0, 255, 1, 0, 128, 0};  // 3 columns, 2 rows
    std::vector<uint8_t> frame(FRAME, 7);
    // The corners are inclusive: 100 to 102 and 50 to 51 make the 3 by 2 image.
    transput(100, 50, 102, 51, image, frame.data());
    const uint8_t row0[] = {7, 255, 1};
    const uint8_t row1[] = {7, 128, 7};
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(row0[column], frame[50 * 320 + 100 + column]);
        EXPECT_EQ(row1[column], frame[51 * 320 + 100 + column]);
    }
    // Three of the six image bytes are non-zero and none of them is 7, so exactly three pixels
    // lose the background value.
    EXPECT_EQ(FRAME - 3, std::count(frame.begin(), frame.end(), 7));
}

// A stream of copy and skip records covering exactly 64000 pixels.
TEST_F(ScreenTest, CtransputDrawsRunsAndStopsAtTheFramesEnd)
{
    std::vector<uint8_t> stream;
    std::vector<uint8_t> expected(FRAME, 9);
    int p = 0;
    // Both lambdas append a record and advance p, the pixel position. A copy record is its length
    // and then that many values, which also go into expected; a skip leaves the background 9
    // there.
    auto copy = [&](int n) {
        stream.push_back(static_cast<uint8_t>(n));
        for (int i = 0; i < n; ++i) {
            const uint8_t value = static_cast<uint8_t>(1 + (p + i) % 200);
            stream.push_back(value);
            expected[p + i] = value;
        }
        p += n;
    };
    auto skip = [&](int n) {
        stream.push_back(static_cast<uint8_t>(0x80 + n));
        stream.push_back(0x55);  // never looked at
        p += n;
    };
    copy(3);
    skip(127);
    copy(127);  // runs across the end of row 0
    bool skipping = true;
    while (FRAME - p > 1) {
        // Lengths stop at 127 because the top bit marks a skip. One pixel is held back so that the
        // stream can end with copy(1) landing on pixel 63999.
        const int n = std::min(127, FRAME - p - 1);
        skipping ? skip(n) : copy(n);
        skipping = !skipping;
    }
    copy(1);
    ASSERT_EQ(FRAME, p);
    stream.insert(stream.end(), {5, 1, 1, 1, 1, 1});  // past the end: must not be drawn

    // The 16 extra bytes catch a write past the frame: the trailing record would put 1s there
    // instead of 9s.
    std::vector<uint8_t> frame(FRAME + 16, 9);
    ctransput(stream.data(), frame.data());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), frame.begin()));
    EXPECT_EQ(std::vector<uint8_t>(16, 9), std::vector<uint8_t>(frame.begin() + FRAME, frame.end()));
}

// A copy record running past the last pixel is cut at the frame's end.
TEST_F(ScreenTest, CtransputNeverWritesPastTheFrame)
{
    std::vector<uint8_t> stream;
    // 503 * 127 = 63881, and the next skip of 118 brings the position to 63999. Only the first
    // value of the four-pixel copy still fits.
    for (int i = 0; i < 503; ++i) stream.insert(stream.end(), {0x80 + 127, 0});
    stream.insert(stream.end(), {0x80 + 118, 0});  // 63999 pixels so far
    stream.push_back(4);
    stream.insert(stream.end(), {1, 2, 3, 4});
    std::vector<uint8_t> frame(FRAME + 8, 0);
    ctransput(stream.data(), frame.data());
    EXPECT_EQ(1, frame[FRAME - 1]);
    EXPECT_EQ(std::vector<uint8_t>(8, 0), std::vector<uint8_t>(frame.begin() + FRAME, frame.end()));
}

TEST(WritePixel, ClipsToTheFrame)
{
    struct plot {
        int16_t x, y;
        int offset;  // -1: nothing written
    };
    // Without a check on x, (320, 0) would land on offset 320, the start of row 1. The extreme
    // 16-bit coordinates are there to expose offset arithmetic done before clipping.
    const plot plots[] = {{0, 0, 0},   {319, 199, 63999}, {320, 0, -1},   {0, 200, -1},     {-1, 0, -1},
                          {0, -1, -1}, {-32768, 5, -1},   {5, 32767, -1}, {160, 100, 32160}};
    for (const plot& p : plots) {
        std::vector<uint8_t> frame(FRAME, 0);
        // The colour is wider than a byte; only its low byte, 0xF3, is stored.
        write_pixel(p.x, p.y, 0x1F3, frame.data());
        std::vector<uint8_t> expected(FRAME, 0);
        if (p.offset >= 0) expected[p.offset] = 0xF3;
        EXPECT_EQ(expected, frame) << p.x << "," << p.y;
    }
}

TEST_F(ScreenTest, PutScreenPlacesFourPixelsInTheFourPlanesOfOneAddress)
{
    std::vector<uint8_t> frame = pattern();
    put_screen(frame.data());
    for (int k = 0; k < 16000; ++k) {
        for (int plane = 0; plane < 4; ++plane) {
            // The emulated memory keeps the four planes of an address side by side, at address * 4
            // + plane. The copy starts at address 8000, so frame byte 0 is at index 32000 and the
            // last at 95999.
            ASSERT_EQ(frame[4 * k + plane], screen[(8000 + k) * 4 + plane]) << k << " plane " << plane;
        }
    }
    // The bytes just before and just after the copied block, indexes 31999 and 96000.
    EXPECT_EQ(0, screen[7999 * 4 + 3]);
    EXPECT_EQ(0, screen[24000 * 4]);

    // The map mask is left at plane 3 only.
    vga_planar_write(0, 0xAB);
    EXPECT_EQ(0, screen[0]);
    EXPECT_EQ(0xAB, screen[3]);

    all_planes();
    vga_planar_write(1, 0xCD);
    for (int plane = 0; plane < 4; ++plane) EXPECT_EQ(0xCD, screen[4 + plane]);
}

TEST_F(ScreenTest, DetectvgaWantsAColourVga)
{
    EXPECT_EQ(1, detectvga());
    vga_set_display(vga_display::monochrome);
    EXPECT_EQ(0, detectvga());
    vga_set_display(vga_display::no_dcc);
    EXPECT_EQ(0, detectvga());
    // Puts the colour display back, so the test does not end on the no_dcc setting.
    vga_set_display(vga_display::colour);
}

TEST_F(ScreenTest, SetgmodeSetsTheMode)
{
    setgmode(0x13);
    EXPECT_EQ(0x13, vga_get_mode());
}

TEST_F(ScreenTest, HelpersDrawIntoTheTargetBuffer)
{
    EXPECT_EQ(screen, gfx_buffer);
    std::vector<uint8_t> target(FRAME, 0);
    setgfxbuffer(target.data());
    // 199 * 320 + 319 = 63999, the last byte of the target.
    EXPECT_EQ(target.data() + 199 * 320 + 319, xytoptr(319, 199));

    writepixel(5, 6, 77);
    EXPECT_EQ(77, target[6 * 320 + 5]);
    EXPECT_EQ(0, screen[6 * 320 + 5]);

    // Both corners belong to the bar: 3 columns by 2 rows give the 6 pixels counted below.
    barfill(10, 20, 12, 21, 3);
    EXPECT_EQ(3, target[20 * 320 + 10]);
    EXPECT_EQ(3, target[21 * 320 + 12]);
    EXPECT_EQ(0, target[21 * 320 + 13]);
    EXPECT_EQ(0, target[22 * 320 + 10]);
    EXPECT_EQ(6, std::count(target.begin(), target.end(), 3));

    // Inclusive corners again: (13 - 9 + 1) * (21 - 20 + 1) = 10 bytes. The area is one column
    // wider than the bar on each side, hence the zeros around the 3s.
    std::vector<uint8_t> image(bufsize(9, 20, 13, 21));
    ASSERT_EQ(10u, image.size());
    getimage(9, 20, 13, 21, image.data());
    EXPECT_EQ((std::vector<uint8_t>{0, 3, 3, 3, 0, 0, 3, 3, 3, 0}), image);

    // The five-argument form takes corners, not a size, and draws into the current target.
    putimage(300, 190, 304, 191, image.data());
    EXPECT_EQ(3, target[190 * 320 + 301]);
    EXPECT_EQ(0, target[190 * 320 + 304]);
    EXPECT_EQ(3, target[191 * 320 + 303]);

    clearscr(0xEE);
    EXPECT_EQ(std::vector<uint8_t>(FRAME, 0xEE), target);

    setgfxbuffer(nullptr);
    EXPECT_EQ(screen, gfx_buffer);
    writepixel(0, 0, 4);
    EXPECT_EQ(4, screen[0]);
}

// 320 * 200 = 64000 is above 32767, so a result held in a signed 16-bit integer would come out
// negative.
TEST(Bufsize, CountsAFullFrameBeyondSixteenBits) { EXPECT_EQ(64000, bufsize(0, 0, 319, 199)); }

}  // namespace
