// The wire cube's backdrop: a wall of polished blue marble tiles with dark
// grout, scrolled sideways behind the cube. It repeats every 320 pixels
// across and each row runs on into the next, so the scroll shows no seam;
// its cool mid-to-dark blues leave the cube's white-hot yellow (entry 237)
// standing clear.
#include <cmath>

#include "art_scene.h"

static constexpr ramp STONE = {64, 168};  // black grout, navy through slate to pale ice
static constexpr int LINE = 237;
static constexpr int TILE = 40;  // tile size in pixels; 320 / TILE tiles across

static void set_palette(picture& pic)
{
    set_common_palette(pic);
    const vec3 stone[] = {{0.0f, 0.0f, 0.02f},   {0.04f, 0.05f, 0.13f}, {0.07f, 0.11f, 0.25f},
                          {0.15f, 0.23f, 0.39f}, {0.27f, 0.37f, 0.51f}, {0.42f, 0.51f, 0.62f}};
    set_ramp_f(pic, STONE, stone, 6);
    // Entries nobody paints with stay a dark blue, so that nothing near the
    // line colour is ever on screen.
    const vec3 spare[] = {{0.03f, 0.04f, 0.10f}, {0.03f, 0.04f, 0.10f}};
    set_ramp_f(pic, {232, 24}, spare, 2);
    set_entry(pic, LINE, {63, 60, 30});
}

// Marble of the tile (tx, ty) at tile-relative position (fu, fv) and
// texture point (u, v), in pixels: 0 dark vein .. 1 pale stone.
static float marble(float fu, float fv, float u, float v, int tx, int ty)
{
    const int period = 320 / 64;
    const float turb = lattice_fbm2(u / 64.0f, v / 64.0f, 5, 0.55f, 301u, period);
    // Each tile is cut from a different part of the block: its own vein angle.
    const uint32_t h = uint32_t(tx * 7 + ty * 13) * 2654435761u;
    const float angle = 0.5f + float(h >> 28) * 0.08f;
    const float along = fu * std::cos(angle) + fv * std::sin(angle) + float(h >> 24);
    const float vein = std::fabs(std::sin(along * 0.06f + turb * 4.5f));
    const float fine = std::fabs(std::sin(along * 0.17f - turb * 7.0f + 1.3f));
    const float cloud = 0.5f + 0.5f * lattice_fbm2(u / 20.0f, v / 20.0f, 3, 0.5f, 302u, 320 / 20);
    const float tone = float((h >> 20) & 15u) / 15.0f - 0.5f;  // each tile a shade lighter or darker
    const float m = 0.12f + 0.5f * cloud + 0.12f * tone + 0.3f * smoothstep(0.2f, 0.0f, fine) * cloud;
    return clampf(m * (0.25f + 0.75f * smoothstep(0.0f, 0.22f, vein)), 0.0f, 1.0f);
}

// Shade of the wall (0 black .. 1 pale ice) at texture point (u, v). The
// tiles are set half a tile off the picture's edge, so that the edge runs
// through the middle of a tile rather than along a joint.
static float wall(float u, float v)
{
    const float su = u + float(TILE / 2);
    const int tx = int(su) / TILE, ty = int(std::floor(v / float(TILE)));
    const float fu = su - float(tx * TILE), fv = v - float(ty * TILE);
    // Grout one pixel wide, then a two-pixel bevel: lit above and to the
    // left, shaded below and to the right.
    if (fu < 1.0f || fv < 1.0f) return 0.02f;
    const bool lit = fu < 3.0f || fv < 3.0f;
    const bool shaded = fu >= float(TILE - 2) || fv >= float(TILE - 2);
    if (lit || shaded) return lit && !shaded ? 0.86f : 0.30f;
    // A soft sheen across each tile, as if lit from the upper left.
    const float sheen = 0.1f * (1.0f - (fu + fv) / float(2 * TILE));
    return 0.2f + 0.72f * marble(fu, fv, u, v, tx % (320 / TILE), ty) + sheen;
}

void paint_velmarik_03(picture& pic)
{
    set_palette(pic);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // Texture coordinates: u across (period 320), v down, running on
            // from the end of one row into the start of the next. The pixel
            // is averaged over its height in v, so that the tiles' horizontal
            // joints, which climb one row across the picture, climb smoothly
            // instead of in one step at the wrap.
            const float v0 = wrap_row(x, y);
            float shade = 0.0f;
            for (int s = 0; s < 4; ++s) shade += wall(float(x), v0 + 0.125f + 0.25f * float(s));
            pic.pixels[y * 320 + x] = dither_ramp(shade * 0.25f, x, y, STONE.first, STONE.count);
        }
}
