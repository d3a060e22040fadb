// Slide: the ray tracer's showpiece. A chrome sphere, a glass sphere and a
// gold one rest on an endless red and ivory checkerboard under a blue sky
// with soft clouds; the chrome mirrors the board and the sky, the glass
// bends them upside down, the sun casts soft shadows.
#include <cmath>
#include <memory>

#include "art_scene.h"

static constexpr ramp SKY = {64, 40};     // zenith blue to pale horizon
static constexpr ramp RED = {104, 32};    // red tiles, shadow to sunlit
static constexpr ramp IVORY = {136, 32};  // ivory tiles, shadow to white
static constexpr ramp GOLD = {168, 32};   // the gold sphere, brown to white
static constexpr ramp HAZE = {200, 24};   // the board fading into the horizon
static constexpr ramp CLOUD = {224, 32};  // cloud shadows to sunlit white
static constexpr ramp RAMPS[] = {SKY, RED, IVORY, GOLD, HAZE, CLOUD};

static const vec3 SUN = normalize({-0.55f, 0.65f, -0.45f});
static const vec3 ZENITH = {0.05f, 0.14f, 0.48f}, HORIZON = {0.68f, 0.80f, 0.94f};
static const vec3 RED_TILE = {0.78f, 0.10f, 0.06f}, IVORY_TILE = {0.92f, 0.88f, 0.76f};
static const vec3 GOLD_BODY = {0.90f, 0.62f, 0.16f};

enum material { MIRROR, GLASS, GILT };

struct sphere {
    vec3 c;
    float r;
    material kind;
};
static const sphere SPHERES[] = {
    {{0.0f, 1.35f, 0.0f}, 1.35f, MIRROR},
    {{-2.55f, 0.9f, 1.25f}, 0.9f, GLASS},
    {{2.2f, 0.65f, 1.9f}, 0.65f, GILT},
    {{1.05f, 0.32f, 2.75f}, 0.32f, MIRROR},
};
constexpr int SPHERE_COUNT = int(sizeof SPHERES / sizeof SPHERES[0]);

static vec3 sky(vec3 d)
{
    const float up = clampf(d.y, 0.0f, 1.0f);
    vec3 c = mix3(HORIZON, ZENITH, std::pow(up, 0.55f));
    // Soft cumulus on a plane high above, thinning toward the horizon.
    if (d.y > 0.02f) {
        const float t = 12.0f / d.y;
        const float cx = d.x * t * 0.045f, cz = d.z * t * 0.045f;
        float cl = fbm2(cx, cz, 5, 0.5f, 707u);
        cl = smoothstep(0.05f, 0.6f, cl) * smoothstep(0.02f, 0.25f, d.y);
        const float lit = 0.75f + 0.25f * fbm2(cx + 0.3f, cz - 0.2f, 3, 0.5f, 708u);
        c = mix3(c, scale(rgb(0.97f, 0.97f, 1.0f), lit), cl * 0.85f);
    }
    const float sun = std::pow(clampf(dot(d, SUN), 0.0f, 1.0f), 400.0f);
    return add(c, scale(rgb(1.0f, 0.95f, 0.8f), sun));
}

// Light reaching ground point p from the sun: spheres throw soft shadows,
// their penumbra widening with the distance to the occluder.
static float sunlight(vec3 p)
{
    float light = 1.0f;
    for (const sphere& s : SPHERES) {
        const vec3 oc = sub(s.c, p);
        const float t = dot(oc, SUN);
        if (t <= 0.0f) continue;
        const float miss = length(sub(oc, scale(SUN, t)));
        const float pen = 0.05f + 0.09f * t;
        light = std::fmin(light, smoothstep(s.r - pen, s.r + pen, miss));
    }
    // Contact darkening under each sphere.
    for (const sphere& s : SPHERES) {
        const float dx = p.x - s.c.x, dz = p.z - s.c.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        light *= 0.55f + 0.45f * smoothstep(0.0f, s.r * 1.1f, d);
    }
    return light;
}

