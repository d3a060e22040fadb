// linedraw: pixel placement with the late minor steps, both directions,
// every octant, and the colour's low byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "graphics/bresnham.h"

namespace {

using pixel = std::pair<int, int>;

// Draws the line into an exactly 64000-byte frame (so any stray write shows
// under the address sanitizer) and lists the pixels it set.
std::set<pixel> draw(int x1, int y1, int x2, int y2, int color = 7)
{
    std::vector<uint8_t> frame(64000, 0);
    linedraw(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), int16_t(color), frame.data());
    std::set<pixel> set;
    // A pixel counts as drawn when its byte is not zero, so a colour whose low byte is 0 would
    // return an empty set. Index i is column i % 320 of row i / 320.
    for (int i = 0; i < 64000; ++i)
        if (frame[i] != 0) set.insert({i % 320, i / 320});
    return set;
}

// The minor step comes as late as possible, seen from the start point. Forward, row 0 lasts from x
// = 0 to 9 and just the last pixel is in row 1. In reverse, row 1 lasts from x = 10 down to 1, so
// the two drawings share only their end points.
TEST(Linedraw, ExampleLineAndItsReverseDiffer)
{
    std::set<pixel> forward;
    for (int x = 0; x <= 9; ++x) forward.insert({x, 0});
    forward.insert({10, 1});
    EXPECT_EQ(draw(0, 0, 10, 1), forward);

    std::set<pixel> reverse;
    for (int x = 1; x <= 10; ++x) reverse.insert({x, 1});
    reverse.insert({0, 0});
    EXPECT_EQ(draw(10, 1, 0, 0), reverse);
}

TEST(Linedraw, SinglePointAndStraightLines)
{
    // Equal end points still draw one pixel.
    EXPECT_EQ(draw(5, 6, 5, 6), (std::set<pixel>{{5, 6}}));
    // Straight lines have no minor step to place, so swapping the ends must give the same pixels,
    // both ends included.
    for (const auto& ends : {std::vector<int>{3, 9, 12, 9}, {12, 9, 3, 9}}) {
        std::set<pixel> want;
        for (int x = 3; x <= 12; ++x) want.insert({x, 9});
        EXPECT_EQ(draw(ends[0], ends[1], ends[2], ends[3]), want);
    }
    for (const auto& ends : {std::vector<int>{40, 2, 40, 30}, {40, 30, 40, 2}}) {
        std::set<pixel> want;
        for (int y = 2; y <= 30; ++y) want.insert({40, y});
        EXPECT_EQ(draw(ends[0], ends[1], ends[2], ends[3]), want);
    }
}

TEST(Linedraw, FortyFiveDegreesOnePixelPerRowAndColumn)
{
    // All four diagonals have equal distances on both axes, so each of the 10 steps moves one
    // column and one row, giving 11 pixels.
    const int ends[][4] = {{10, 10, 20, 20}, {20, 20, 10, 10}, {20, 10, 10, 20}, {10, 20, 20, 10}};
    for (const auto& e : ends) {
        const std::set<pixel> got = draw(e[0], e[1], e[2], e[3]);
        std::set<pixel> want;
        const int dx = e[2] > e[0] ? 1 : -1;
        const int dy = e[3] > e[1] ? 1 : -1;
        for (int k = 0; k <= 10; ++k) want.insert({e[0] + k * dx, e[1] + k * dy});
        EXPECT_EQ(got, want) << e[0] << "," << e[1] << " to " << e[2] << "," << e[3];
    }
}

// Pixel k lies k steps along the major axis and floor(k * minor / major)
// along the minor one, measured from the start point.
TEST(Linedraw, SteepAndShallowLinesInEveryDirection)
{
    // Most lines appear with their reverse because the rounding depends on the start. From (0,0)
    // to (3,10), row 6 has x = 6 x 3 / 10 = 1. From the other end, row 6 is step 4, and 4 x 3 / 10
    // = 1 puts it at x = 3 - 1 = 2. The lines between corners also reach the frame's last row and
    // column.
    const int ends[][4] = {
        {0, 0, 3, 10},     {3, 10, 0, 0},     {100, 50, 107, 30}, {107, 30, 100, 50},
        {0, 199, 319, 0},  {319, 0, 0, 199},  {160, 100, 10, 97}, {10, 97, 160, 100},
        {50, 50, 55, 190}, {55, 190, 50, 50}, {0, 0, 319, 199},   {319, 199, 0, 0},
    };
    for (const auto& e : ends) {
        const int xdiff = std::abs(e[2] - e[0]);
        const int ydiff = std::abs(e[3] - e[1]);
        const int dx = e[2] >= e[0] ? 1 : -1;
        const int dy = e[3] >= e[1] ? 1 : -1;
        const bool x_major = xdiff >= ydiff;
        const int major = x_major ? xdiff : ydiff;
        const int minor = x_major ? ydiff : xdiff;
        std::set<pixel> want;
        for (int k = 0; k <= major; ++k) {
            // The division works on unsigned distances and the direction is applied afterwards, so
            // rounding goes toward the start point in every direction. The longer axis is the
            // divisor, and it is not zero for these lines.
            const int m = k * minor / major;
            want.insert(x_major ? pixel{e[0] + k * dx, e[1] + m * dy} : pixel{e[0] + m * dx, e[1] + k * dy});
        }
        EXPECT_EQ(draw(e[0], e[1], e[2], e[3]), want) << e[0] << "," << e[1] << " to " << e[2] << "," << e[3];
    }
}

TEST(Linedraw, StoresOnlyTheLowByteOfTheColour)
{
    std::vector<uint8_t> frame(64000, 0);
    // The colour argument has 16 bits but a pixel has one byte: 0x1234 stores 0x34, and -1 stores
    // 0xFF.
    linedraw(0, 0, 3, 0, int16_t(0x1234), frame.data());
    for (int x = 0; x <= 3; ++x) EXPECT_EQ(frame[x], 0x34);
    // The end point x = 3 is drawn, and the line must not run past it.
    EXPECT_EQ(frame[4], 0);
    linedraw(0, 1, 0, 1, -1, frame.data());
    EXPECT_EQ(frame[320], 0xFF);
}

}  // namespace
