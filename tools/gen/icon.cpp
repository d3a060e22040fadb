#include "icon.h"

#include <cmath>
#include <memory>
#include <vector>

#include "ball_art.h"
#include "picture.h"
#include "png_writer.h"

namespace {

// The colour of a shade in [0, 1] on the ramp of `count` entries from
// `first`, between neighbouring entries, with the channels as the DAC shows
// them (0..255).
vec3 ramp_colour(const picture& pic, float shade, int first, int count)
{
    const float at = clampf(shade, 0.0f, 1.0f) * float(count - 1);
    const int lo = int(at), hi = lo + 1 < count ? lo + 1 : lo;
    const auto channel = [&](int entry, int k) {
        const int v = pic.palette[(first + entry) * 3 + k];
        return float(v << 2 | v >> 4);
    };
    vec3 c{};
    float* out[3] = {&c.x, &c.y, &c.z};
    for (int k = 0; k < 3; ++k) *out[k] = lerp(channel(lo, k), channel(hi, k), at - float(lo));
    return c;
}

}  // namespace

bool write_icon(const std::string& path, int size)
{
    auto pic = std::make_unique<picture>();
    set_common_palette(*pic);
    // Samples a pixel on a grid; a sixteenth of the size stays clear around
    // the ball so that its soft edge is not cut.
    constexpr int GRID = 8;
    const float radius = float(size) * 0.5f * 15.0f / 16.0f, centre = float(size) * 0.5f;
    std::vector<uint8_t> rgba(size_t(size) * size * 4, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            vec3 sum{};
            int inside = 0;
            for (int j = 0; j < GRID; ++j)
                for (int i = 0; i < GRID; ++i) {
                    const float dx = (float(x) + (float(i) + 0.5f) / GRID - centre) / radius;
                    const float dy = (float(y) + (float(j) + 0.5f) / GRID - centre) / radius;
                    const float rr = dx * dx + dy * dy;
                    if (rr > 1.0f) continue;
                    const vec3 n = {dx, dy, std::sqrt(1.0f - rr)};
                    const float shade = sphere_light(n);
                    // As on the sheet: the white checks stay light.
                    sum = add(sum, second_check(n)
                                       ? ramp_colour(*pic, 0.25f + 0.75f * shade, GREYS, COMMON_LAST - GREYS + 1)
                                       : ramp_colour(*pic, shade, BALL1_RAMP, BALL_RAMP_LEN));
                    ++inside;
                }
            if (inside == 0) continue;
            uint8_t* p = &rgba[(size_t(y) * size + x) * 4];
            const vec3 c = scale(sum, 1.0f / float(inside));
            p[0] = uint8_t(std::lround(c.x));
            p[1] = uint8_t(std::lround(c.y));
            p[2] = uint8_t(std::lround(c.z));
            p[3] = uint8_t(std::lround(255.0f * float(inside) / float(GRID * GRID)));
        }
    return write_png(path, size, size, 4, rgba.data());
}
