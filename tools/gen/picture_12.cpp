// The third opening picture: the engine's name in chrome over a ray-marched
// chrome torus hovering above a glowing grid that runs to a dusk horizon.
#include <algorithm>
#include <cmath>
#include <vector>

#include "art_logo.h"

static constexpr int SKY = 64, SKY_N = 48;       // night zenith to the glowing horizon
static constexpr int FLOOR = 112, FLOOR_N = 32;  // the dark, glossy plane
static constexpr int GRID = 144, GRID_N = 32;    // its lines
static constexpr int CHROME = 176, CHROME_N = 48;
static constexpr int BEVEL = 224, BEVEL_N = 24;
static constexpr int STAR = 248, STAR_N = 8;

static constexpr float GRID_STEP = 1.0f, LINE = 0.045f;  // world units

enum material : uint8_t { sky, floor_plane, grid, star, metal };

struct hit_colour {
    material m;
    float shade;  // metal: position on the chrome ramp, sky half below 0.5
};

static void set_palette(picture& pic)
{
    set_common_palette(pic);
    const rgb6 sky_stops[] = {{0, 0, 4},    {3, 2, 14},   {12, 4, 28}, {32, 8, 40},
                              {54, 20, 36}, {63, 44, 34}, {63, 60, 50}};
    set_ramp(pic, SKY, SKY + SKY_N - 1, sky_stops, 7);
    const rgb6 floor_stops[] = {{0, 0, 2}, {4, 2, 12}, {14, 6, 26}, {34, 14, 34}};
    set_ramp(pic, FLOOR, FLOOR + FLOOR_N - 1, floor_stops, 4);
    const rgb6 grid_stops[] = {{2, 4, 12}, {6, 22, 38}, {20, 48, 60}, {52, 63, 63}};
    set_ramp(pic, GRID, GRID + GRID_N - 1, grid_stops, 4);
    set_chrome_ramp(pic, CHROME, CHROME_N, {4, 4, 22}, {63, 63, 63}, {18, 6, 10}, {63, 44, 34});
    const rgb6 bevel[] = {{1, 1, 6}, {20, 18, 34}, {48, 48, 58}, {63, 63, 63}};
    set_ramp(pic, BEVEL, BEVEL + BEVEL_N - 1, bevel, 4);
    const rgb6 star_stops[] = {{14, 14, 26}, {63, 63, 63}};
    set_ramp(pic, STAR, STAR + STAR_N - 1, star_stops, 2);
}

// The torus: centre, the tilt of its axis, major and minor radii.
static const vec3 centre{0.0f, 1.75f, 0.0f};
static const vec3 axis = normalize({0.3f, 0.55f, -0.78f});
static constexpr float MAJOR = 1.35f, MINOR = 0.48f;
static const vec3 light_dir = normalize({-0.4f, 0.7f, -0.6f});

static float torus_distance(vec3 p)
{
    const vec3 q = sub(p, centre);
    const float h = dot(q, axis);
    const float ring = length(sub(q, scale(axis, h))) - MAJOR;
    return std::sqrt(ring * ring + h * h) - MINOR;
}

static vec3 torus_normal(vec3 p)
{
    const float e = 1e-3f;
    return normalize({torus_distance(add(p, {e, 0, 0})) - torus_distance(sub(p, {e, 0, 0})),
                      torus_distance(add(p, {0, e, 0})) - torus_distance(sub(p, {0, e, 0})),
                      torus_distance(add(p, {0, 0, e})) - torus_distance(sub(p, {0, 0, e}))});
}

// Distance along the ray to the torus, or -1.
static float march(vec3 o, vec3 d)
{
    // Only rays passing near the torus's bounding sphere are marched.
    const vec3 oc = sub(o, centre);
    const float b = dot(oc, d), c = dot(oc, oc) - (MAJOR + MINOR) * (MAJOR + MINOR);
    if (b * b - c < 0.0f) return -1.0f;
    float t = std::fmax(0.0f, -b - std::sqrt(b * b - c));
    for (int i = 0; i < 96; ++i) {
        const float dist = torus_distance(add(o, scale(d, t)));
        if (dist < 1e-3f) return t;
        t += dist;
        if (t > -b + std::sqrt(b * b - c)) return -1.0f;
    }
    return -1.0f;
}

