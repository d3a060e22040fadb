// The three font maps and the writers' placement of glyphs in screenbuf.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets/index.h"
#include "assets/sprite.h"
#include "graphics/screenbuf.h"
#include "support/demo_globals.h"

namespace {

// One expected pair: the font maps take a plain char and give a cell number, so a row reads as
// "this character uses that cell".
struct mapping {
    char c;
    int16_t cell;
};

TEST(FontMaps, Font2)
{
    // The sheet skips the three characters between ';' and '?', so '?' is cell 28 and not 31 as
    // its distance from the space would give. Letters of either case share cells 29 to 54, and a
    // character without a glyph falls back to cell 0, the cell of the space.
    const mapping cases[] = {
        {' ', 0},  {'!', 1},  {'"', 2},  {'#', 3},  {'\'', 7},   {'*', 10},   {'/', 15},
        {'0', 16}, {'9', 25}, {':', 26}, {';', 27}, {'?', 28},   {'A', 29},   {'Z', 54},
        {'a', 29}, {'q', 45}, {'z', 54}, {'<', 0},  {'=', 0},    {'>', 0},    {'@', 0},
        {'[', 0},  {'_', 0},  {'~', 0},  {'\n', 0}, {'\x7f', 0}, {'\x80', 0}, {'\xff', 0},
    };
    // A failure prints the character's code from 0 to 255. Without the step through uint8_t,
    // '\xff' would print as -1 where char is signed.
    for (const mapping& m : cases) EXPECT_EQ(font2_index(m.c), m.cell) << int(uint8_t(m.c));
}

TEST(FontMaps, Font3)
{
    // Here 0 follows 9: '1' is cell 26, '9' is 34 and '0' is 35. Whatever has no glyph, the space
    // included, gets the last cell, 37.
    const mapping cases[] = {
        {'A', 0},  {'Z', 25}, {'a', 0},  {'m', 12}, {'1', 26}, {'9', 34},  {'0', 35},    {'*', 36},  {' ', 37},
        {'!', 37}, {'.', 37}, {',', 37}, {'?', 37}, {'-', 37}, {'\'', 37}, {'\x80', 37}, {'\0', 37},
    };
    for (const mapping& m : cases) EXPECT_EQ(font3_index(m.c), m.cell) << int(uint8_t(m.c));
    // Covers printable ASCII after the space, so a character wrongly given a glyph is found even
    // if the table above leaves it out.
    for (int c = 33; c < 127; ++c) {
        const bool glyph = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*';
        if (!glyph) {
            EXPECT_EQ(font3_index(char(c)), 37) << char(c);
        }
    }
}

TEST(FontMaps, Font4)
{
    // The only one of the three maps with separate lower case: 'A' starts at 10 and 'a' at 36.
    // Characters without a glyph share cell 62 with the space.
    const mapping cases[] = {
        {'0', 0},  {'9', 9},   {'A', 10}, {'Z', 35},  {'a', 36}, {'z', 61}, {' ', 62},    {',', 63},    {'.', 64},
        {'!', 65}, {';', 66},  {':', 67}, {'"', 68},  {'(', 69}, {')', 70}, {'[', 71},    {']', 72},    {'*', 73},
        {'-', 74}, {'\'', 75}, {'#', 62}, {'$', 62},  {'%', 62}, {'&', 62}, {'+', 62},    {'/', 62},    {'<', 62},
        {'=', 62}, {'>', 62},  {'?', 62}, {'\\', 62}, {'^', 62}, {'_', 62}, {'\x80', 62}, {'\xe9', 62},
    };
    for (const mapping& m : cases) EXPECT_EQ(font4_index(m.c), m.cell) << int(uint8_t(m.c));
}

TEST(FontMaps, EveryCharacterNamesACellOfItsSheet)
{
    // Counting from -128 to 127 reaches each of the 256 char values once, whether char is signed
    // or not. The upper limits are the cell counts that the Writers fixture fills.
    for (int c = -128; c < 128; ++c) {
        EXPECT_GE(font2_index(char(c)), 0);
        EXPECT_LT(font2_index(char(c)), 55);
        EXPECT_GE(font3_index(char(c)), 0);
        EXPECT_LT(font3_index(char(c)), 38);
        EXPECT_GE(font4_index(char(c)), 0);
        EXPECT_LT(font4_index(char(c)), 76);
    }
}

// Every cell of the three font sheets filled solid with its number + 1, and
// screenbuf pointed at a frame of our own.
class Writers : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_screenbuf = screenbuf;
        screenbuf = frame.data();
        for (const auto& [s, count] : sheets) {
            for (int n = 0; n < count; ++n) {
                // The number + 1 keeps cell 0 apart from the untouched frame, which is 0. The
                // largest value is 76, so it fits a byte, and a uniform picture gives the same
                // cell whatever the glyph size.
                const std::vector<uint8_t> solid(64000, uint8_t(n + 1));
                s->grab(solid.data(), int16_t(n), 0, 0);
            }
        }
    }
    void TearDown() override
    {
        // The frame dies with the fixture, so the global pointer must go back first or later tests
        // would draw into freed memory.
        screenbuf = saved_screenbuf;
        free_sprite_sheets();
    }

    // The frame a writer must leave: one solid glyph per character from
    // `left`, top row `y`.
    std::vector<uint8_t> expected(int left, int y, const char* text, int w, int h, int16_t (*index)(char))
    {
        std::vector<uint8_t> want(64000, 0);
        // Glyphs stand side by side without a gap: with left 3, top row 7 and width 8, the second
        // character starts at 7 * 320 + 3 + 8 = 2251. Nothing is clipped, so the text must fit in
        // the frame.
        for (size_t k = 0; k < std::strlen(text); ++k)
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < w; ++c) want[(y + r) * 320 + left + int(k) * w + c] = uint8_t(index(text[k]) + 1);
        return want;
    }

    const std::pair<sprite*, int> sheets[3] = {{&font2, 55}, {&font3, 38}, {&font4, 76}};
    std::vector<uint8_t> frame = std::vector<uint8_t>(64000, 0);
    uint8_t* saved_screenbuf = nullptr;
};

