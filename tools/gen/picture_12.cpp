// The third opening picture: the engine's name in chrome over a ray-traced
// still life, mirror and gold spheres on an endless chequered floor.
#include <cmath>
#include <vector>

#include "art_logo.h"

static constexpr int SKY = 64, SKY_N = 32;
static constexpr int TILE_A = 96, TILE_B = 128, TILE_N = 32;  // blue and ivory tiles
static constexpr int GOLD = 160, GOLD_N = 24;
static constexpr int CHROME = 184, CHROME_N = 48;
static constexpr int BEVEL = 232, BEVEL_N = 24;

enum material : uint8_t { sky, tile_a, tile_b, gold };

struct hit_colour {
    material m;
    float shade;
};

struct sphere {
    vec3 centre;
    float radius;
    bool mirror;  // chrome, else polished gold
};

static const sphere spheres[] = {
    {{0.0f, 1.25f, 0.6f}, 1.25f, true},
    {{-2.55f, 0.75f, 1.4f}, 0.75f, false},
    {{2.35f, 0.62f, -0.2f}, 0.62f, true},
    {{1.25f, 0.36f, -1.6f}, 0.36f, false},
    {{-1.3f, 0.3f, -1.9f}, 0.3f, true},
};
static const vec3 light_dir = normalize({-0.75f, 0.62f, 0.05f});

static void set_palette(picture& pic) {
    set_common_palette(pic);
    const rgb6 sky_stops[] = {{1, 2, 10}, {6, 12, 32}, {20, 34, 52}, {48, 56, 63}};
    set_ramp(pic, SKY, SKY + SKY_N - 1, sky_stops, 4);
    const rgb6 a[] = {{0, 0, 4}, {4, 8, 26}, {14, 24, 50}, {50, 56, 63}};
    set_ramp(pic, TILE_A, TILE_A + TILE_N - 1, a, 4);
    const rgb6 b[] = {{4, 3, 6}, {26, 24, 26}, {52, 50, 44}, {63, 63, 60}};
    set_ramp(pic, TILE_B, TILE_B + TILE_N - 1, b, 4);
    const rgb6 g[] = {{6, 2, 0}, {30, 16, 2}, {56, 40, 8}, {63, 60, 40}};
    set_ramp(pic, GOLD, GOLD + GOLD_N - 1, g, 4);
    set_chrome_ramp(pic, CHROME, CHROME_N, {4, 6, 24}, {63, 63, 63}, {16, 8, 2}, {62, 48, 30});
    const rgb6 bevel[] = {{1, 2, 6}, {20, 24, 34}, {48, 52, 58}, {63, 63, 63}};
    set_ramp(pic, BEVEL, BEVEL + BEVEL_N - 1, bevel, 4);
}

static float hit_sphere(vec3 o, vec3 d, const sphere& s) {
    const vec3 oc = sub(o, s.centre);
    const float b = dot(oc, d), c = dot(oc, oc) - s.radius * s.radius;
    const float disc = b * b - c;
    if (disc < 0.0f) return -1.0f;
    const float t = -b - std::sqrt(disc);
    return t > 1e-3f ? t : -1.0f;
}

// Soft shadow: how much of the light reaches p past the spheres.
static float light_at(vec3 p) {
    float lit = 1.0f;
    for (const sphere& s : spheres) {
        const vec3 oc = sub(s.centre, p);
        const float along = dot(oc, light_dir);
        if (along <= 0.0f) continue;
        const float miss = std::sqrt(std::fmax(0.0f, dot(oc, oc) - along * along));
        lit = std::fmin(lit, smoothstep(s.radius * 0.75f, s.radius * 1.0f + along * 0.12f, miss));
    }
    return lit;
}

