// The space trip's picture: a brushed-steel console around the star window,
// the name plate on top, the scroller's recessed slot below. Its palette also
// carries the stars' colours and the Z tunnel's depth shading.
#include <cmath>
#include <vector>

#include "art_logo.h"

// Palette: the art keeps clear of the tunnel and star entries.
static constexpr int STEEL = 64, STEEL_N = 64;     // dark gunmetal to white
static constexpr int CHROME = 128, CHROME_N = 32;  // name-plate letters
static constexpr int PLATE = 160, PLATE_N = 16;    // recessed plates and grilles
static constexpr int RED = 176, RED_N = 16;        // lamps and meter tops
static constexpr int GREEN = 192, GREEN_N = 16;    // meter segments
static constexpr int AMBER = 208, AMBER_N = 15;    // meter segments
static constexpr int NEON = 252, NEON_N = 4;       // the tube lining the window
static constexpr int TUNNEL_NEAR = 223, TUNNEL_FAR = 251;
static constexpr int FLASH = 224;
static constexpr int SLOT_X = 112, SLOT_Y = 175, SLOT_W = 104, SLOT_H = 10;

static void set_palette(picture& pic)
{
    set_common_palette(pic);
    const rgb6 steel[] = {{1, 1, 3}, {8, 9, 13}, {20, 22, 27}, {34, 36, 42}, {48, 50, 55}, {63, 63, 63}};
    set_ramp(pic, STEEL, STEEL + STEEL_N - 1, steel, 6);
    set_chrome_ramp(pic, CHROME, CHROME_N, {8, 14, 34}, {62, 63, 63}, {16, 9, 4}, {58, 46, 30});
    const rgb6 plate[] = {{0, 0, 1}, {6, 7, 10}, {14, 16, 20}};
    set_ramp(pic, PLATE, PLATE + PLATE_N - 1, plate, 3);
    const rgb6 red[] = {{8, 0, 0}, {40, 4, 2}, {63, 30, 20}, {63, 60, 56}};
    set_ramp(pic, RED, RED + RED_N - 1, red, 4);
    const rgb6 green[] = {{0, 6, 1}, {6, 36, 8}, {30, 63, 30}, {58, 63, 56}};
    set_ramp(pic, GREEN, GREEN + GREEN_N - 1, green, 4);
    const rgb6 amber[] = {{8, 4, 0}, {44, 28, 2}, {63, 52, 16}, {63, 63, 50}};
    set_ramp(pic, AMBER, AMBER + AMBER_N - 1, amber, 4);
    // Tunnel depth shading, nearest and brightest first; entries 230..244 are
    // also the stars, from bluish white through blue to violet.
    const rgb6 tunnel[] = {{63, 63, 63}, {50, 56, 63}, {34, 44, 63}, {22, 28, 60},
                           {26, 16, 52}, {18, 8, 36},  {10, 3, 20}};
    set_ramp(pic, TUNNEL_NEAR, TUNNEL_FAR, tunnel, 7);
    set_entry(pic, FLASH, {60, 62, 63});
    const rgb6 neon[] = {{4, 10, 16}, {12, 30, 40}, {30, 56, 63}, {56, 63, 63}};
    set_ramp(pic, NEON, NEON + NEON_N - 1, neon, 4);
}

// Brushed steel with a cylinder-like vertical shading between rows y0 and y1.
static float steel_shade(int x, int y, int y0, int y1)
{
    const float t = (float(y) - float(y0)) / float(y1 - y0);
    const float curve = 0.36f + 0.30f * std::sin(t * 3.14159f * 0.9f + 0.25f);
    const float brush = 0.05f * fbm2(float(x) * 0.015f, float(y) * 0.9f, 3, 0.5f, 2001u);
    return curve + brush;
}

static void fill_steel(picture& pic, int y0, int y1)
{
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < 320; ++x)
            put_pixel(pic, x, y, dither_ramp(steel_shade(x, y, y0, y1), x, y, STEEL, STEEL_N));
}