// One axis of a box-filtered checker: the mean of a +-1 square wave of
// period 2 over a window `w` wide centred on p.
static float filtered_square(float p, float w)
{
    auto integral = [](float v) {
        const float h = v * 0.5f - std::floor(v * 0.5f);
        return 2.0f * std::fabs(h - 0.5f);
    };
    return (integral(p + 0.5f * w) - integral(p - 0.5f * w)) / w;
}

// The board at hit distance t along d: the checker is box-filtered by the
// pixel's footprint so that the far tiles melt into an even blend, then hazed.
static vec3 board(vec3 p, vec3 d, float t)
{
    constexpr float TILE = 1.6f;
    const float w = t * 0.0022f * (1.0f + 0.6f / std::fmax(std::fabs(d.y), 0.04f)) / TILE + 0.002f;
    const float ch = 0.5f + 0.5f * filtered_square(p.x / TILE, w) * filtered_square(p.z / TILE, w);
    const vec3 tile = mix3(RED_TILE, IVORY_TILE, ch);
    const float light = sunlight(p);
    const float diffuse = 0.25f + 0.75f * light * SUN.y;
    const vec3 lit = scale(tile, diffuse * 1.15f);
    const float haze = 1.0f - std::exp(-t * t * 0.00035f);
    return mix3(lit, HORIZON, clampf(haze, 0.0f, 1.0f));
}

static int nearest_sphere(vec3 o, vec3 d, float& t_hit, int skip)
{
    int hit = -1;
    t_hit = 1e30f;
    for (int i = 0; i < SPHERE_COUNT; ++i) {
        if (i == skip) continue;
        const float t = hit_sphere(o, d, SPHERES[i].c, SPHERES[i].r);
        if (t > 0.0f && t < t_hit) {
            t_hit = t;
            hit = i;
        }
    }
    return hit;
}

static vec3 trace(vec3 o, vec3 d, int depth, int skip);

static vec3 shade_sphere(const sphere& s, int index, vec3 p, vec3 d, int depth)
{
    const vec3 n = scale(sub(p, s.c), 1.0f / s.r);
    const float cosi = clampf(-dot(d, n), 0.0f, 1.0f);
    const vec3 refl_d = reflect(d, n);
    const float specular = std::pow(clampf(dot(refl_d, SUN), 0.0f, 1.0f), 60.0f);
    if (s.kind == GLASS) {
        // Glass: in through the front, out through the back, a faint green tint.
        vec3 in_d, out_d, colour;
        const float f = fresnel(cosi, 0.05f);
        if (refract(d, n, 1.0f / 1.5f, in_d)) {
            const float t2 = hit_sphere(p, in_d, s.c, s.r);
            const vec3 q = add(p, scale(in_d, t2 > 0.0f ? t2 : 0.0f));
            const vec3 n2 = scale(sub(s.c, q), 1.0f / s.r);
            if (!refract(in_d, n2, 1.5f, out_d)) out_d = reflect(in_d, n2);
            colour = mul3(depth > 0 ? trace(q, out_d, depth - 1, index) : sky(out_d), rgb(0.86f, 0.96f, 0.92f));
        } else {
            colour = sky(refl_d);
        }
        const vec3 mirror = depth > 0 ? trace(p, refl_d, depth - 1, index) : sky(refl_d);
        return add(mix3(colour, mirror, f), scale(rgb(1, 1, 1), specular * 1.2f));
    }
    const vec3 mirror = depth > 0 ? trace(p, refl_d, depth - 1, index) : sky(refl_d);
    if (s.kind == MIRROR) {
        const float f = fresnel(cosi, 0.62f);
        return add(scale(mirror, f * 0.95f), scale(rgb(1, 1, 1), specular * 1.4f));
    }
    const float diffuse = clampf(dot(n, SUN), 0.0f, 1.0f) * 0.6f + 0.22f;
    const vec3 body = scale(GOLD_BODY, diffuse);
    const vec3 tinted = mul3(mirror, scale(GOLD_BODY, 0.75f));
    return add(add(scale(body, 0.6f), tinted), scale(rgb(1.0f, 0.95f, 0.8f), specular * 1.3f));
}

