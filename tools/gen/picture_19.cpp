// Slide: the copper-bar abstract. Polished bars of copper, jade and rose
// weave through a flowing plasma of ocean blues and violets in a sine
// chain, and a rippled mirror floor below doubles the whole show.
#include <cmath>
#include <memory>
#include <utility>

#include "art_scene.h"

static constexpr ramp PLASMA = {64, 96};   // one loop: navy, blue, teal, aqua, violet, plum
static constexpr ramp COPPER = {160, 32};  // black through copper to peach white
static constexpr ramp JADE = {192, 32};    // black through jade to mint white
static constexpr ramp ROSE = {224, 32};    // black through crimson to pink white
static constexpr ramp RAMPS[] = {PLASMA, COPPER, JADE, ROSE};
constexpr int HORIZON = 138;  // the mirror floor starts here
constexpr int BARS = 7;
constexpr float BAR_HALF = 6.5f;  // half height of a bar in pixels

static const vec3 PLASMA_STOPS[] = {{0.02f, 0.03f, 0.16f}, {0.05f, 0.16f, 0.44f}, {0.06f, 0.40f, 0.58f},
                                    {0.36f, 0.74f, 0.80f}, {0.30f, 0.30f, 0.70f}, {0.40f, 0.12f, 0.52f},
                                    {0.16f, 0.04f, 0.30f}, {0.02f, 0.03f, 0.16f}};
constexpr int PLASMA_STOP_COUNT = int(sizeof PLASMA_STOPS / sizeof PLASMA_STOPS[0]);

static vec3 plasma_colour(float u) { return cyclic_colour(PLASMA_STOPS, PLASMA_STOP_COUNT, u); }

// The classic sum of sines, on a loop of the palette.
static float plasma(float x, float y)
{
    const float a = std::sin(x * 0.031f + std::sin(y * 0.023f) * 1.6f);
    const float b = std::sin(y * 0.042f + std::sin(x * 0.017f + 1.3f) * 2.0f);
    const float cx = x - 210.0f, cy = y - 60.0f;
    const float c = std::sin(std::sqrt(cx * cx + cy * cy) * 0.045f);
    return (a + b + c) * 0.16f + 0.5f;
}

struct bar {
    float centre, depth;
    int kind;  // 0 copper, 1 jade, 2 rose
};

// The bars' body colour at shade s (0 dark edge .. 1 highlight).
static vec3 bar_colour(int kind, float s)
{
    static const vec3 body[3] = {{0.80f, 0.38f, 0.14f}, {0.12f, 0.62f, 0.36f}, {0.78f, 0.16f, 0.30f}};
    const vec3 dark = scale(body[kind], 0.08f);
    if (s < 0.75f) return mix3(dark, body[kind], s / 0.75f);
    return mix3(body[kind], rgb(1.0f, 0.96f, 0.90f), (s - 0.75f) / 0.25f);
}

// The upper picture at (x, y): plasma, bars drawn back to front. `kind`
// tells which ramp the pixel belongs to (0 plasma, 1..3 the bars).
static vec3 upper(float x, float y, const bar* bars, int& kind)
{
    vec3 c = plasma_colour(plasma(x, y));
    kind = 0;
    for (int i = 0; i < BARS; ++i) {
        const bar& b = bars[i];
        // Each bar's row sways gently along its length, like a raster bar
        // bent by a sine table.
        const float centre = b.centre + 3.0f * std::sin(x * 0.02f + float(i) * 0.7f);
        const float half = BAR_HALF * (0.75f + 0.25f * b.depth);
        const float v = (y - centre) / half;
        if (v <= -1.0f || v >= 1.0f) continue;
        // A lit cylinder: brightest a little above the middle.
        const float n = std::sqrt(1.0f - v * v);
        const float shade = clampf(
            0.15f + 0.7f * n * (1.0f - 0.35f * v) + 0.35f * std::pow(n, 24.0f) * (v < 0.0f ? 1.0f : 0.3f), 0.0f, 1.0f);
        c = scale(bar_colour(b.kind, shade), 0.55f + 0.45f * b.depth);
        kind = b.kind + 1;
    }
    return c;
}

void paint_velmarik_19(picture& pic)
{
    set_common_palette(pic);
    for (int i = 0; i < PLASMA.count; ++i) {
        const vec3 c = plasma_colour(float(i) / float(PLASMA.count));
        set_entry(
            pic, PLASMA.first + i,
            {uint8_t(std::lround(c.x * 63.0f)), uint8_t(std::lround(c.y * 63.0f)), uint8_t(std::lround(c.z * 63.0f))});
    }
    for (int k = 0; k < 3; ++k) {
        vec3 stops[6];
        for (int s = 0; s < 6; ++s) stops[s] = bar_colour(k, float(s) / 5.0f);
        set_ramp_f(pic, RAMPS[k + 1], stops, 6);
    }
    // The chain: bars at a sine of their index, the far ones (small depth)
    // first so the near ones cover them.
    bar bars[BARS];
    for (int i = 0; i < BARS; ++i) {
        const float a = float(i) * 0.78f + 0.3f;
        bars[i] = {66.0f + 50.0f * std::sin(a), 0.5f + 0.5f * std::cos(a), i * 2 % 3};
    }
    for (int i = 1; i < BARS; ++i)
        for (int j = i; j > 0 && bars[j - 1].depth > bars[j].depth; --j) std::swap(bars[j - 1], bars[j]);

    auto img = std::make_unique<canvas>();
    auto allowed = std::make_unique<uint16_t[]>(64000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // Four samples down each pixel keep the bars' edges smooth.
            vec3 c = {0, 0, 0};
            unsigned uses = 0;
            for (int s = 0; s < 4; ++s) {
                const float fy = float(y) + 0.125f + 0.25f * float(s);
                int kind;
                if (fy < float(HORIZON)) {
                    c = add(c, upper(float(x), fy, bars, kind));
                } else {
                    // The mirror: rows further below the horizon reflect rows
                    // further above, rippled and dimmed with distance.
                    const float d = fy - float(HORIZON);
                    const float ripple = std::sin(d * 0.9f - std::sqrt(d) * 2.0f) * (0.6f + d * 0.05f);
                    const float src_y = float(HORIZON) - d * 1.5f - 1.0f;
                    c = add(c, scale(upper(float(x) + ripple * 2.5f, src_y + ripple, bars, kind), 0.62f - 0.004f * d));
                }
                uses |= 1u << kind;
            }
            // A thin glow where the floor meets the plasma.
            const float edge = std::exp(-std::fabs(float(y) + 0.5f - float(HORIZON)) * 0.8f);
            img->px[y * 320 + x] = mix3(scale(c, 0.25f), rgb(0.36f, 0.74f, 0.80f), edge * 0.8f);
            allowed[y * 320 + x] = uint16_t(uses);
        }
    dither_canvas(pic, *img, RAMPS, 4, allowed.get());
}