static hit_colour sky_colour(vec3 d)
{
    const float up = clampf(d.y, 0.0f, 1.0f);
    const float glow = std::exp(-d.x * d.x * 3.0f) * 0.12f;
    return {sky, clampf(1.0f - std::pow(up, 0.45f) * 1.05f + glow, 0.0f, 1.0f)};
}

// The plane at y = 0 as the torus mirrors it: grid lines by their share of
// the (large) footprint, the dark gloss between them.
static hit_colour mirrored_floor(vec3 o, vec3 d, float t, float footprint, int x, int y)
{
    const vec3 p = add(o, scale(d, t));
    const float w = std::fmax(footprint * t, 1e-4f);
    auto cover_of = [w](float c) {
        const float f = std::fabs(c / GRID_STEP - std::round(c / GRID_STEP)) * GRID_STEP;
        return std::fmax(0.0f, std::fmin(f + w * 0.5f, LINE) - std::fmax(f - w * 0.5f, -LINE)) / w;
    };
    const float cu = cover_of(p.x), cv = cover_of(p.z);
    const float fade = std::exp(-t * 0.045f);
    if (cu + cv - cu * cv > bayer8(x + 1, y + 2)) return {grid, 0.35f + 0.65f * fade};
    return {floor_plane, 0.75f * std::pow(1.0f - fade, 3.0f)};
}

// The plane seen directly: dark gloss that takes the dusk's glow toward the
// horizon, the torus's shadow and its faint mirror image. The lines are
// drawn over it afterwards.
static hit_colour floor_colour(vec3 o, vec3 d, float t)
{
    const vec3 p = add(o, scale(d, t));
    const float fade = std::exp(-t * 0.045f);
    const float shadow = march(p, light_dir) > 0.0f ? 0.35f : 1.0f;
    const float gloss = march(p, reflect(d, {0.0f, 1.0f, 0.0f})) > 0.0f ? 0.18f : 0.0f;
    return {floor_plane, clampf(0.1f * shadow + 0.75f * std::pow(1.0f - fade, 3.0f) + gloss, 0.0f, 1.0f)};
}

static hit_colour trace(vec3 o, vec3 d, float footprint, int x, int y)
{
    const float t = march(o, d);
    const float floor_t = d.y < 0.0f ? -o.y / d.y : -1.0f;
    if (t > 0.0f && (floor_t < 0.0f || t < floor_t)) {
        // Chrome like the lettering: sky above its horizon, ground below,
        // with the grid's lines caught in the lower half.
        const vec3 p = add(o, scale(d, t));
        const vec3 n = torus_normal(p);
        const vec3 r = reflect(d, n);
        if (std::pow(std::fmax(0.0f, dot(r, light_dir)), 40.0f) > 0.5f) return {metal, 0.49f};
        if (r.y >= 0.0f) return {metal, 0.5f * (1.0f - std::fmin(1.0f, r.y * 1.1f))};
        const hit_colour below = mirrored_floor(p, r, -p.y / r.y, footprint * 8.0f, x, y);
        if (below.m == grid) return below;
        return {metal, 0.5f + 0.5f * std::fmin(1.0f, -r.y * 2.2f)};
    }
    if (floor_t > 0.0f) return floor_colour(o, d, floor_t);
    return sky_colour(d);
}

static uint8_t colour_index(hit_colour c, int x, int y)
{
    switch (c.m) {
    case sky:
        return dither_ramp(c.shade, x, y, SKY, SKY_N);
    case floor_plane:
        return dither_ramp(c.shade, x, y, FLOOR, FLOOR_N);
    case grid:
        return dither_ramp(c.shade, x, y, GRID, GRID_N);
    case star:
        return dither_ramp(c.shade, x, y, STAR, STAR_N);
    case metal:
        if (c.shade < 0.5f) return dither_ramp(c.shade * 2.0f, x, y, CHROME, CHROME_N / 2);
        return dither_ramp(c.shade * 2.0f - 1.0f, x, y, CHROME + CHROME_N / 2, CHROME_N / 2);
    }
    return 0;
}