// A bevelled frame `b` pixels wide around x0..x1-1, y0..y1-1: raised frames
// catch the light on their top and left sides, sunk ones on the bottom and right.
static void bevel(picture& pic, int x0, int y0, int x1, int y1, int b, bool raised)
{
    for (int i = 1; i <= b; ++i) {
        const float f = float(i) / float(b);
        const float lit = raised ? 0.92f - 0.25f * f : 0.16f + 0.12f * f;
        const float dark = raised ? 0.10f + 0.10f * f : 0.88f - 0.2f * f;
        for (int x = x0 - i; x < x1 + i; ++x) {
            put_pixel(pic, x, y0 - i, dither_ramp(lit, x, y0 - i, STEEL, STEEL_N));
            put_pixel(pic, x, y1 - 1 + i, dither_ramp(dark, x, y1 - 1 + i, STEEL, STEEL_N));
        }
        for (int y = y0 - i + 1; y < y1 + i - 1; ++y) {
            put_pixel(pic, x0 - i, y, dither_ramp(lit * 0.9f, x0 - i, y, STEEL, STEEL_N));
            put_pixel(pic, x1 - 1 + i, y, dither_ramp(dark * 1.1f, x1 - 1 + i, y, STEEL, STEEL_N));
        }
    }
}

// A recessed dark plate, lighter toward its top.
static void plate(picture& pic, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float t = 1.0f - (float(y) - float(y0)) / float(y1 - y0);
            put_pixel(pic, x, y, dither_ramp(0.25f + 0.6f * t * t, x, y, PLATE, PLATE_N));
        }
    bevel(pic, x0, y0, x1, y1, 2, false);
}

// A domed screw head with a slot.
static void screw(picture& pic, int cx, int cy)
{
    for (int y = -3; y <= 3; ++y)
        for (int x = -3; x <= 3; ++x) {
            const float r2 = float(x * x + y * y);
            if (r2 > 11.0f) continue;
            const float nz = std::sqrt(std::fmax(0.0f, 1.0f - r2 / 12.0f));
            float s = 0.2f + 0.5f * (-0.5f * float(x) - 0.6f * float(y)) / 3.5f * 0.6f + 0.45f * nz;
            if (x == y || x == y + 1) s = 0.08f;  // the slot
            put_pixel(pic, cx + x, cy + y, dither_ramp(s, cx + x, cy + y, STEEL, STEEL_N));
        }
}

// A glowing round lamp with a halo on the steel around it.
static void lamp(picture& pic, int cx, int cy, int first, int count)
{
    for (int y = -4; y <= 4; ++y)
        for (int x = -4; x <= 4; ++x) {
            const float r = std::sqrt(float(x * x + y * y));
            if (r > 3.6f) continue;
            const float hot = 1.0f - r / 3.6f;
            const float specular = (x == -1 && y == -1) ? 0.35f : 0.0f;
            put_pixel(pic, cx + x, cy + y, dither_ramp(0.25f + 0.6f * hot + specular, cx + x, cy + y, first, count));
        }
    bevel(pic, cx - 3, cy - 3, cx + 4, cy + 4, 1, false);
}

// Horizontal vent slots.
static void grille(picture& pic, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; y += 3) {
        for (int x = x0; x < x1; ++x) {
            put_pixel(pic, x, y, dither_ramp(0.1f, x, y, PLATE, PLATE_N));
            put_pixel(pic, x, y + 1, dither_ramp(0.75f, x, y + 1, STEEL, STEEL_N));
        }
    }
}

// A bar of level-meter segments, `lit` of `n` glowing.
static void meter(picture& pic, int x0, int y0, int n, int lit)
{
    for (int i = 0; i < n; ++i) {
        const int x = x0 + i * 5;
        const int first = i >= n - 2 ? RED : (i >= n - 5 ? AMBER : GREEN);
        const int count = first == AMBER ? AMBER_N : GREEN_N;
        for (int y = 0; y < 4; ++y)
            for (int dx = 0; dx < 4; ++dx) {
                const float s = i < lit ? 0.55f + 0.3f * float(3 - y) / 3.0f : 0.12f;
                put_pixel(pic, x + dx, y0 + y, dither_ramp(s, x + dx, y0 + y, first, count));
            }
    }
    bevel(pic, x0, y0, x0 + n * 5 - 1, y0 + 4, 1, false);
}