static vec3 trace(vec3 o, vec3 d, int depth, int skip)
{
    float ts;
    const int s = nearest_sphere(o, d, ts, skip);
    const float tp = hit_plane_y(o, d, 0.0f);
    if (s >= 0 && (tp < 0.0f || ts < tp)) return shade_sphere(SPHERES[s], s, add(o, scale(d, ts)), d, depth);
    if (tp > 0.0f) return board(add(o, scale(d, tp)), d, tp);
    return sky(d);
}

// Which ramps a pixel may use: sky pixels keep off the board's ramps and the
// ground keeps off the cloud whites, so the horizon stays clean.
static uint16_t ramps_for(vec3 eye, vec3 d)
{
    float ts;
    const bool on_sphere = nearest_sphere(eye, d, ts, -1) >= 0;
    if (on_sphere) return 0x3F;
    if (d.y >= 0.0f) return 1u << 0 | 1u << 5 | 1u << 4;
    return 1u << 1 | 1u << 2 | 1u << 4 | 1u << 0;
}

static void set_palette(picture& pic)
{
    set_common_palette(pic);
    const vec3 sky_stops[] = {ZENITH, {0.20f, 0.36f, 0.72f}, {0.44f, 0.60f, 0.86f}, HORIZON, {0.95f, 0.97f, 1.0f}};
    set_ramp_f(pic, SKY, sky_stops, 5);
    const vec3 red[] = {{0.06f, 0.01f, 0.01f},
                        {0.30f, 0.04f, 0.03f},
                        {0.64f, 0.09f, 0.05f},
                        {0.92f, 0.22f, 0.10f},
                        {1.0f, 0.55f, 0.40f}};
    set_ramp_f(pic, RED, red, 5);
    const vec3 ivory[] = {
        {0.05f, 0.05f, 0.06f}, {0.30f, 0.29f, 0.28f}, {0.66f, 0.63f, 0.56f}, {0.96f, 0.92f, 0.80f}, {1.0f, 1.0f, 1.0f}};
    set_ramp_f(pic, IVORY, ivory, 5);
    const vec3 gold[] = {
        {0.08f, 0.04f, 0.0f}, {0.36f, 0.20f, 0.04f}, {0.72f, 0.46f, 0.10f}, {0.98f, 0.78f, 0.30f}, {1.0f, 1.0f, 0.9f}};
    set_ramp_f(pic, GOLD, gold, 5);
    const vec3 haze[] = {{0.62f, 0.30f, 0.24f}, {0.66f, 0.58f, 0.58f}, HORIZON};
    set_ramp_f(pic, HAZE, haze, 3);
    const vec3 cloud[] = {{0.40f, 0.46f, 0.62f}, {0.70f, 0.74f, 0.86f}, {1.0f, 1.0f, 1.0f}};
    set_ramp_f(pic, CLOUD, cloud, 3);
}

void paint_velmarik_07(picture& pic)
{
    set_palette(pic);
    const camera cam = make_camera({4.2f, 2.6f, 7.6f}, {-0.3f, 0.9f, 0.4f}, 1.05f);
    auto img = std::make_unique<canvas>();
    auto allowed = std::make_unique<uint16_t[]>(64000);
    static const float SUB[4][2] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            vec3 sum = {0, 0, 0};
            for (const auto& s : SUB) {
                const vec3 d = ray_through(cam, float(x) + s[0] - 0.5f, float(y) + s[1] - 0.5f);
                sum = add(sum, trace(cam.eye, d, 2, -1));
            }
            img->px[y * 320 + x] = scale(sum, 0.25f);
            allowed[y * 320 + x] = ramps_for(cam.eye, ray_through(cam, float(x), float(y)));
        }
    dither_canvas(pic, *img, RAMPS, 6, allowed.get());
}
