// The second opening picture: the product's name in big chrome letters over
// a voxel landscape at sunset, mountains mirrored in a still lake.
#include <algorithm>
#include <cmath>
#include <vector>

#include "art_logo.h"

static constexpr int SKY = 64, SKY_N = 48;                             // indigo zenith to the pale sun
static constexpr int CLOUD = 112, CLOUD_N = 16;                        // dark undersides to lit rims
static constexpr int MOUNT = 128, MOUNT_SHADES = 12, MOUNT_BANDS = 4;  // near to hazy far
static constexpr int CHROME = 176, CHROME_N = 48;
static constexpr int BEVEL = 224, BEVEL_N = 24;

static constexpr float HORIZON = 118.0f;  // screen row of the horizon
static constexpr float FOCAL = 160.0f;
static constexpr float EYE = 5.0f;  // camera height over the water
static constexpr float SUN_X = 236.0f, SUN_Y = 88.0f;

enum material : uint8_t { sky, cloud, mountain };

struct sample {
    material m;
    float shade;  // 0..1 along the material's ramp
    float band;   // mountains: 0 near .. 1 far
};

static void set_palette(picture& pic)
{
    set_common_palette(pic);
    const rgb6 sky_stops[] = {{1, 1, 9},    {6, 3, 20},   {20, 5, 30},  {40, 10, 28},
                              {56, 22, 18}, {63, 38, 10}, {63, 52, 22}, {63, 62, 46}};
    set_ramp(pic, SKY, SKY + SKY_N - 1, sky_stops, 8);
    const rgb6 cloud_stops[] = {{8, 3, 14}, {22, 6, 22}, {48, 18, 20}, {63, 44, 26}};
    set_ramp(pic, CLOUD, CLOUD + CLOUD_N - 1, cloud_stops, 4);
    // Each band runs from shadow to sunlit rock; farther bands sink into the haze.
    const rgb6 bands[MOUNT_BANDS][3] = {
        {{1, 1, 4}, {12, 6, 12}, {44, 22, 12}},
        {{4, 2, 10}, {16, 8, 20}, {44, 24, 22}},
        {{10, 4, 18}, {22, 10, 26}, {46, 26, 30}},
        {{18, 7, 26}, {30, 12, 30}, {50, 28, 30}},
    };
    for (int b = 0; b < MOUNT_BANDS; ++b)
        set_ramp(pic, MOUNT + b * MOUNT_SHADES, MOUNT + (b + 1) * MOUNT_SHADES - 1, bands[b], 3);
    set_chrome_ramp(pic, CHROME, CHROME_N, {6, 4, 26}, {63, 63, 63}, {18, 6, 6}, {63, 46, 26});
    const rgb6 bevel[] = {{3, 1, 6}, {22, 16, 30}, {50, 44, 52}, {63, 63, 63}};
    set_ramp(pic, BEVEL, BEVEL + BEVEL_N - 1, bevel, 4);
}

// Ridged fractal terrain: sharp crests, rising out of the lake with distance.
static float terrain(float u, float v)
{
    float sum = 0.0f, amp = 1.0f, f = 0.009f;
    for (int i = 0; i < 4; ++i) {
        float n = 1.0f - std::fabs(noise2(u * f, v * f, 1100u + uint32_t(i)));
        sum += n * n * amp;
        amp *= 0.45f;
        f *= 2.1f;
    }
    const float rise = smoothstep(120.0f, 230.0f, v);
    return sum * 28.0f * rise - 14.0f + 8.0f * rise;
}

static float sun_glow(float x, float y)
{
    const float dx = (x - SUN_X) / 120.0f, dy = (y - SUN_Y) / 50.0f;
    return std::exp(-(dx * dx + dy * dy));
}

// Sky at screen (x, y): a dusk gradient, the sun, streaks of cloud.
static sample sky_at(float x, float y)
{
    const float t = clampf(y / HORIZON, 0.0f, 1.0f);
    float s = 0.08f + 0.62f * t * t + 0.3f * sun_glow(x, y);
    const float dx = x - SUN_X, dy = y - SUN_Y;
    if (dx * dx + dy * dy < 9.0f * 9.0f) s = 1.0f;
    if (y > 30.0f && y < 118.0f) {
        const float streak = fbm2(x * 0.008f, y * 0.09f, 5, 0.55f, 1200u);
        const float fade = smoothstep(30.0f, 60.0f, y) * (1.0f - smoothstep(100.0f, 118.0f, y));
        const float density = (streak - 0.05f) * fade;
        if (density > 0.04f) {
            // Thick cloud catches more of the sun on its underside.
            const float lit = 0.25f + 0.5f * sun_glow(x, y) + 0.25f * smoothstep(0.0f, 0.25f, density);
            return {cloud, clampf(lit, 0.0f, 1.0f), 0.0f};
        }
    }
    return {sky, clampf(s, 0.0f, 1.0f), 0.0f};
}

