// The first opening picture: the maker's chrome logo, "presents" in gold,
// over a braid of copper bars on a night-blue ground.
#include <cmath>
#include <vector>

#include "art_logo.h"

// Builds a 320 by 200 picture in palette indices, split into adjoining ramps so that a pixel's
// index tells which ramp it came from. The palette is set first, then the bars are drawn through a
// depth buffer that also serves as the mask of covered pixels. The two lines of lettering are
// rendered into layers of their own, so their shadows can darken bars and ground before the
// letters are painted on top. The glints come last.
static constexpr int GROUND = 64, GROUND_N = 16;
static constexpr int BARS = 80, BAR_N = 24, BAR_COUNT = 4;  // four bar ramps, 80..175
static constexpr int CHROME = 176, CHROME_N = 48;
static constexpr int BEVEL = 224, BEVEL_N = 16;
static constexpr int GOLD = 240, GOLD_N = 16;

static void set_palette(picture& pic)
{
    set_common_palette(pic);
    const rgb6 ground[] = {{0, 0, 2}, {3, 3, 12}, {8, 6, 22}};
    // The last index given to set_ramp is inclusive, hence the minus one; without it a ramp would
    // spill into the first entry of the next.
    set_ramp(pic, GROUND, GROUND + GROUND_N - 1, ground, 3);
    const rgb6 bars[BAR_COUNT][4] = {
        {{3, 0, 0}, {30, 8, 2}, {58, 30, 12}, {63, 60, 50}},   // copper
        {{0, 1, 6}, {6, 18, 44}, {24, 46, 63}, {58, 62, 63}},  // ice blue
        {{3, 2, 0}, {34, 22, 2}, {60, 50, 12}, {63, 63, 48}},  // gold
        {{3, 0, 5}, {30, 4, 36}, {56, 24, 60}, {63, 56, 63}},  // violet
    };
    for (int b = 0; b < BAR_COUNT; ++b) set_ramp(pic, BARS + b * BAR_N, BARS + (b + 1) * BAR_N - 1, bars[b], 4);
    set_chrome_ramp(pic, CHROME, CHROME_N, {4, 8, 28}, {62, 63, 63}, {14, 7, 2}, {60, 46, 30});
    const rgb6 bevel[] = {{2, 2, 6}, {22, 24, 34}, {50, 52, 58}, {63, 63, 63}};
    set_ramp(pic, BEVEL, BEVEL + BEVEL_N - 1, bevel, 4);
    set_chrome_ramp(pic, GOLD, GOLD_N, {30, 14, 0}, {63, 60, 40}, {20, 8, 0}, {63, 44, 10});
}

void paint_velmarik_10(picture& pic)
{
    set_palette(pic);
    // Night ground, darkest at top and bottom, with a faint glow behind the bars.
    std::vector<float> ground(64000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const float dy = (float(y) - 100.0f) / 100.0f, dx = (float(x) - 160.0f) / 220.0f;
            const float glow = std::exp(-(dy * dy * 5.0f + dx * dx * 2.0f));
            // Before the noise this gives 0.80 at the centre of the screen and about 0.05 in the
            // corners.
            ground[y * 320 + x] = 0.05f + 0.75f * glow + 0.06f * fbm2(float(x) * 0.02f, float(y) * 0.03f, 4, 0.5f, 10u);
        }
    // The bars: tubes waving along the screen, woven through each other by depth.
    std::vector<float> depth(64000, -9.0f);
    // The bars run a quarter turn apart, so bars 0 and 2 cross at the same centre with opposite
    // depths. At x = 0 both sit on row 100, bar 0 at z = 1 and 10.5 rows in half width, bar 2 at z
    // = -1 and 5.5.
    for (int b = 0; b < BAR_COUNT; ++b) {
        const float phase = float(b) * 1.5708f;
        for (int x = 0; x < 320; ++x) {
            const float a = float(x) * 0.021f + phase;
            const float centre = 100.0f + 46.0f * std::sin(a);
            const float z = std::cos(a);  // toward the viewer when positive
            const float half = 8.0f + 2.5f * z;
            for (int y = int(centre - half) - 1; y <= int(centre + half) + 1; ++y) {
                if (y < 0 || y >= 200) continue;
                const float u = (float(y) + 0.5f - centre) / half;
                if (std::fabs(u) >= 1.0f) continue;
                const float zz = z + 0.2f * std::sqrt(1.0f - u * u);
                if (zz <= depth[y * 320 + x]) continue;
                depth[y * 320 + x] = zz;
                const float nz = std::sqrt(1.0f - u * u);
                // The highlight peaks above the bar's middle, at u = -0.6, where nz is 0.8 and the
                // sum 0.64 + 0.36 reaches 1.
                const float specular = std::pow(std::fmax(0.0f, nz * 0.8f - u * 0.6f), 24.0f);
                const float s = (0.12f + 0.62f * nz * (0.7f + 0.3f * z) + 0.5f * specular) * (0.78f + 0.22f * z);
                pic.pixels[y * 320 + x] = dither_ramp(s, x, y, BARS + b * BAR_N, BAR_N);
            }
        }
    }
    // Stars in the ground, where no bar covers it.
    rng r = make_rng(1010u);
    std::vector<uint8_t> star(64000, 0);
    for (int i = 0; i < 140; ++i) star[next_int(r, 0, 63999)] = uint8_t(next_int(r, 1, 3));
    std::vector<logo_pixel> maker(64000, logo_pixel{logo_none, 0.0f}), presents(maker);
    const logo_style big{34.0f, 0.12f, 0.025f, 2.6f, 0.45f, 4.0f, 4.0f};
    logo_render("Tarnex Group", 160, 104, big, maker.data());
    const logo_style small{17.0f, 0.12f, 0.03f, 1.2f, 0.4f, 2.0f, 2.0f};
    logo_render("presents", 196, 150, small, presents.data());
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const int i = y * 320 + x;
            float shadow = 1.0f;
            for (const logo_pixel& l : {maker[i], presents[i]})
                if (l.part == logo_shadow) shadow = std::fmin(shadow, 1.0f - 0.75f * l.shade);
            // Bar depths stay at -1 or above, so the initial -9 still marks bare ground.
            if (depth[i] > -9.0f) {
                // Darken within the bar's own ramp.
                const int base = BARS + (pic.pixels[i] - BARS) / BAR_N * BAR_N;
                // Index 110 has base 104 and offset 6; a shadow of 0.25 leaves offset 1, giving
                // 105, still the same bar's colour.
                pic.pixels[i] = uint8_t(base + int(float(pic.pixels[i] - base) * shadow));
            } else {
                float g = ground[i] * shadow;
                // Added after the shadow, so stars are not dimmed by it.
                if (star[i]) g += 0.3f * float(star[i]);
                pic.pixels[i] = dither_ramp(g, x, y, GROUND, GROUND_N);
            }
        }
    // Lettering must wait until here, as the loop above reads covered pixels as bar indices and
    // overwrites the rest.
    logo_paint(pic, maker.data(), CHROME, CHROME_N, BEVEL, BEVEL_N, GROUND);
    logo_paint(pic, presents.data(), GOLD, GOLD_N, BEVEL, BEVEL_N, GROUND);
    paint_glint(pic, 40, 76, 6, BEVEL, BEVEL_N);
    paint_glint(pic, 231, 78, 5, BEVEL, BEVEL_N);
    paint_glint(pic, 250, 138, 3, BEVEL, BEVEL_N);
}
