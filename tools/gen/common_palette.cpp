// Entries 0..63, the same in every picture's palette: the font ramps, the
// ball shades and a row of greys.
#include "art.h"
#include "picture.h"

void set_common_palette(picture& pic)
{
    set_entry(pic, 0, {0, 0, 0});

    // font2: 1 is the drop shadow, 2..8 the glyph rows from top to bottom,
    // pale gold to red. Entry 3 is also the carpet's line colour.
    static const rgb6 font2[] = {{16, 6, 26}, {63, 63, 52}, {63, 60, 20}, {63, 52, 12},
                                 {63, 44, 8}, {63, 36, 6},  {63, 28, 8},  {58, 20, 14}};
    for (int i = 0; i < RAMP_LEN; ++i) set_entry(pic, FONT2_RAMP + i, font2[i]);

    // font3: 9 is the drop shadow, 10..16 a chrome face: sky blue above a
    // white horizon, bronze below it.
    static const rgb6 font3[] = {{10, 10, 24}, {26, 36, 60}, {42, 50, 63}, {56, 60, 63},
                                 {63, 63, 63}, {34, 22, 12}, {46, 33, 18}, {58, 48, 30}};
    for (int i = 0; i < RAMP_LEN; ++i) set_entry(pic, FONT3_RAMP + i, font3[i]);

    // font4: dark to light ice blue; the glyphs use the bright end.
    static const rgb6 font4[] = {{14, 18, 36}, {34, 46, 62}, {63, 63, 63}};
    set_ramp(pic, FONT4_RAMP, FONT4_RAMP + RAMP_LEN - 1, font4, 3);

    // Balls: deep shadow through the body colour to a white highlight.
    static const rgb6 ball0[] = {{1, 2, 8}, {3, 8, 26}, {8, 22, 48}, {20, 40, 63}, {46, 58, 63}, {63, 63, 63}};
    set_ramp(pic, BALL0_RAMP, BALL0_RAMP + BALL_RAMP_LEN - 1, ball0, 6);
    static const rgb6 ball1[] = {{8, 1, 1}, {28, 4, 2}, {48, 14, 4}, {63, 34, 10}, {63, 54, 36}, {63, 63, 63}};
    set_ramp(pic, BALL1_RAMP, BALL1_RAMP + BALL_RAMP_LEN - 1, ball1, 6);

    static const rgb6 greys[] = {{10, 10, 10}, {63, 63, 63}};
    set_ramp(pic, GREYS, COMMON_LAST, greys, 2);
}