static hit_colour trace(vec3 o, vec3 d, int depth) {
    float best = 1e9f;
    const sphere* hit = nullptr;
    for (const sphere& s : spheres) {
        const float t = hit_sphere(o, d, s);
        if (t > 0.0f && t < best) {
            best = t;
            hit = &s;
        }
    }
    const float floor_t = d.y < 0.0f ? -o.y / d.y : 1e9f;
    if (hit && best < floor_t) {
        const vec3 p = add(o, scale(d, best));
        const vec3 n = scale(sub(p, hit->centre), 1.0f / hit->radius);
        const vec3 r = reflect(d, n);
        const float spec = std::pow(std::fmax(0.0f, dot(r, light_dir)), 60.0f);
        if (hit->mirror) {
            hit_colour c = depth < 4 ? trace(p, r, depth + 1) : hit_colour{sky, 0.5f};
            c.shade = clampf(c.shade * 0.88f + spec, 0.0f, 1.0f);
            return c;
        }
        const float diffuse = std::fmax(0.0f, dot(n, light_dir)) * light_at(p);
        // Polished gold: diffuse light, a glossy highlight and a rim of sky.
        const float rim = std::pow(1.0f - std::fabs(dot(n, d)), 3.0f) * std::fmax(0.0f, n.y);
        const float shade = 0.08f + 0.62f * diffuse + 0.3f * rim + 0.8f * spec;
        return {gold, clampf(shade, 0.0f, 1.0f)};
    }
    if (floor_t < 1e8f) {
        const vec3 p = add(o, scale(d, floor_t));
        const bool odd = (int(std::floor(p.x * 0.9f)) + int(std::floor(p.z * 0.9f))) & 1;
        // A pool of light around the spheres, fading into the distance.
        const float pool = std::exp(-(p.x * p.x * 0.03f + (p.z - 0.5f) * (p.z - 0.5f) * 0.02f));
        const float dist = length(sub(p, o));
        const float shade = (0.1f + 0.72f * pool) * (0.42f + 0.58f * light_at(p)) * std::exp(-dist * 0.055f);
        return {odd ? tile_a : tile_b, clampf(shade, 0.0f, 1.0f)};
    }
    const float up = clampf(d.y * 2.4f, 0.0f, 1.0f);
    return {sky, clampf(1.0f - up * (1.6f - 0.6f * up), 0.0f, 1.0f)};
}

static uint8_t colour_index(hit_colour c, int x, int y) {
    switch (c.m) {
    case sky: return dither_ramp(c.shade, x, y, SKY, SKY_N);
    case tile_a: return dither_ramp(c.shade, x, y, TILE_A, TILE_N);
    case tile_b: return dither_ramp(c.shade, x, y, TILE_B, TILE_N);
    case gold: return dither_ramp(c.shade, x, y, GOLD, GOLD_N);
    }
    return 0;
}

void paint_velmarik_12(picture& pic) {
    set_palette(pic);
    const vec3 eye{0.3f, 1.7f, -5.6f};
    const vec3 ahead = normalize(sub({0.0f, 1.7f, 0.0f}, eye));
    const vec3 right = normalize(cross({0.0f, 1.0f, 0.0f}, ahead));
    const vec3 up = cross(ahead, right);
    std::vector<hit_colour> image(64000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // Four rays per pixel; the ordered dither picks whose material shows,
            // so edges and distant tiles blend instead of stair-stepping.
            hit_colour subs[4];
            for (int k = 0; k < 4; ++k) {
                const float sx = (float(x) + 0.25f + 0.5f * float(k & 1) - 160.0f) / 200.0f;
                const float sy = (92.0f - float(y) - 0.25f - 0.5f * float(k >> 1)) / 200.0f;
                const vec3 d = normalize(add(ahead, add(scale(right, sx), scale(up, sy))));
                subs[k] = trace(eye, d, 0);
            }
            const hit_colour pick = subs[int(bayer8(x, y) * 4.0f)];
            float sum = 0.0f;
            int n = 0;
            for (const hit_colour& s : subs)
                if (s.m == pick.m) {
                    sum += s.shade;
                    ++n;
                }
            image[y * 320 + x] = {pick.m, sum / float(n)};
        }
    std::vector<logo_pixel> layer(64000, logo_pixel{logo_none, 0.0f});
    const logo_style name{30.0f, 0.1f, 0.025f, 2.4f, 0.42f, 3.0f, 3.0f};
    logo_render("Corvane Engine", 160, 56, name, layer.data());
    const logo_style article{16.0f, 0.1f, 0.03f, 1.2f, 0.4f, 2.0f, 2.0f};
    logo_render("the", 34, 22, article, layer.data());
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            hit_colour c = image[y * 320 + x];
            const logo_pixel& l = layer[y * 320 + x];
            if (l.part == logo_shadow) c.shade *= 1.0f - 0.6f * l.shade;
            pic.pixels[y * 320 + x] = colour_index(c, x, y);
        }
    logo_paint(pic, layer.data(), CHROME, CHROME_N, BEVEL, BEVEL_N, SKY);
    paint_glint(pic, 22, 36, 6, BEVEL, BEVEL_N);
    paint_glint(pic, 203, 31, 4, BEVEL, BEVEL_N);
}