static sample rock_at(float u, float v, float z)
{
    const float e = 0.6f;
    const float h = terrain(u, v);
    const float gu = (terrain(u + e, v) - h) / e, gv = (terrain(u, v + e) - h) / e;
    // Normal (-gu, 1, -gv); the sun stands low on the right, far away.
    const float nl = std::sqrt(gu * gu + 1.0f + gv * gv);
    const float lit = (-gu * 0.72f + 0.45f - gv * 0.52f) / nl;
    const float snowline = smoothstep(22.0f, 30.0f, h);
    const float shade = clampf(0.12f + 0.8f * std::fmax(0.0f, lit) + 0.15f * snowline, 0.0f, 1.0f);
    return {mountain, shade, clampf((z - 130.0f) / 180.0f, 0.0f, 1.0f)};
}

void paint_velmarik_11(picture& pic)
{
    set_palette(pic);
    std::vector<sample> scene(64000), mirror(64000);
    std::vector<uint8_t> water(64000, 0);
    for (int x = 0; x < 320; ++x) {
        const float dir = (float(x) + 0.5f - 160.0f) / FOCAL;
        // Front to back: each step of the march paints the rows it rises above.
        int top = 200, low = 0;
        for (float z = 2.0f; z < 400.0f; z += 0.25f + z * 0.012f) {
            const float u = dir * z, v = z;
            const float h = terrain(u, v);
            const float shown = std::fmax(h, 0.0f);
            const float ys = HORIZON - (shown - EYE) * FOCAL / z;
            if (ys < float(top)) {
                const int y0 = std::max(0, int(std::ceil(ys)));
                const sample s = h > 0.0f ? rock_at(u, v, z) : sample{sky, 0.0f, 0.0f};
                for (int y = y0; y < top; ++y) {
                    scene[y * 320 + x] = s;
                    water[y * 320 + x] = h <= 0.0f;
                }
                top = y0;
            }
            // The lake mirrors what stands above it, seen from under the surface.
            if (h > 0.0f) {
                const float yr = HORIZON + (h + EYE) * FOCAL / z;
                if (yr > float(low)) {
                    const int y1 = std::min(200, int(std::ceil(yr)));
                    const sample s = rock_at(u, v, z);
                    for (int y = std::max(low, int(HORIZON)); y < y1; ++y) mirror[y * 320 + x] = s;
                    low = std::max(low, y1);
                }
            }
        }
        for (int y = 0; y < top; ++y) scene[y * 320 + x] = sky_at(float(x), float(y));
        for (int y = std::max(low, int(HORIZON)); y < 200; ++y)
            mirror[y * 320 + x] = sky_at(float(x), 2.0f * HORIZON - float(y));
    }
    // Water: the mirror image, broken by ripples that grow toward the viewer.
    for (int y = int(HORIZON); y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            if (!water[y * 320 + x]) continue;
            const float near = (float(y) - HORIZON) / (200.0f - HORIZON);
            const float wob = (0.6f + 5.0f * near) * noise2(float(x) * 0.02f, float(y) * (0.7f - 0.4f * near), 1300u);
            const int sx = std::clamp(int(float(x) + wob), 0, 319);
            const int sy = std::clamp(int(float(y) + wob * 0.3f), int(HORIZON), 199);
            sample s = mirror[sy * 320 + sx];
            const float dark = 0.82f - 0.3f * near;
            s.shade *= dark;
            s.shade += 0.05f * noise2(float(x) * 0.01f, float(y) * 1.3f, 1400u);
            scene[y * 320 + x] = s;
        }

    std::vector<logo_pixel> layer(64000, logo_pixel{logo_none, 0.0f});
    const logo_style name{52.0f, 0.14f, 0.02f, 3.2f, 0.42f, 5.0f, 4.0f};
    logo_render("Velmarik", 158, 66, name, layer.data());
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            sample s = scene[y * 320 + x];
            const logo_pixel& l = layer[y * 320 + x];
            if (l.part == logo_shadow) s.shade *= 1.0f - 0.6f * l.shade;
            uint8_t idx = 0;
            switch (s.m) {
            case sky:
                idx = dither_ramp(s.shade, x, y, SKY, SKY_N);
                break;
            case cloud:
                idx = dither_ramp(s.shade, x, y, CLOUD, CLOUD_N);
                break;
            case mountain: {
                int band = int(s.band * float(MOUNT_BANDS - 1) + bayer8(x + 3, y + 5));
                band = std::min(band, MOUNT_BANDS - 1);
                idx = dither_ramp(s.shade, x, y, MOUNT + band * MOUNT_SHADES, MOUNT_SHADES);
                break;
            }
            }
            pic.pixels[y * 320 + x] = idx;
        }
    logo_paint(pic, layer.data(), CHROME, CHROME_N, BEVEL, BEVEL_N, SKY);
    paint_glint(pic, 38, 22, 7, BEVEL, BEVEL_N);
    paint_glint(pic, 184, 36, 5, BEVEL, BEVEL_N);
    paint_glint(pic, 283, 26, 4, BEVEL, BEVEL_N);
}
