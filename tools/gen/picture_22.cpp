// The picture before the advertisement card: a Julia set of spiral arms
// raised as a relief, polished gold where the set's edge crowds in, lapis
// blue on the smooth slopes around it, lit from the upper left.
#include <cmath>
#include <vector>

#include "art.h"

static constexpr int GOLD = 64, GOLD_N = 96;
static constexpr int LAPIS = 160, LAPIS_N = 96;
static constexpr int MAX_ITER = 600;
static constexpr double SEED_RE = -0.8, SEED_IM = 0.156;
static constexpr double SPAN = 2.75;     // width of the view in the complex plane
static constexpr float TERRACES = 5.0f;  // steps of the relief per unit of height

static void set_palette(picture& pic)
{
    set_common_palette(pic);
    const rgb6 gold[] = {{3, 1, 0}, {22, 10, 1}, {44, 28, 5}, {60, 46, 14}, {63, 58, 34}, {63, 63, 60}};
    set_ramp(pic, GOLD, GOLD + GOLD_N - 1, gold, 6);
    const rgb6 lapis[] = {{0, 0, 4}, {1, 4, 18}, {4, 14, 38}, {14, 32, 56}, {38, 52, 63}, {60, 63, 63}};
    set_ramp(pic, LAPIS, LAPIS + LAPIS_N - 1, lapis, 6);
}

// Smooth escape count of z under z*z + seed, or -1 inside the set.
static double escape(double zr, double zi)
{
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

void paint_velmarik_22(picture& pic)
{
    set_palette(pic);
    // Height of the relief at the pixel corners: the log of the escape count,
    // so slopes stay gentle far out and steepen toward the set.
    std::vector<float> height(321 * 201);
    for (int y = 0; y <= 200; ++y)
        for (int x = 0; x <= 320; ++x) {
            const double mu = escape((double(x) - 160.0) / 320.0 * SPAN, (double(y) - 100.0) / 320.0 * SPAN);
            const float h = float(std::log(1.0 + (mu < 0.0 ? double(MAX_ITER) : mu)));
            // Terraces: each level of the relief steps up over a short bevel.
            const float level = h * TERRACES;
            const float f = level - std::floor(level);
            height[y * 321 + x] = (std::floor(level) + smoothstep(0.7f, 1.0f, f)) / TERRACES;
        }
    const vec3 light = normalize({-0.55f, -0.6f, 0.58f});  // screen axes: y runs down
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const float h00 = height[y * 321 + x], h10 = height[y * 321 + x + 1];
            const float h01 = height[(y + 1) * 321 + x], h11 = height[(y + 1) * 321 + x + 1];
            const float h = (h00 + h10 + h01 + h11) * 0.25f;
            float gx = (h10 + h11 - h00 - h01) * 0.5f, gy = (h01 + h11 - h00 - h10) * 0.5f;
            // The slope is capped so the crowded edge reads as crinkled metal, not noise.
            const float g = std::sqrt(gx * gx + gy * gy);
            const float cap = std::tanh(g * 4.0f) / std::fmax(g, 1e-6f);
            gx *= cap * 0.9f;
            gy *= cap * 0.9f;
            const vec3 n = normalize({-gx, -gy, 1.0f});
            const float diffuse = std::fmax(0.0f, dot(n, light));
            const float rz = 2.0f * dot(n, light) * n.z - light.z;
            const float specular = std::pow(std::fmax(0.0f, rz), 16.0f);
            const float shade = clampf(0.06f + 0.7f * diffuse + 0.45f * specular, 0.0f, 1.0f);
            // Gold where the relief rises high, lapis on the low slopes.
            const float metal = smoothstep(2.95f, 3.0f, h);
            const bool gold = metal > bayer8(x + 3, y + 1);
            pic.pixels[y * 320 + x] = gold ? dither_ramp(shade, x, y, GOLD, GOLD_N)
                                           : dither_ramp(shade * (0.55f + 0.25f * h / 3.0f), x, y, LAPIS, LAPIS_N);
        }
}
