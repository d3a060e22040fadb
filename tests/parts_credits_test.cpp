// The credits: the page timer of write_credits, and the part's ending, the
// palette darkened to black over 64 frames.
#include "support/parts_fixture.h"

#include <set>

#include "assets/index.h"
#include "parts/point_sets.h"
#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"

namespace {

using parts_test::key_in_refresh;
using parts_test::PartsTest;

class WriteCreditsTest : public PartsTest {
protected:
    // The text band as write_credits(0) draws it into a cleared buffer, and
    // its result.
    std::vector<uint8_t> band_at(int16_t* result)
    {
        std::memset(screenbuf, 0, parts_test::FRAME_BYTES);
        *result = write_credits(0);
        return std::vector<uint8_t>(screenbuf + 93 * 320, screenbuf + 108 * 320);
    }

    // Waits until `seconds` have passed since the page timer was restarted.
    // The tick count lags the seconds a little (18.2065 ticks a second,
    // whole ticks, divided by 18.2), so whole seconds from 3k + 1 to 3k + 2
    // and 98 and 99 fall safely on their pages.
    void at_second(int seconds)
    {
        wait_seconds(seconds - waited);
        waited = seconds;
    }

    static bool blank(const std::vector<uint8_t>& band)
    {
        for (uint8_t b : band)
            if (b != 0) return false;
        return true;
    }

    // Whether rows 101 to 106 of the band hold any pixel.
    static bool second_row_used(const std::vector<uint8_t>& band)
    {
        for (int i = 8 * 320; i < 14 * 320; ++i)
            if (band[i] != 0) return true;
        return false;
    }

    int waited = 0;
};

TEST_F(WriteCreditsTest, AResetDrawsNothingAndRestartsThePageTimer)
{
    wait_seconds(20);
    std::memset(screenbuf, 0, parts_test::FRAME_BYTES);
    const std::vector<uint8_t> screen = screen_copy();
    EXPECT_EQ(0, write_credits(1));
    EXPECT_EQ(std::vector<uint8_t>(parts_test::FRAME_BYTES, 0), buffer_copy());
    EXPECT_EQ(screen, screen_copy());

    int16_t result = 0;
    const std::vector<uint8_t> first = band_at(&result);
    EXPECT_EQ(1, result);
    EXPECT_FALSE(blank(first));
    at_second(2);
    EXPECT_EQ(first, band_at(&result)) << "page 0 holds for three seconds";
    at_second(4);
    EXPECT_NE(first, band_at(&result));
}

TEST_F(WriteCreditsTest, TheLastPageShowsUpTo98SecondsAndThenTheTextHasRunOut)
{
    write_credits(1);
    int16_t result = 0;
    at_second(94);
    const std::vector<uint8_t> page_31 = band_at(&result);
    at_second(97);
    const std::vector<uint8_t> page_32 = band_at(&result);
    EXPECT_NE(page_31, page_32);
    at_second(98);
    EXPECT_EQ(page_32, band_at(&result));
    EXPECT_EQ(1, result);
    EXPECT_FALSE(blank(page_32));

    at_second(99);
    EXPECT_TRUE(blank(band_at(&result)));
    EXPECT_EQ(2, result);
}

TEST_F(WriteCreditsTest, OnlyPage25HasASecondLine)
{
    write_credits(1);
    int16_t result = 0;
    for (int page = 0; page < 33; ++page) {
        at_second(3 * page + 1);
        const std::vector<uint8_t> band = band_at(&result);
        EXPECT_FALSE(blank(band)) << "page " << page;
        // font3's glyphs reach below row 101 too; the write4 pages do not.
        if (page != 1 && page != 7 && page != 14 && page != 26) {
            EXPECT_EQ(page == 25, second_row_used(band)) << "page " << page;
        }
    }
}

// Every line, the player's page with a name the host gave it too, lies
// inside the band that reaches the screen.
TEST_F(WriteCreditsTest, EveryPageStaysInsideTheTextBand)
{
    write_credits(1);
    for (int page = 0; page < 33; ++page) {
        at_second(3 * page + 1);
        std::memset(screenbuf, 0, parts_test::FRAME_BYTES);
        write_credits(0);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                if (x >= 20 && x < 300 && y >= 93 && y < 108) continue;
                ASSERT_EQ(0, screenbuf[y * 320 + x]) << "page " << page << " at " << x << ", " << y;
            }
        }
    }
}

// Page 6 credits the player: its author, and the file the player comes
// from, by one name in every build.
TEST_F(WriteCreditsTest, ThePlayersPageNamesItsAuthorAndItsFile)
{
    write_credits(1);
    at_second(19);
    int16_t result = 0;
    const std::vector<uint8_t> page_6 = band_at(&result);
    std::memset(screenbuf, 0, parts_test::FRAME_BYTES);
    write4(160, 93, 1, "Claudio Matsuoka, libxmp.so.4");
    EXPECT_EQ(std::vector<uint8_t>(screenbuf + 93 * 320, screenbuf + 108 * 320), page_6);
}

