// The advertisement card's background: two chrome loudspeakers and a film
// reel under a spotlight, a dark bevelled panel for the three text lines,
// and a strip of film along the bottom.
#include <cmath>
#include <vector>

#include "art.h"

static constexpr int BACK = 64, BACK_N = 32;     // night blue to violet glow
static constexpr int PANEL = 96, PANEL_N = 16;   // the text panel: dark and calm
static constexpr int METAL = 112, METAL_N = 64;  // chrome baskets, reel, frame
static constexpr int CONE = 176, CONE_N = 32;    // paper cones, rubber surrounds
static constexpr int AMBER = 208, AMBER_N = 32;  // film stock
static constexpr int GLOW = 240, GLOW_N = 16;    // the spotlight

// The panel covers the text lines at y = 120, 140 and 160 with room around.
static constexpr int PANEL_X0 = 24, PANEL_Y0 = 110, PANEL_X1 = 296, PANEL_Y1 = 178;

static void set_palette(picture& pic)
{
    set_common_palette(pic);
    const rgb6 back[] = {{0, 0, 3}, {3, 2, 10}, {10, 4, 20}, {22, 8, 30}};
    set_ramp(pic, BACK, BACK + BACK_N - 1, back, 4);
    const rgb6 panel[] = {{0, 0, 1}, {2, 2, 7}, {5, 4, 11}};
    set_ramp(pic, PANEL, PANEL + PANEL_N - 1, panel, 3);
    const rgb6 metal[] = {{1, 1, 3}, {8, 9, 14}, {22, 24, 32}, {40, 42, 50}, {56, 58, 62}, {63, 63, 63}};
    set_ramp(pic, METAL, METAL + METAL_N - 1, metal, 6);
    const rgb6 cone[] = {{0, 0, 1}, {5, 5, 9}, {14, 14, 20}, {30, 30, 38}, {50, 50, 58}};
    set_ramp(pic, CONE, CONE + CONE_N - 1, cone, 5);
    const rgb6 amber[] = {{2, 1, 0}, {18, 8, 1}, {40, 20, 3}, {60, 40, 12}, {63, 60, 40}};
    set_ramp(pic, AMBER, AMBER + AMBER_N - 1, amber, 5);
    const rgb6 glow[] = {{22, 8, 30}, {38, 20, 44}, {56, 44, 60}};
    set_ramp(pic, GLOW, GLOW + GLOW_N - 1, glow, 3);
}

static const vec3 light = normalize({-0.5f, -0.6f, 0.62f});  // screen axes: x right, y down, z out

// Light on a surface of normal n, with a sharp highlight for polished parts.
static float lit(vec3 n, float ambient, float gloss)
{
    const float diffuse = std::fmax(0.0f, dot(n, light));
    const float rz = 2.0f * dot(n, light) * n.z - light.z;
    return ambient + (1.0f - ambient) * diffuse * 0.8f + gloss * std::pow(std::fmax(0.0f, rz), 24.0f);
}

struct paint {
    int first, count;
    float shade;
};