TEST_F(Writers, CentredAndLeftAligned)
{
    const char* const line = "What you are about to";  // 21 characters: left edge 76
    // With 1 as third argument x is the middle of the text: 21 characters of 8 pixels are 168
    // wide, and 160 - 84 is 76. With 0, x is the left edge.
    write2(160, 90, 1, line);
    EXPECT_EQ(frame, expected(76, 90, line, 8, 10, font2_index));

    // The whole frame is compared, so the previous text must be cleared before each further call.
    frame.assign(64000, 0);
    write3(160, 50, 1, "Programming!");  // 12 characters: left edge 160 - 84
    EXPECT_EQ(frame, expected(76, 50, "Programming!", 14, 15, font3_index));

    frame.assign(64000, 0);
    write4(100, 20, 1, "Music by A");  // 10 characters: left edge 100 - 30
    EXPECT_EQ(frame, expected(70, 20, "Music by A", 6, 6, font4_index));

    frame.assign(64000, 0);
    write2(3, 7, 0, "Hi 2");
    EXPECT_EQ(frame, expected(3, 7, "Hi 2", 8, 10, font2_index));
}

TEST_F(Writers, LowerCaseAsCapitalsExceptFont4)
{
    write2(0, 0, 0, "word");
    EXPECT_EQ(frame, expected(0, 0, "WORD", 8, 10, font2_index));
    frame.assign(64000, 0);
    write3(0, 0, 0, "word");
    EXPECT_EQ(frame, expected(0, 0, "WORD", 14, 15, font3_index));
    frame.assign(64000, 0);
    write4(0, 0, 0, "word");
    // 'w' is cell 58 and 'W' cell 32, so the first pixel has to be 59 and not 33.
    EXPECT_EQ(frame[0], font4_index('w') + 1);
    EXPECT_NE(frame[0], font4_index('W') + 1);
}

TEST_F(Writers, EmptyStringDrawsNothing)
{
    write2(160, 100, 1, "");
    write3(160, 100, 0, "");
    write4(0, 0, 1, "");
    EXPECT_EQ(frame, std::vector<uint8_t>(64000, 0));
}

}  // namespace
