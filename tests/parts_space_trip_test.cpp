// The intro scroller and the space trip: the greeting's shape, the
// scroller's steps and wrap, the stars' set-up, and the course's end.
#include "support/parts_fixture.h"

#include <array>
#include <set>

#include "assets/index.h"
#include "parts/point_sets.h"

namespace {

using parts_test::key_in_refresh;
using parts_test::PartsTest;

// The three lengths add up: 19 + 280 + 67 = 366, so the greeting fills positions 19 to 298 and the
// tail begins at 299. Checking the characters at both ends pins the edges, since a greeting that
// began or ended in a blank would shift them unnoticed.
TEST(IntroMessage, Holds19Blanks280CharactersOfGreetingAnd67Blanks)
{
    const std::string message = intro_message;
    ASSERT_EQ(366u, message.size());
    EXPECT_EQ(std::string(19, ' '), message.substr(0, 19));
    EXPECT_EQ(std::string(67, ' '), message.substr(299));
    EXPECT_NE(' ', message[19]) << "the greeting starts at position 19";
    EXPECT_NE(' ', message[298]) << "and ends at position 298";
}

// Two separate conditions: the character belongs to the accepted set, and font2_index gives it a
// cell other than 0. Cell 0 is what a blank gets, so a letter mapped there would vanish from the
// scroller without any error.
TEST(IntroMessage, UsesOnlyCharactersOfTheScrollerFont)
{
    const std::string shown =
        " !\"#$%&'()*+,-./0123456789:;?"
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (const char c : std::string(intro_message)) {
        EXPECT_NE(std::string::npos, shown.find(c)) << "'" << c << "'";
        if (c != ' ') {
            EXPECT_NE(0, font2_index(c)) << "'" << c << "' would show as a blank";
        }
    }
}

// font2 with test cells: cell n is blank but for its top-left pixel, n + 1,
// so the byte at a glyph's corner tells which cell was drawn there.
class ScrollerTest : public PartsTest {
protected:
    // Markers run from 1 to 55, so they fit a byte and none equals the 0 of a cleared pixel.
    static constexpr int CELLS = 55;

    void SetUp() override
    {
        PartsTest::SetUp();
        for (int n = 0; n < CELLS; ++n) {
            cells[n].assign(8 * 10, 0);
            cells[n][0] = static_cast<uint8_t>(n + 1);
            saved[n] = font2.frames[n];
            // font2 is shared by the whole program and now points into this fixture's vectors, so
            // they must not be resized until TearDown has put the saved pointers back.
            font2.frames[n] = cells[n].data();
        }
    }

    void TearDown() override
    {
        for (int n = 0; n < CELLS; ++n) font2.frames[n] = saved[n];
        PartsTest::TearDown();
    }

    // An argument of 0 advances the scroller by one step; 1 resets it.
    static void steps(int count)
    {
        for (int i = 0; i < count; ++i) poll_intro_scroll(0);
    }

    // One step; true when it drew characters first .. first + 13 of the
    // message at x, x + 8, .., x + 104 on row 175.
    static bool step_draws(int first, int16_t x)
    {
        // With the buffer cleared, a marker found below can only have been drawn by this step.
        std::memset(screenbuf, 0, parts_test::FRAME_BYTES);
        poll_intro_scroll(0);
        for (int i = 0; i < 14; ++i) {
            const int expected = font2_index(intro_message[first + i]) + 1;
            // At x = 112 the fourteenth glyph starts at 112 + 104 = 216, just right of the visible
            // slot, so the check reads screenbuf and not the screen.
            if (screenbuf[175 * 320 + x + 8 * i] != expected) return false;
        }
        return true;
    }