// One loudspeaker seen from the front, radius r: chrome basket with screws,
// rubber roll surround, ribbed cone, domed chrome dust cap.
static bool speaker(float dx, float dy, float r, paint& out)
{
    const float d = std::sqrt(dx * dx + dy * dy) / r;
    if (d >= 1.0f) return false;
    const float ux = d > 1e-4f ? dx / (d * r) : 0.0f, uy = d > 1e-4f ? dy / (d * r) : 0.0f;
    if (d < 0.22f) {
        const float h = d / 0.22f;
        const vec3 n = normalize({ux * h, uy * h, std::sqrt(std::fmax(0.05f, 1.0f - h * h))});
        out = {METAL, METAL_N, clampf(lit(n, 0.15f, 1.0f), 0.0f, 1.0f)};
    } else if (d < 0.70f) {
        // The cone dishes inward; faint ribs ring it.
        const vec3 n = normalize({-ux * 0.45f, -uy * 0.45f, 1.0f});
        const float ribs = 0.06f * std::sin(d * 90.0f);
        out = {CONE, CONE_N, clampf(lit(n, 0.2f, 0.15f) * 0.8f + ribs, 0.0f, 1.0f)};
    } else if (d < 0.82f) {
        const float phi = (d - 0.76f) / 0.06f * 1.4f;  // across the roll
        const vec3 n = normalize({ux * std::sin(phi), uy * std::sin(phi), std::cos(phi)});
        out = {CONE, CONE_N, clampf(lit(n, 0.06f, 0.3f) * 0.55f, 0.0f, 1.0f)};
    } else {
        // Flat chrome ring, bevelled at both edges, four screws at the diagonals.
        float shade = 0.55f + 0.35f * (-(ux * 0.6f + uy * 0.8f));
        if (d < 0.85f) shade = 0.2f;
        if (d > 0.96f) shade = (ux + uy) < 0.0f ? 0.9f : 0.25f;
        const float a = std::atan2(uy, ux) + 0.7854f;
        const float sa = std::remainder(a, 1.5708f) * d * r;
        const float sd = (d - 0.905f) * r;
        if (sa * sa + sd * sd < 4.0f) shade = (sa + sd) < 0.0f ? 0.95f : 0.3f;
        out = {METAL, METAL_N, clampf(shade, 0.0f, 1.0f)};
    }
    return true;
}

// A film reel: a brushed chrome flange with five windows, film wound on the hub.
static bool reel(float dx, float dy, float r, paint& out)
{
    const float d = std::sqrt(dx * dx + dy * dy) / r;
    if (d >= 1.0f) return false;
    const float a = std::atan2(dy, dx);
    if (d < 0.1f) {
        out = {METAL, METAL_N, std::fabs(dx) < 1.5f && std::fabs(dy) < 1.5f ? 0.05f : 0.8f - d * 3.0f};
        return true;
    }
    if (d < 0.16f) {
        out = {METAL, METAL_N, 0.3f};
        return true;
    }
    // Five round windows show the wound film and, beyond it, the wall.
    const float px = dx / r, py = dy / r;
    float bevel_side = 0.0f;
    for (int k = 0; k < 5; ++k) {
        const float ha = -1.5708f + float(k) * 1.2566f;
        const float hx = px - 0.56f * std::cos(ha), hy = py - 0.56f * std::sin(ha);
        const float hd = std::sqrt(hx * hx + hy * hy);
        if (hd < 0.24f) {
            if (d < 0.62f) {
                const float sheen = 0.5f + 0.35f * std::cos(2.0f * (a + 0.9f)) + 0.08f * std::sin(d * 160.0f);
                out = {AMBER, AMBER_N, clampf(sheen * (0.35f + 0.5f * (0.62f - d) / 0.46f), 0.0f, 1.0f)};
                return true;
            }
            return false;  // the wall shows through
        }
        if (hd < 0.28f) bevel_side = (hx * 0.6f + hy * 0.8f) / hd;  // the hole's rim, lit from above
    }
    // Anisotropic brushed highlight: bright where the grooves face the light.
    float shade = 0.45f + 0.3f * std::cos(2.0f * (a - 0.7f)) + 0.04f * std::sin(d * 120.0f);
    if (bevel_side != 0.0f) shade = 0.5f + 0.4f * bevel_side;
    if (d > 0.95f) shade = a < 0.0f ? 0.9f : 0.25f;
    out = {METAL, METAL_N, clampf(shade, 0.0f, 1.0f)};
    return true;
}