void paint_velmarik_20(picture& pic)
{
    set_palette(pic);
    // The star band and everything else start black.
    for (uint8_t& p : pic.pixels) p = 0;

    // Top console: steel, a chamfered lip over the star window.
    fill_steel(pic, 0, 40);
    for (int x = 0; x < 320; ++x) {
        put_pixel(pic, x, 35, dither_ramp(0.95f, x, 35, STEEL, STEEL_N));
        put_pixel(pic, x, 36, dither_ramp(0.62f, x, 36, STEEL, STEEL_N));
        put_pixel(pic, x, 37, dither_ramp(0.34f, x, 37, STEEL, STEEL_N));
        put_pixel(pic, x, 38, NEON + 1);
        put_pixel(pic, x, 39, NEON + 2);
    }
    plate(pic, 96, 6, 224, 31);
    std::vector<logo_pixel> layer(64000, logo_pixel{logo_none, 0.0f});
    const logo_style name{18.0f, 0.18f, 0.03f, 1.2f, 0.5f, 2.0f, 2.0f};
    logo_render("VELMARIK", 160, 27, name, layer.data());
    for (int i = 0; i < 64000; ++i)
        if (layer[i].part == logo_shadow && pic.pixels[i] >= PLATE && pic.pixels[i] < PLATE + PLATE_N)
            pic.pixels[i] = uint8_t(PLATE + (pic.pixels[i] - PLATE) * (1.0f - 0.8f * layer[i].shade));
    logo_paint(pic, layer.data(), CHROME, CHROME_N, STEEL, STEEL_N, PLATE);
    paint_glint(pic, 110, 10, 3, STEEL, STEEL_N);
    grille(pic, 24, 10, 78, 28);
    grille(pic, 242, 10, 296, 28);
    bevel(pic, 24, 10, 78, 28, 1, false);
    bevel(pic, 242, 10, 296, 28, 1, false);
    lamp(pic, 86, 19, RED, RED_N);
    lamp(pic, 234, 19, GREEN, GREEN_N);
    screw(pic, 8, 8);
    screw(pic, 311, 8);
    screw(pic, 8, 28);
    screw(pic, 311, 28);

    // Bottom console, its lip facing up into the window.
    fill_steel(pic, 160, 200);
    for (int x = 0; x < 320; ++x) {
        put_pixel(pic, x, 160, NEON + 2);
        put_pixel(pic, x, 161, NEON + 1);
        put_pixel(pic, x, 162, dither_ramp(0.78f, x, 162, STEEL, STEEL_N));
        put_pixel(pic, x, 163, dither_ramp(0.95f, x, 163, STEEL, STEEL_N));
        put_pixel(pic, x, 164, dither_ramp(0.6f, x, 164, STEEL, STEEL_N));
    }
    // The scroller's slot: a black recess in a raised trim.
    plate(pic, SLOT_X - 6, SLOT_Y - 5, SLOT_X + SLOT_W + 6, SLOT_Y + SLOT_H + 5);
    bevel(pic, SLOT_X - 6, SLOT_Y - 5, SLOT_X + SLOT_W + 6, SLOT_Y + SLOT_H + 5, 2, true);
    fill_rect(pic, SLOT_X, SLOT_Y, SLOT_X + SLOT_W, SLOT_Y + SLOT_H, 0);
    bevel(pic, SLOT_X, SLOT_Y, SLOT_X + SLOT_W, SLOT_Y + SLOT_H, 2, false);
    meter(pic, 17, 172, 14, 10);
    meter(pic, 17, 180, 14, 7);
    meter(pic, 233, 172, 14, 12);
    meter(pic, 233, 180, 14, 8);
    lamp(pic, 92, 180, AMBER, AMBER_N);
    lamp(pic, 227, 180, AMBER, AMBER_N);
    grille(pic, 17, 189, 87, 196);
    grille(pic, 233, 189, 303, 196);
    bevel(pic, 17, 189, 87, 196, 1, false);
    bevel(pic, 233, 189, 303, 196, 1, false);
    screw(pic, 8, 172);
    screw(pic, 311, 172);
    screw(pic, 8, 192);
    screw(pic, 311, 192);
}
