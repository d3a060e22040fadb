// The picture before the advertisement card: a Julia set of spiral arms in
// a blue glow, smoothly coloured on a cyclic palette.
#include <cmath>

#include "art.h"

static constexpr int CYCLE = 64, CYCLE_N = 192;  // the colour cycle, 64..255
static constexpr int MAX_ITER = 900;
static constexpr double SEED_RE = -0.8, SEED_IM = 0.156;
static constexpr double CENTRE_RE = 0.0, CENTRE_IM = 0.0, SPAN = 2.75;
static constexpr double RATE = 24.0;  // cycle entries per unit of the root of the escape count

static void set_palette(picture& pic) {
    set_common_palette(pic);
    // Six legs of 32 entries through night blue, blue, pale cyan, cream, gold
    // and ember violet, the last leading back into the first without a seam.
    const rgb6 legs[] = {{1, 2, 12}, {4, 20, 44}, {30, 56, 63}, {63, 63, 56}, {63, 46, 8}, {40, 6, 22}};
    for (int e = 0; e < CYCLE_N; ++e) {
        const rgb6 a = legs[e / 32], b = legs[(e / 32 + 1) % 6];
        const float t = float(e % 32) / 32.0f;
        set_entry(pic, CYCLE + e,
                  {uint8_t(std::lround(lerp(a.r, b.r, t))), uint8_t(std::lround(lerp(a.g, b.g, t))),
                   uint8_t(std::lround(lerp(a.b, b.b, t)))});
    }
}

// Smooth escape count of z under z*z + seed, or -1 inside the set.
static double escape(double zr, double zi) {
    const double c_re = SEED_RE, c_im = SEED_IM;
    int n = 0;
    while (n < MAX_ITER && zr * zr + zi * zi < 256.0) {
        const double t = zr * zr - zi * zi + c_re;
        zi = 2.0 * zr * zi + c_im;
        zr = t;
        ++n;
    }
    if (n == MAX_ITER) return -1.0;
    return double(n) + 1.0 - std::log2(std::log(std::sqrt(zr * zr + zi * zi)));
}

void paint_velmarik_22(picture& pic) {
    set_palette(pic);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // Four samples averaged as angles on the colour cycle: where they
            // disagree (the chaotic edge of the set) or lie inside the set,
            // the pixel sinks into black.
            float sx = 0.0f, sy = 0.0f;
            for (int k = 0; k < 4; ++k) {
                const double re = CENTRE_RE + (double(x) + 0.25 + 0.5 * (k & 1) - 160.0) / 320.0 * SPAN;
                const double im = CENTRE_IM + (double(y) + 0.25 + 0.5 * (k >> 1) - 100.0) / 320.0 * SPAN;
                const double mu = escape(re, im);
                if (mu < 0.0) continue;
                const float a = float(std::sqrt(mu) * RATE) * (6.2831853f / float(CYCLE_N));
                sx += std::cos(a);
                sy += std::sin(a);
            }
            const float coherence = std::sqrt(sx * sx + sy * sy) / 4.0f;
            uint8_t& out = pic.pixels[y * 320 + x];
            if (coherence * 1.3f < bayer8(x, y)) {
                out = 0;
                continue;
            }
            float pos = std::atan2(sy, sx) * (float(CYCLE_N) / 6.2831853f);
            if (pos < 0.0f) pos += float(CYCLE_N);
            int i = int(pos);
            if (pos - float(i) > bayer8(x + 4, y + 4)) ++i;
            out = uint8_t(CYCLE + i % CYCLE_N);
        }
}
