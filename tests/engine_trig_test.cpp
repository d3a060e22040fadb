// The fixed trigonometry tables, the angle index rule and the bit-exact
// projection of calc_3d_persp.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/trx_3d.h"

namespace {

struct table_row {
    int index;
    int32_t cosine;
    int32_t sine;
};

// Rows that pin down the table rule: the lagging sine (entry 0 is -1, 128 is
// 2), the truncation toward zero, and the single-precision angle drift.
const table_row telling_rows[] = {
    {0, 512, -1},     {1, 511, 10},    {2, 511, 23},    {32, 362, 360},   {63, 12, 511},    {64, 0, 511},
    {65, -12, 511},   {96, -361, 363}, {127, -511, 14}, {128, -511, 2},   {129, -511, -10}, {160, -362, -360},
    {191, -13, -511}, {192, -1, -511}, {193, 11, -511}, {211, 229, -458}, {224, 361, -364}, {255, 511, -15},
};

TEST(TrigTables, TellingRows)
{
    for (const table_row& row : telling_rows) {
        EXPECT_EQ(cos_table[row.index], row.cosine) << "cos entry " << row.index;
        EXPECT_EQ(sin_table[row.index], row.sine) << "sin entry " << row.index;
    }
}

TEST(TrigTables, SumsRangeAndRepeatedHalf)
{
    int32_t cos_sum = 0;
    int32_t sin_sum = 0;
    for (int i = 0; i < 256; ++i) {
        cos_sum += cos_table[i];
        sin_sum += sin_table[i];
        EXPECT_EQ(cos_table[i + 256], cos_table[i]) << i;
        EXPECT_EQ(sin_table[i + 256], sin_table[i]) << i;
        EXPECT_GE(cos_table[i], -511) << i;
        EXPECT_LE(cos_table[i], i == 0 ? 512 : 511) << i;
        EXPECT_GE(sin_table[i], -511) << i;
        EXPECT_LE(sin_table[i], 511) << i;
    }
    EXPECT_EQ(cos_sum, -67);
    EXPECT_EQ(sin_sum, -4);
}

TEST(TrigLookup, MagnitudeOfTheAngleLowEightBits)
{
    struct {
        int16_t angle;
        int index;
    } cases[] = {
        {0, 0},  {64, 64},    {-64, 64},   {300, 44},    {-300, 44},    {256, 0},
        {-1, 1}, {-255, 255}, {-32768, 0}, {32767, 255}, {-32767, 255}, {511, 255},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trx::sin(c.angle), sin_table[c.index]) << "sin(" << c.angle << ")";
        EXPECT_EQ(trx::cos(c.angle), cos_table[c.index]) << "cos(" << c.angle << ")";
    }
    EXPECT_EQ(trx::sin(-64), 511);
    EXPECT_EQ(trx::cos(300), 241);
    EXPECT_EQ(trx::cos(44), 241);
    EXPECT_EQ(trx::sin(256), -1);
}

struct projection_case {
    int16_t x, y, z, x_center, y_center, zoom, y_angle, z_angle, x_angle;
    int16_t w, sx, sy;
};

TEST(Projection, WorkedExamples)
{
    const projection_case cases[] = {
        {0, 0, 0, 160, 100, 50, 0, 0, 0, -100, 160, 100},
        // Angles of 0 are not the identity: the sine table's entry 0 is -1.
        {10, 20, 30, 160, 100, 50, 0, 0, 0, -69, 167, 87},
        {40, 0, 0, 160, 100, 50, 64, 0, 0, -140, 160, 100},
        {0, 40, 0, 160, 100, 50, 0, 64, 0, -100, 141, 100},
        {0, 0, 40, 160, 100, 50, 0, 0, 64, -100, 160, 81},
        // Behind the eye: mirrored, not clipped.
        {20, 0, 150, 160, 100, 50, 0, 0, 0, 50, 141, 99},
        // -x of -32768 wraps to -32768 and its term keeps 16 bits.
        {-32768, 0, 0, 0, 0, 1, 0, 0, 0, 64, -512, -1},
    };
    for (const projection_case& c : cases) {
        int16_t sx = -1;
        int16_t sy = -1;
        const int16_t w =
            calc_3d_persp(c.x, c.y, c.z, c.x_center, c.y_center, c.zoom, c.y_angle, c.z_angle, c.x_angle, &sx, &sy);
        EXPECT_EQ(w, c.w) << c.x << "," << c.y << "," << c.z;
        EXPECT_EQ(sx, c.sx) << c.x << "," << c.y << "," << c.z;
        EXPECT_EQ(sy, c.sy) << c.x << "," << c.y << "," << c.z;
    }
}

TEST(Projection, ZeroDepthLeavesTheOutputsAlone)
{
    // With angles 0 the rotated z is z + 1 (the sine's -1), so z = 99 sits
    // on the eye at y_center 100.
    int16_t sx = 1234;
    int16_t sy = -4321;
    EXPECT_EQ(calc_3d_persp(0, 0, 99, 160, 100, 50, 0, 0, 0, &sx, &sy), 0);
    EXPECT_EQ(sx, 1234);
    EXPECT_EQ(sy, -4321);
}

TEST(Projection, ZoomZeroCollapsesOntoTheCentre)
{
    const int16_t points[][3] = {{0, 0, 0}, {90, -40, 7}, {-300, 250, -120}, {5, 5, 500}};
    for (const auto& p : points) {
        int16_t sx = 0;
        int16_t sy = 0;
        const int16_t w = calc_3d_persp(p[0], p[1], p[2], 37, 88, 0, 17, -90, 201, &sx, &sy);
        ASSERT_NE(w, 0);
        EXPECT_EQ(sx, 37);
        EXPECT_EQ(sy, 88);
    }
}

TEST(Projection, QuotientOutsideSixteenBitsClampsThePosition)
{
    // x = 1000, z = 98 gives x2 = -999, y3 = -2 and w = -1: the quotients
    // 32734233 and 65534 do not fit in 16 bits.
    int16_t sx = 0;
    int16_t sy = 0;
    EXPECT_EQ(calc_3d_persp(1000, 0, 98, 160, 100, 32767, 0, 0, 0, &sx, &sy), -1);
    EXPECT_EQ(sx, INT16_MAX);
    EXPECT_EQ(sy, INT16_MAX);
    // x2 = 1001 over w = -3: clamped at the other end; y3 = 1 still fits.
    EXPECT_EQ(calc_3d_persp(-1000, 0, 98, 160, 100, 32767, 0, 0, 0, &sx, &sy), -3);
    EXPECT_EQ(sx, INT16_MIN);
    EXPECT_EQ(sy, 100 - 10922);
}

TEST(Projection, SixteenBitSumWithTheCentreWraps)
{
    // A quotient that fits keeps the 16-bit sum with the centre.
    int16_t sx = 0;
    int16_t sy = 0;
    EXPECT_EQ(calc_3d_persp(0, 0, 0, 32767, 100, 50, 0, 0, 0, &sx, &sy), -100);
    EXPECT_EQ(sx, 32767);
    EXPECT_EQ(calc_3d_persp(10, 0, 0, 32767, 100, 50, 0, 0, 0, &sx, &sy), -100);
    EXPECT_EQ(sx, -32764);
}

}  // namespace
