// VELMARIK.15: the ball sheet, four 28x26 cells at y = 0. Each ball is a
// sphere of diameter 26 lit from the upper left (diffuse and specular
// terms), its shade dithered across a ramp of the common palette; pixels
// outside the sphere stay 0.
#include <cmath>

#include "art.h"
#include "picture.h"
#include "sheet_backdrop.h"

constexpr int CELL_W = 28, CELL_H = 26;
constexpr float RADIUS = 13.0f, CENTRE_X = 14.0f, CENTRE_Y = 13.0f;

// Brightness of the sphere at unit normal n, 0 (unlit) to 1 (highlight).
static float sphere_light(vec3 n)
{
    const vec3 light = normalize({-0.55f, -0.7f, 0.9f});
    const vec3 eye = {0.0f, 0.0f, 1.0f};
    const float diffuse = std::pow(std::fmax(0.0f, dot(n, light)), 1.3f);
    const float specular = std::pow(std::fmax(0.0f, dot(reflect(scale(light, -1.0f), n), eye)), 20.0f);
    // A little light from below-right keeps the dark side round.
    const float rim = 0.10f * std::fmax(0.0f, dot(n, normalize({0.6f, 0.8f, 0.2f})));
    return clampf(0.02f + 0.80f * diffuse + rim + 0.50f * specular, 0.0f, 1.0f);
}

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
            bool second = false;
            if (style.checkered) {
                // Tilted checks: 12 segments around, 6 bands from pole to pole.
                const float step = 3.14159265f / 6.0f;
                const vec3 t = {n.x * 0.94f - n.y * 0.34f, n.x * 0.34f + n.y * 0.94f, n.z};
                const float lon = std::atan2(t.x, t.z), lat = std::asin(clampf(t.y, -1.0f, 1.0f));
                const int u = int(std::floor(lon / step) + 12.0f), v = int(std::floor(lat / step) + 6.0f);
                second = ((u + v) & 1) != 0;
            }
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