    std::vector<uint8_t> cells[CELLS];
    uint8_t* saved[CELLS] = {};
};

// Both buffers are filled or copied beforehand, so a reset that merely cleared the slot would be
// caught as well: the 7s would turn into 0s.
TEST_F(ScrollerTest, AResetDrawsNothing)
{
    steps(9);
    std::memset(screenbuf, 7, parts_test::FRAME_BYTES);
    const std::vector<uint8_t> buffer = buffer_copy();
    const std::vector<uint8_t> screen = screen_copy();
    poll_intro_scroll(1);
    EXPECT_EQ(buffer, buffer_copy());
    EXPECT_EQ(screen, screen_copy());
}

// Five steps leave the scroller one character and one step along, so only a working reset brings
// it back to x = 112.
TEST_F(ScrollerTest, TheFirstStepAfterAResetDrawsCharacters0To13From112)
{
    steps(5);
    poll_intro_scroll(1);
    EXPECT_TRUE(step_draws(0, 112));
}

// Every step_draws call also advances the scroller, so the order of these lines is the sequence
// under test: 112, 110, 108, 106, then the next character at 112 again.
TEST_F(ScrollerTest, TheTextMovesTwoPixelsAStepAndOneCharacterEveryFourSteps)
{
    EXPECT_TRUE(step_draws(0, 112));
    EXPECT_TRUE(step_draws(0, 110));
    EXPECT_TRUE(step_draws(0, 108));
    EXPECT_TRUE(step_draws(0, 106));
    EXPECT_TRUE(step_draws(1, 112));
    EXPECT_TRUE(step_draws(1, 110));
}

TEST_F(ScrollerTest, OnlyTheSlotReachesTheScreenAndItIsClearedFirst)
{
    std::memset(screenbuf, 9, parts_test::FRAME_BYTES);
    poll_intro_scroll(0);
    const uint8_t* screen = vga_memory();
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const bool in_slot = x >= 112 && x < 216 && y >= 175 && y < 185;
            // The message opens with blanks, which use cell 0, so each of the 13 visible glyphs
            // shows marker 1 at its corner. The 9s must be gone inside the slot and must not have
            // been copied outside it.
            const uint8_t expected = !in_slot ? 0 : (x - 112) % 8 == 0 && y == 175 ? 1 : 0;
            ASSERT_EQ(expected, screen[y * 320 + x]) << x << ", " << y;
        }
    }
}

// 4 * 337 steps use up offsets 0 to 336. The check takes the first step of offset 337 and three
// more finish it. That last window, 337 to 350, lies in the blank tail and the first one in the
// blank lead, so the wrap causes no visible jump.
TEST_F(ScrollerTest, AfterOffset337TheNextCharacterStepStartsAgainAt0)
{
    steps(4 * 337);
    EXPECT_TRUE(step_draws(337, 112));
    steps(3);
    EXPECT_TRUE(step_draws(0, 112));
}

// The part runs 1226 frames with one step each: 1226 / 4 = 306, remainder 2, so the next step is
// the third of offset 306, at 112 - 4 = 108. The greeting ended at 298 and has left by then.
TEST_F(ScrollerTest, AFullSpaceTripMovesTheOffsetTo306)
{
    steps(1226);
    EXPECT_TRUE(step_draws(306, 108));
}

class StarsTest : public PartsTest {
protected:
    point_type_3d stars[STAR_COUNT] = {};
};

TEST_F(StarsTest, EveryStarStartsInsideTheCubeFlyingTowardTheViewer)
{
    std::set<int> signs;
    for (uint32_t seed : {1u, 2u, 77u, 65535u}) {
        restart("", false, seed);
        // Has to be set before the stars are placed; the limits checked below, -99 and 99, lie
        // just inside it.
        trx::_3d_clipping = 100;
        space_trip_stars(stars);
        for (const point_type_3d& s : stars) {
            for (int16_t v : {s.x, s.y, s.z}) {
                EXPECT_GE(v, -99);
                EXPECT_LE(v, 99);
                signs.insert(v > 0 ? 1 : v < 0 ? -1 : 0);
            }
            EXPECT_EQ(0, s.vx);
            EXPECT_EQ(0, s.vy);
            EXPECT_EQ(5, s.vz);
            EXPECT_GE(s.color, 230);
            EXPECT_LE(s.color, 244);
        }
    }
    // Guards the loop itself: the range checks mean little unless negative, zero and positive
    // coordinates all turned up among the 960 drawn.
    EXPECT_EQ((std::set<int>{-1, 0, 1}), signs);
}

