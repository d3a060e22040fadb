// The picture before the ball parts: a banded, ringed giant and its moon
// over a star field with a violet nebula. Its palette is also the balls'.
#include <cmath>
#include <vector>

#include "art.h"

static constexpr int NEBULA = 64, NEBULA_N = 48;  // black space to glowing gas
static constexpr int STAR = 112, STAR_N = 16;
static constexpr int BAND_A = 128, BAND_A_N = 32;  // cream belts
static constexpr int BAND_B = 160, BAND_B_N = 24;  // rust belts
static constexpr int RING = 184, RING_N = 32;
static constexpr int MOON = 216, MOON_N = 24;
static constexpr int HAZE = 240, HAZE_N = 16;  // the giant's lit rim

static constexpr float CX = 196.0f, CY = 112.0f, R = 56.0f;
static constexpr float MOON_X = 58.0f, MOON_Y = 46.0f, MOON_R = 17.0f;

static void set_palette(picture& pic)
{
    set_common_palette(pic);
    const rgb6 neb[] = {{0, 0, 0}, {2, 1, 8}, {8, 3, 18}, {20, 6, 28}, {36, 12, 36}, {54, 30, 48}};
    set_ramp(pic, NEBULA, NEBULA + NEBULA_N - 1, neb, 6);
    const rgb6 star[] = {{12, 12, 18}, {40, 42, 52}, {63, 63, 63}};
    set_ramp(pic, STAR, STAR + STAR_N - 1, star, 3);
    const rgb6 a[] = {{2, 1, 1}, {20, 12, 6}, {46, 36, 22}, {60, 56, 44}, {63, 63, 58}};
    set_ramp(pic, BAND_A, BAND_A + BAND_A_N - 1, a, 5);
    const rgb6 b[] = {{2, 0, 0}, {18, 6, 2}, {42, 18, 6}, {58, 36, 16}, {63, 54, 36}};
    set_ramp(pic, BAND_B, BAND_B + BAND_B_N - 1, b, 5);
    const rgb6 ring[] = {{2, 2, 3}, {16, 14, 14}, {38, 34, 30}, {56, 52, 46}, {63, 62, 58}};
    set_ramp(pic, RING, RING + RING_N - 1, ring, 5);
    const rgb6 moon[] = {{1, 1, 2}, {14, 14, 18}, {36, 36, 40}, {60, 60, 62}};
    set_ramp(pic, MOON, MOON + MOON_N - 1, moon, 4);
    const rgb6 haze[] = {{4, 6, 16}, {20, 30, 52}, {44, 54, 63}};
    set_ramp(pic, HAZE, HAZE + HAZE_N - 1, haze, 3);
}

static const vec3 sun = normalize({-0.86f, 0.32f, 0.36f});
// The ring plane's normal, which is also the giant's axis.
static const vec3 axis = normalize({0.26f, 0.95f, 0.30f});

// Density of the ring system at distance r from the giant's centre (0 = gap).
static float ring_density(float r)
{
    const float t = (r - 1.28f * R) / (1.02f * R);
    if (t < 0.0f || t > 1.0f) return 0.0f;
    float d = 0.55f + 0.35f * noise2(t * 14.0f, 0.5f, 1401u) + 0.2f * noise2(t * 48.0f, 0.5f, 1402u);
    if (t > 0.56f && t < 0.62f) d *= 0.1f;  // the great division
    d *= smoothstep(0.0f, 0.05f, t) * (1.0f - smoothstep(0.92f, 1.0f, t));
    return clampf(d, 0.0f, 1.0f);
}

// Where the ray through screen point (x, y) meets the ring plane.
static vec3 ring_point(float x, float y)
{
    const float X = x - CX, Y = CY - y;
    return {X, Y, -(axis.x * X + axis.y * Y) / axis.z};
}

static bool in_planet_shadow(vec3 p)
{
    const float along = dot(p, sun);
    if (along > 0.0f) return false;
    return dot(p, p) - along * along < R * R;
}