TEST_F(WriteCreditsTest, TheTextBandReachesTheScreen)
{
    write_credits(1);
    std::memset(screenbuf, 6, parts_test::FRAME_BYTES);
    write_credits(0);
    const uint8_t* screen = vga_memory();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool band = x >= 20 && x < 300 && y >= 93 && y < 108;
            ASSERT_EQ(band ? screenbuf[y * 320 + x] : 0, screen[y * 320 + x]) << x << ", " << y;
        }
}

using CreditBallsTest = PartsTest;

TEST_F(CreditBallsTest, StartInsideTheBoxAtTwoUnitsAFrame)
{
    std::set<int> velocities;
    for (uint32_t seed : {1u, 5u, 900u}) {
        restart("", false, seed);
        trx::_3d_clipping = 75;
        point_type_3d balls_set[CREDIT_BALLS] = {};
        credits_balls(balls_set);
        for (const point_type_3d& b : balls_set) {
            for (int16_t v : {b.x, b.y, b.z}) {
                EXPECT_GE(v, -74);
                EXPECT_LE(v, 74);
            }
            for (int8_t v : {b.vx, b.vy, b.vz}) {
                EXPECT_TRUE(v == 2 || v == -2) << int(v);
                velocities.insert(v);
            }
            EXPECT_EQ(0, b.color);
        }
    }
    EXPECT_EQ((std::set<int>{-2, 2}), velocities);
}

TEST_F(CreditBallsTest, EachTakesNineDrawsInOrder)
{
    const int16_t x = demo::random(75), x_sign = demo::random(10);
    const int16_t y = demo::random(75), y_sign = demo::random(10);
    const int16_t z = demo::random(75), z_sign = demo::random(10);
    const int16_t vx = demo::random(10), vy = demo::random(10), vz = demo::random(10);
    for (int i = 0; i < 9 * (CREDIT_BALLS - 1); ++i) demo::random(1);
    const int16_t next = demo::random(32767);

    restart("");
    trx::_3d_clipping = 75;
    point_type_3d balls_set[CREDIT_BALLS] = {};
    credits_balls(balls_set);
    EXPECT_EQ(x_sign > 5 ? -x : x, balls_set[0].x);
    EXPECT_EQ(y_sign > 5 ? -y : y, balls_set[0].y);
    EXPECT_EQ(z_sign > 5 ? -z : z, balls_set[0].z);
    EXPECT_EQ(vx > 5 ? -2 : 2, balls_set[0].vx);
    EXPECT_EQ(vy > 5 ? -2 : 2, balls_set[0].vy);
    EXPECT_EQ(vz > 5 ? -2 : 2, balls_set[0].vz);
    EXPECT_EQ(next, demo::random(32767)) << "8 balls take 72 draws";
}

using CreditsTest = PartsTest;

// The palette keeps the picture's colours while the text runs; from the
// frame in which the text has run out it darkens, and 64 frames later the
// part is over with every colour black.
TEST_F(CreditsTest, TheTextRunsOutAfter99SecondsAndThePartEnds64FramesLater)
{
    restart("", true);
    write_credits(1);
    const int16_t seconds = credits();
    EXPECT_EQ(std::vector<uint8_t>(768, 0), dac_copy());
    EXPECT_EQ(75, trx::_3d_clipping);
    EXPECT_EQ(1, trx::bounce);

    const std::vector<parts_test::logged_frame> log = frames();
    ASSERT_GT(log.size(), 64u);
    const size_t text_frames = log.size() - 64;
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ("credits", log[i].part);
        EXPECT_EQ(static_cast<int>(i), log[i].frame);
        EXPECT_EQ(i < text_frames, log[i].dac_crc == log[0].dac_crc) << "frame " << i;
    }
    // The text runs out at the first tick count of 99 x 18.2 = 1801.8 or
    // more; the frames come one a refresh.
    const double text_seconds = 1802 / BIOS_TICKS_PER_SECOND;
    EXPECT_NEAR(text_seconds * REFRESHES_PER_SECOND, static_cast<double>(text_frames), 1.0);
    EXPECT_EQ(99, seconds);
}

TEST_F(CreditsTest, AKeyEndsThePartWithThePaletteUnchanged)
{
    restart("0:a " + key_in_refresh(10, "b"));
    load_pic("VELMARIK.02");
    const std::vector<uint8_t> picture_palette(pcxbuf.palette, pcxbuf.palette + 768);
    write_credits(1);
    credits();
    EXPECT_EQ(11, d_frames);
    EXPECT_EQ(picture_palette, dac_copy());
    ASSERT_TRUE(kbhit());
    EXPECT_EQ('b', getch());
    EXPECT_FALSE(kbhit());
}

}  // namespace