void paint_velmarik_23(picture& pic)
{
    set_palette(pic);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const float fx = float(x), fy = float(y);
            // Back wall: a spotlight falling from above centre, soft rays in it.
            const float sx = (fx - 160.0f) / 150.0f, sy = (fy + 20.0f) / 140.0f;
            const float spot = std::exp(-(sx * sx * 2.2f + sy * sy * 0.9f));
            const float ray = 0.5f + 0.5f * std::sin(std::atan2(fx - 160.0f, fy + 40.0f) * 22.0f);
            const float wall = 0.06f + 1.2f * spot * (0.85f + 0.15f * ray);
            paint p{BACK, BACK_N, wall};
            if (wall > 1.0f) p = {GLOW, GLOW_N, (wall - 1.0f) * 3.0f};
            // Shadows of the three round pieces, cast down and to the right.
            for (const vec3 c : {vec3{62.0f, 60.0f, 48.0f}, vec3{258.0f, 60.0f, 48.0f}, vec3{160.0f, 56.0f, 44.0f}}) {
                const float ex = fx - c.x - 5.0f, ey = fy - c.y - 6.0f;
                if (ex * ex + ey * ey < c.z * c.z && p.first == BACK) p.shade *= 0.45f;
            }
            paint part;
            if (speaker(fx - 62.0f, fy - 60.0f, 48.0f, part) || speaker(fx - 258.0f, fy - 60.0f, 48.0f, part) ||
                reel(fx - 160.0f, fy - 56.0f, 44.0f, part))
                p = part;
            pic.pixels[y * 320 + x] = dither_ramp(p.shade, x, y, p.first, p.count);
        }
    // The text panel, sunk into a chrome frame.
    for (int y = PANEL_Y0; y < PANEL_Y1; ++y)
        for (int x = PANEL_X0; x < PANEL_X1; ++x) {
            const float t = float(y - PANEL_Y0) / float(PANEL_Y1 - PANEL_Y0);
            const float shade = 0.7f - 0.5f * t + 0.1f * fbm2(float(x) * 0.03f, float(y) * 0.05f, 3, 0.5f, 2301u);
            put_pixel(pic, x, y, dither_ramp(shade, x, y, PANEL, PANEL_N));
        }
    for (int i = 1; i <= 3; ++i) {
        const float top = 0.2f + 0.1f * float(i), bottom = 0.95f - 0.1f * float(i);
        for (int x = PANEL_X0 - i; x < PANEL_X1 + i; ++x) {
            put_pixel(pic, x, PANEL_Y0 - i, dither_ramp(top, x, PANEL_Y0 - i, METAL, METAL_N));
            put_pixel(pic, x, PANEL_Y1 - 1 + i, dither_ramp(bottom, x, PANEL_Y1 - 1 + i, METAL, METAL_N));
        }
        for (int y = PANEL_Y0 - i; y < PANEL_Y1 + i; ++y) {
            put_pixel(pic, PANEL_X0 - i, y, dither_ramp(top + 0.05f, PANEL_X0 - i, y, METAL, METAL_N));
            put_pixel(pic, PANEL_X1 - 1 + i, y, dither_ramp(bottom - 0.05f, PANEL_X1 - 1 + i, y, METAL, METAL_N));
        }
    }
    // A strip of film along the bottom: amber stock, sprocket holes, frames.
    for (int y = 184; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const int hx = x % 10, fy = y - 184;
            const bool hole = (fy >= 1 && fy <= 3) || (fy >= 12 && fy <= 14);
            float shade = 0.4f + 0.25f * std::sin(float(x) * 0.02f + 1.0f) - 0.04f * float(std::abs(fy - 8));
            if (hole && hx >= 3 && hx <= 7) {
                put_pixel(pic, x, y, dither_ramp(0.05f, x, y, BACK, BACK_N));
                continue;
            }
            if (fy >= 5 && fy <= 10 && x % 32 < 2) shade *= 0.4f;  // frame lines
            put_pixel(pic, x, y, dither_ramp(clampf(shade, 0.0f, 1.0f), x, y, AMBER, AMBER_N));
        }
}
