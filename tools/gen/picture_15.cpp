// VELMARIK.15: the ball sheet, four 28x26 cells at y = 0. Each ball is a
// sphere of diameter 26 lit from the upper left (diffuse and specular
// terms), its shade dithered across a ramp of the common palette; pixels
// outside the sphere stay 0.
#include <cmath>

#include "art.h"
#include "ball_art.h"
#include "picture.h"
#include "sheet_backdrop.h"

constexpr int CELL_W = 28, CELL_H = 26;
constexpr float RADIUS = 13.0f, CENTRE_X = 14.0f, CENTRE_Y = 13.0f;

// Picks the ramp of a surface point: the plain balls use one ramp, the
// checkered one alternates two.
struct ball_style {
    int ramp_a, len_a, ramp_b, len_b;
    bool checkered;
};

static void paint_ball(picture& pic, int x0, const ball_style& style)
{
    fill_rect(pic, x0, 0, x0 + CELL_W, CELL_H, 0);
    for (int y = 0; y < CELL_H; ++y)
        for (int x = 0; x < CELL_W; ++x) {
            const float dx = (float(x) + 0.5f - CENTRE_X) / RADIUS, dy = (float(y) + 0.5f - CENTRE_Y) / RADIUS;
            const float rr = dx * dx + dy * dy;
            if (rr > 1.0f) continue;
            const vec3 n = {dx, dy, std::sqrt(1.0f - rr)};
            float shade = sphere_light(n);
            const bool second = style.checkered && second_check(n);
            if (second) shade = 0.25f + 0.75f * shade;  // the white checks stay light
            const int ramp = second ? style.ramp_b : style.ramp_a, len = second ? style.len_b : style.len_a;
            put_pixel(pic, x0 + x, y, dither_ramp(shade, x, y, ramp, len));
        }
}

void paint_velmarik_15(picture& pic)
{
    set_common_palette(pic);
    paint_sheet_backdrop(pic, 4 * CELL_W, CELL_H, "VELMARIK.15", "balls: 4 cells of 28x26 at y 0");
    paint_ball(pic, 0, {BALL0_RAMP, BALL_RAMP_LEN, 0, 0, false});
    paint_ball(pic, 28, {BALL1_RAMP, BALL_RAMP_LEN, 0, 0, false});
    paint_ball(pic, 56, {GREYS, COMMON_LAST - GREYS + 1, 0, 0, false});
    paint_ball(pic, 84, {BALL1_RAMP, BALL_RAMP_LEN, GREYS, COMMON_LAST - GREYS + 1, true});
}
