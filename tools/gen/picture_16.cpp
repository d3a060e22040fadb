// Slide: a deep zoom into the Mandelbrot set's seahorse valley, coloured by
// the smoothed escape time through one cyclic palette (midnight blue, ice,
// white, gold, fire, violet and back) so that the bands flow without steps.
#include <cmath>
#include <memory>

#include "art_scene.h"

static constexpr ramp CYCLE = {64, 192};  // the cyclic palette, one loop
static constexpr int MAX_ITER = 900;

static const vec3 STOPS[] = {{0.02f, 0.02f, 0.12f}, {0.05f, 0.12f, 0.42f}, {0.16f, 0.45f, 0.80f}, {0.62f, 0.88f, 1.0f},
                             {1.0f, 1.0f, 0.94f},   {1.0f, 0.84f, 0.36f},  {0.94f, 0.46f, 0.08f}, {0.62f, 0.12f, 0.10f},
                             {0.34f, 0.04f, 0.30f}, {0.10f, 0.02f, 0.22f}, {0.02f, 0.02f, 0.12f}};
constexpr int STOP_COUNT = int(sizeof STOPS / sizeof STOPS[0]);

// The palette colour at cyclic position u (0..1, one full loop).
static vec3 cycle_colour(float u) { return cyclic_colour(STOPS, STOP_COUNT, u); }

// Smoothed escape time of c, or -1 inside the set.
static float escape(double cr, double ci)
{
    // The main cardioid and the period-2 bulb are inside: skip them.
    const double q = (cr - 0.25) * (cr - 0.25) + ci * ci;
    if (q * (q + (cr - 0.25)) <= 0.25 * ci * ci || (cr + 1.0) * (cr + 1.0) + ci * ci <= 0.0625) return -1.0f;
    double zr = 0.0, zi = 0.0;
    for (int n = 0; n < MAX_ITER; ++n) {
        const double zr2 = zr * zr, zi2 = zi * zi;
        if (zr2 + zi2 > 256.0) {
            const double nu = std::log2(0.5 * std::log2(zr2 + zi2));
            return float(double(n) + 1.0 - nu);
        }
        zi = 2.0 * zr * zi + ci;
        zr = zr2 - zi2 + cr;
    }
    return -1.0f;
}

void paint_velmarik_16(picture& pic)
{
    set_common_palette(pic);
    // One loop of the palette spread over the 192 entries.
    for (int i = 0; i < CYCLE.count; ++i) {
        const vec3 c = cycle_colour(float(i) / float(CYCLE.count));
        set_entry(
            pic, CYCLE.first + i,
            {uint8_t(std::lround(c.x * 63.0f)), uint8_t(std::lround(c.y * 63.0f)), uint8_t(std::lround(c.z * 63.0f))});
    }
    const double centre_r = -0.7436447860, centre_i = 0.1318252536, width = 0.0112;
    const double step = width / 320.0;
    auto img = std::make_unique<canvas>();
    static const double SUB[4][2] = {{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            vec3 sum = {0, 0, 0};
            for (const auto& s : SUB) {
                const double cr = centre_r + (double(x) + s[0] - 160.0) * step;
                const double ci = centre_i - (double(y) + s[1] - 100.0) * step;
                const float mu = escape(cr, ci);
                // Bands widen with the escape time (a logarithmic scale), so
                // that the slow outer field and the busy rim both read well.
                if (mu >= 0.0f) sum = add(sum, cycle_colour(std::log2(mu + 1.0f) * 0.42f - 1.95f));
            }
            img->px[y * 320 + x] = scale(sum, 0.25f);
        }
    // The set itself stays black: entry 0 is one of the ramp's choices.
    static const ramp RAMPS[] = {CYCLE, {0, 1}};
    dither_canvas(pic, *img, RAMPS, 2, nullptr);
}