TEST_F(StarsTest, EachStarTakesSevenDrawsInOrder)
{
    // Declarators in one declaration are initialised from left to right, so the value is drawn
    // before its sign, as the stars take them. Joining these draws into one expression could lose
    // that order.
    const int16_t x = demo::random(100), x_sign = demo::random(10);
    const int16_t y = demo::random(100), y_sign = demo::random(10);
    const int16_t z = demo::random(100), z_sign = demo::random(10);
    const int16_t color = demo::random(15);
    // Skips the seven draws of each of the other 79 stars, 553 in all; a draw counts whatever its
    // argument. The next one is then number 561.
    for (int i = 0; i < 7 * (STAR_COUNT - 1); ++i) demo::random(1);
    const int16_t next = demo::random(32767);

    restart("");
    trx::_3d_clipping = 100;
    space_trip_stars(stars);
    // A sign draw of 6 or more negates: 37 with sign 6 gives -37, with sign 5 it stays 37.
    EXPECT_EQ(x_sign > 5 ? -x : x, stars[0].x);
    EXPECT_EQ(y_sign > 5 ? -y : y, stars[0].y);
    EXPECT_EQ(z_sign > 5 ? -z : z, stars[0].z);
    EXPECT_EQ(230 + color, stars[0].color);
    EXPECT_EQ(next, demo::random(32767)) << "80 stars take 560 draws";
}

// Pixels of screenbuf above the scroller's slot, as (x, y, colour).
std::vector<std::array<int, 3>> star_pixels()
{
    // Row 175 is where the scroller begins. The scan goes row by row, so two equal pictures give
    // equal vectors and can be compared directly.
    std::vector<std::array<int, 3>> pixels;
    for (int y = 0; y < 175; ++y)
        for (int x = 0; x < 320; ++x)
            if (screenbuf[y * 320 + x] != 0) pixels.push_back({x, y, screenbuf[y * 320 + x]});
    return pixels;
}

class SpaceTripTest : public PartsTest {
protected:
    // The stars of frame `frame`, the part stopped after it by a key.
    std::vector<std::array<int, 3>> stars_of_frame(int frame)
    {
        // This part has no fade-in before its first frame, so the refresh number equals the frame
        // number. Frames count from 0, hence frame + 1 frames done.
        restart(key_in_refresh(frame, "a"));
        space_trip();
        EXPECT_EQ(frame + 1, d_frames);
        return star_pixels();
    }
};

TEST_F(SpaceTripTest, TheLastFramesShowEveryStarAtTheCentre)
{
    space_trip();
    const std::vector<std::array<int, 3>> pixels = star_pixels();
    // One lit pixel means that all stars project onto the same place.
    ASSERT_EQ(1u, pixels.size());
    EXPECT_EQ(160, pixels[0][0]);
    EXPECT_EQ(100, pixels[0][1]);
    EXPECT_EQ(100, trx::_3d_clipping);
    EXPECT_EQ(0, trx::bounce);
}

// From frame 1024 the stars stop and flatten (all flat by 1122); frame 1124
// puts the angle back to 0, and 1125 starts to turn and shrink the disc.
TEST_F(SpaceTripTest, TheFlatDiscHoldsStillUntilFrame1125)
{
    // Each call replays the part from its start with the same seed, so differences come from the
    // frame alone.
    const auto frame_1122 = stars_of_frame(1122);
    EXPECT_EQ(frame_1122, stars_of_frame(1123));
    EXPECT_EQ(frame_1122, stars_of_frame(1124));
    EXPECT_NE(frame_1122, stars_of_frame(1125));
}

TEST_F(SpaceTripTest, ThePictureStaysAroundTheStarBand)
{
    space_trip();
    const std::vector<uint8_t> image = image_copy();
    const uint8_t* screen = vga_memory();
    for (int y : {0, 39, 160, 199})
        for (int x = 0; x < 320; ++x) ASSERT_EQ(image[y * 320 + x], screen[y * 320 + x]) << x << ", " << y;
}

}  // namespace