void paint_velmarik_12(picture& pic)
{
    set_palette(pic);
    const vec3 eye{0.0f, 2.1f, -6.5f};
    const vec3 ahead = normalize(sub({0.0f, 1.6f, 0.0f}, eye));
    const vec3 right = normalize(cross({0.0f, 1.0f, 0.0f}, ahead));
    const vec3 up = cross(ahead, right);
    constexpr float FOCAL = 210.0f;
    std::vector<hit_colour> image(64000);
    rng r = make_rng(1212u);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const float sx = (float(x) + 0.5f - 160.0f) / FOCAL;
            const float sy = (112.0f - float(y) - 0.5f) / FOCAL;
            const vec3 d = normalize(add(ahead, add(scale(right, sx), scale(up, sy))));
            image[y * 320 + x] = trace(eye, d, 1.0f / FOCAL, x, y);
        }
    // The grid's lines, projected and plotted where the floor shows; their
    // width follows the distance, their glow fades toward the horizon.
    auto plot = [&](vec3 p) {
        const vec3 v = sub(p, eye);
        const float depth = dot(v, ahead);
        if (depth < 0.5f) return;
        const int px = int(std::floor(dot(v, right) / depth * FOCAL + 160.0f));
        const int py = int(std::floor(112.0f - dot(v, up) / depth * FOCAL));
        const int size = std::max(1, int(2.0f * LINE * FOCAL / depth + 0.5f));
        const float fade = std::exp(-depth * 0.08f);
        const float shade = (0.04f + 0.96f * fade) * (march(p, light_dir) > 0.0f ? 0.35f : 1.0f);
        for (int j = 0; j < size; ++j)
            for (int i = 0; i < size; ++i) {
                const int gx = px + i - size / 2, gy = py + j - size / 2;
                if (gx < 0 || gx >= 320 || gy < 0 || gy >= 200) continue;
                if (image[gy * 320 + gx].m == floor_plane) image[gy * 320 + gx] = {grid, shade};
            }
    };
    for (int k = -24; k <= 24; ++k)
        for (float z = -4.0f; z < 40.0f; z += 0.015f) plot({float(k) * GRID_STEP, 0.0f, z});
    for (int k = -4; k <= 30; ++k)
        for (float xw = -70.0f; xw < 70.0f; xw += 0.015f) plot({xw, 0.0f, float(k) * GRID_STEP});
    // Stars in the upper sky.
    for (int i = 0; i < 90; ++i) {
        const int x = next_int(r, 0, 319), y = next_int(r, 0, 90);
        const float b = next_float(r);
        if (image[y * 320 + x].m == sky && image[y * 320 + x].shade < 0.45f) image[y * 320 + x] = {star, b * b};
    }
    std::vector<logo_pixel> layer(64000, logo_pixel{logo_none, 0.0f});
    const logo_style name{30.0f, 0.1f, 0.025f, 2.4f, 0.42f, 3.0f, 3.0f};
    logo_render("Corvane Engine", 160, 52, name, layer.data());
    const logo_style article{16.0f, 0.1f, 0.03f, 1.2f, 0.4f, 2.0f, 2.0f};
    logo_render("the", 34, 18, article, layer.data());
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            hit_colour c = image[y * 320 + x];
            const logo_pixel& l = layer[y * 320 + x];
            if (l.part == logo_shadow) c.shade *= 1.0f - 0.6f * l.shade;
            pic.pixels[y * 320 + x] = colour_index(c, x, y);
        }
    logo_paint(pic, layer.data(), CHROME, CHROME_N, BEVEL, BEVEL_N, SKY);
    paint_glint(pic, 22, 32, 6, BEVEL, BEVEL_N);
    paint_glint(pic, 203, 27, 4, BEVEL, BEVEL_N);
}
