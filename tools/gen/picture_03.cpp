// The wire cube's backdrop: a wall of polished blue marble tiles with dark
// grout, scrolled sideways behind the cube. It repeats every 320 pixels
// across and each row runs on into the next, so the scroll shows no seam;
// its cool mid-to-dark blues leave the cube's white-hot yellow (entry 237)
// standing clear.
#include <cmath>

#include "art_scene.h"

static constexpr ramp STONE = {64, 128};  // deep navy through slate to pale ice
static constexpr ramp GROUT = {192, 40};  // black grout to the tiles' lit bevel
static constexpr int LINE = 237;
static constexpr int TILE = 40;  // tile size in pixels; 320 / TILE tiles across

static void set_palette(picture& pic) {
    set_common_palette(pic);
    const vec3 stone[] = {{0.02f, 0.03f, 0.10f}, {0.06f, 0.10f, 0.24f}, {0.14f, 0.22f, 0.38f}, {0.26f, 0.36f, 0.50f},
                          {0.40f, 0.50f, 0.60f}};
    set_ramp_f(pic, STONE, stone, 5);
    const vec3 grout[] = {{0.0f, 0.0f, 0.02f}, {0.04f, 0.05f, 0.12f}, {0.20f, 0.26f, 0.38f}, {0.42f, 0.50f, 0.62f}};
    set_ramp_f(pic, GROUT, grout, 4);
    // Entries nobody paints with stay a dark blue, so that nothing near the
    // line colour is ever on screen.
    const vec3 spare[] = {{0.03f, 0.04f, 0.10f}, {0.03f, 0.04f, 0.10f}};
    set_ramp_f(pic, {232, 24}, spare, 2);
    set_entry(pic, LINE, {63, 60, 30});
}

// Marble of the tile (tx, ty) at tile-relative position (u, v) in pixels:
// 0 dark vein .. 1 pale stone.
static float marble(float u, float v, int tx, int ty) {
    const int period = 320 / 64;
    const float turb = lattice_fbm2(u / 64.0f, v / 64.0f, 5, 0.55f, 301u, period);
    // Each tile is cut from a different part of the block: its own vein angle.
    const uint32_t h = uint32_t(tx * 7 + ty * 13) * 2654435761u;
    const float angle = 0.5f + float(h >> 28) * 0.08f;
    const float along = u * std::cos(angle) + v * std::sin(angle);
    const float vein = std::fabs(std::sin(along * 0.06f + turb * 4.5f));
    const float cloud = 0.5f + 0.5f * lattice_fbm2(u / 24.0f, v / 24.0f, 3, 0.5f, 302u, 320 / 24 + 1);
    return clampf(0.18f + 0.55f * std::pow(vein, 0.35f) + 0.25f * cloud, 0.0f, 1.0f);
}

void paint_velmarik_03(picture& pic) {
    set_palette(pic);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // Texture coordinates: u across (period 320), v down, running on
            // from the end of one row into the start of the next.
            const float u = float(x), v = wrap_row(x, y);
            const int tx = x / TILE, ty = int(std::floor(v / float(TILE)));
            const float fu = u - float(tx * TILE), fv = v - float(ty * TILE);
            // Grout one pixel wide, then a two-pixel bevel: lit above and to
            // the left, shaded below and to the right.
            const float edge = std::fmin(std::fmin(fu, float(TILE) - fu), std::fmin(fv, float(TILE) - fv));
            uint8_t index;
            if (edge < 1.0f) {
                index = dither_ramp(0.05f, x, y, GROUT.first, GROUT.count);
            } else if (edge < 3.0f) {
                const bool lit = (fu < 3.0f || fv < 3.0f) && !(float(TILE) - fu < 3.0f || float(TILE) - fv < 3.0f);
                index = dither_ramp(lit ? 0.85f - 0.1f * (edge - 1.0f) : 0.35f + 0.05f * (edge - 1.0f), x, y, GROUT.first,
                                    GROUT.count);
            } else {
                // A soft sheen across each tile, as if lit from the upper left.
                const float sheen = 0.12f * (1.0f - (fu + fv) / float(2 * TILE));
                const float m = marble(u, v, tx, ty) * 0.85f + sheen;
                index = dither_ramp(m, x, y, STONE.first, STONE.count);
            }
            pic.pixels[y * 320 + x] = index;
        }
}