void paint_velmarik_14(picture& pic)
{
    set_palette(pic);
    rng r = make_rng(1414u);
    std::vector<float> stars(64000, 0.0f);
    for (int i = 0; i < 420; ++i) {
        const int p = next_int(r, 0, 63999);
        const float b = next_float(r);
        stars[p] = 0.2f + 0.8f * b * b;
    }
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const float fx = float(x), fy = float(y);
            uint8_t& out = pic.pixels[y * 320 + x];
            // Space: a nebula drifting across from the lower left.
            const float lane = std::exp(-std::pow((fy - 150.0f + fx * 0.45f) / 70.0f, 2.0f));
            const float gas = fbm2(fx * 0.012f, fy * 0.014f, 6, 0.55f, 1403u);
            const float wisps = 1.0f - std::fabs(fbm2(fx * 0.02f + 9.0f, fy * 0.02f, 5, 0.5f, 1404u));
            float space = clampf(lane * (0.35f + 0.5f * gas) * (0.45f + 0.55f * wisps * wisps), 0.0f, 1.0f);
            uint8_t bg = dither_ramp(space * 0.95f, x, y, NEBULA, NEBULA_N);
            if (stars[y * 320 + x] > 0.0f) bg = dither_ramp(stars[y * 320 + x], x, y, STAR, STAR_N);
            out = bg;

            // The moon.
            const float mx = (fx - MOON_X) / MOON_R, my = (MOON_Y - fy) / MOON_R;
            if (mx * mx + my * my < 1.0f) {
                const vec3 n{mx, my, std::sqrt(1.0f - mx * mx - my * my)};
                const float crater = fbm3(n.x * 3.0f, n.y * 3.0f, n.z * 3.0f, 5, 0.6f, 1405u);
                const float light = std::fmax(0.0f, dot(n, sun));
                out = dither_ramp(clampf((0.04f + 0.9f * light) * (0.8f + 0.35f * crater), 0.0f, 1.0f), x, y, MOON,
                                  MOON_N);
            }

            const float X = fx - CX, Y = CY - fy;
            const float d2 = X * X + Y * Y;
            const vec3 rp = ring_point(fx, fy);
            const float density = ring_density(length(rp));
            const bool on_planet = d2 < R * R;
            const float zs = on_planet ? std::sqrt(R * R - d2) : 0.0f;
            if (on_planet && !(density > 0.0f && rp.z > zs)) {
                const vec3 s{X, Y, zs};
                const vec3 n = scale(s, 1.0f / R);
                // Belts follow latitude about the axis, stirred by turbulence.
                const float lat = dot(n, axis);
                const float swirl = fbm3(n.x * 2.5f, n.y * 2.5f, n.z * 2.5f, 5, 0.55f, 1406u);
                const float belt = std::sin(lat * 17.0f + swirl * 1.6f) + 0.4f * std::sin(lat * 41.0f + swirl * 2.0f);
                float light = std::fmax(0.0f, dot(n, sun));
                // The rings throw their shadow on the cloud tops.
                const float t = -dot(s, axis) / dot(sun, axis);
                if (t > 0.0f) light *= 1.0f - 0.75f * ring_density(length(add(s, scale(sun, t))));
                const float limb = 0.55f + 0.45f * n.z;
                const float shade = clampf((0.03f + 0.97f * light) * limb * (0.86f + 0.14f * belt), 0.0f, 1.0f);
                const bool rust = belt * 0.5f + 0.5f > 0.55f + 0.12f * bayer8(x + 2, y + 1);
                out = rust ? dither_ramp(shade, x, y, BAND_B, BAND_B_N) : dither_ramp(shade, x, y, BAND_A, BAND_A_N);
            } else if (!on_planet && d2 < (R + 3.0f) * (R + 3.0f)) {
                // A thin lit atmosphere around the day side.
                const vec3 n = normalize({X, Y, 0.0f});
                const float glow = std::fmax(0.0f, dot(n, sun) - 0.3f) * (1.0f - (std::sqrt(d2) - R) / 3.0f);
                if (glow > 0.08f) out = dither_ramp(glow * 1.4f, x, y, HAZE, HAZE_N);
            }
            if (density > 0.0f && (!on_planet || rp.z > zs)) {
                // Ice lit from the side; dark where the giant shadows it.
                const float lit = in_planet_shadow(rp) ? 0.12f : 0.85f;
                const float shade = clampf(density * lit + 0.05f, 0.0f, 1.0f);
                // Thin parts of the ring let the space behind show through.
                if (density > 0.25f || bayer8(x, y) < density * 4.0f) out = dither_ramp(shade, x, y, RING, RING_N);
            }
        }
}
