// Slide: liquid chrome. A cluster of metaballs, blobs whose fields melt
// into one another, hangs over a black mirror floor in a dark studio. Their
// chrome mirrors a world of blue sky over a burnished gold ground, split by
// a white horizon, as the chrome logos of the time did; two studio lamps
// leave hot highlights, and the floor gives back a dim image of it all.
#include <cmath>
#include <memory>

#include "art_scene.h"

static constexpr ramp SKY = {64, 56};      // the chrome's sky: navy to white
static constexpr ramp GROUND = {120, 56};  // the chrome's ground: black-brown to pale gold
static constexpr ramp STUDIO = {176, 48};  // the studio backdrop: black to violet
static constexpr ramp FLOOR = {224, 32};   // the mirror floor's dim tones
static constexpr ramp RAMPS[] = {SKY, GROUND, STUDIO, FLOOR};

struct blob {
    vec3 c;
    float r;
};
static const blob BLOBS[] = {
    {{0.0f, 1.5f, 0.0f}, 0.85f},    {{1.15f, 2.05f, 0.3f}, 0.55f},  {{-1.25f, 1.1f, 0.35f}, 0.62f},
    {{0.6f, 0.62f, 0.55f}, 0.45f},  {{-0.5f, 2.45f, -0.3f}, 0.48f}, {{2.1f, 1.35f, -0.2f}, 0.4f},
    {{-2.2f, 2.05f, -0.4f}, 0.34f}, {{1.55f, 2.95f, -0.6f}, 0.28f},
};
constexpr float FLOOR_Y = 0.0f;
static const vec3 KEY = normalize({-0.6f, 0.7f, 0.45f}), FILL = normalize({0.8f, 0.35f, 0.3f});

// Each blob's field falls smoothly from 1 at its centre to 0 at its reach;
// the surface is where the summed field is THRESHOLD. A lone blob's surface
// is a sphere of its radius; near one another they melt together.
constexpr float THRESHOLD = 0.25f;
static const float REACH_PER_RADIUS = 1.0f / std::sqrt(1.0f - std::cbrt(THRESHOLD));

static float field(vec3 p)
{
    float f = 0.0f;
    for (const blob& b : BLOBS) {
        const float reach = b.r * REACH_PER_RADIUS;
        const float dx = p.x - b.c.x, dy = p.y - b.c.y, dz = p.z - b.c.z;
        const float s2 = (dx * dx + dy * dy + dz * dz) / (reach * reach);
        if (s2 < 1.0f) f += (1.0f - s2) * (1.0f - s2) * (1.0f - s2);
    }
    return f;
}

static vec3 field_normal(vec3 p)
{
    vec3 g = {0, 0, 0};
    for (const blob& b : BLOBS) {
        const float reach = b.r * REACH_PER_RADIUS;
        const vec3 d = sub(p, b.c);
        const float s2 = dot(d, d) / (reach * reach);
        if (s2 < 1.0f) g = add(g, scale(d, (1.0f - s2) * (1.0f - s2) / (reach * reach)));
    }
    return normalize(g);  // the field falls outward, so this points out
}

// Marches the ray to the blobs' surface: straight to the nearest blob's
// reach while outside them all (the field is 0 there), short steps inside,
// then a bisection.
static bool hit_blobs(vec3 o, vec3 d, float& t_hit)
{
    // Rays that miss the sphere round every blob's reach miss them all.
    static const vec3 centre = {0.0f, 1.8f, 0.0f};
    static const float bound = [] {
        float r = 0.0f;
        for (const blob& b : BLOBS) r = std::fmax(r, length(sub(b.c, centre)) + b.r * REACH_PER_RADIUS);
        return r;
    }();
    const vec3 oc = sub(o, centre);
    const float half_b = dot(oc, d), disc = half_b * half_b - (dot(oc, oc) - bound * bound);
    if (disc < 0.0f) return false;
    float t = std::fmax(0.0f, -half_b - std::sqrt(disc)), prev = t;
    const float t_end = -half_b + std::sqrt(disc);
    for (int i = 0; i < 300 && t < t_end; ++i) {
        const vec3 p = {o.x + d.x * t, o.y + d.y * t, o.z + d.z * t};
        float outside = 1e30f;
        for (const blob& b : BLOBS) {
            const float dx = p.x - b.c.x, dy = p.y - b.c.y, dz = p.z - b.c.z;
            const float gap = std::sqrt(dx * dx + dy * dy + dz * dz) - b.r * REACH_PER_RADIUS;
            outside = gap < outside ? gap : outside;
        }
        if (outside > 0.0f) {
            prev = t;
            t += outside + 1e-3f;
            continue;
        }
        const float f = field(p);
        if (f >= THRESHOLD) {
            float lo = prev, hi = t;
            for (int k = 0; k < 8; ++k) {
                const float mid = 0.5f * (lo + hi);
                (field(add(o, scale(d, mid))) >= THRESHOLD ? hi : lo) = mid;
            }
            t_hit = hi;
            return true;
        }
        // Step by what the field has left to climb: it rises by about 0.5
        // per unit of distance near the surface.
        prev = t;
        t += std::fmax(0.015f, (THRESHOLD - f) * 0.6f);
    }
    return false;
}

// What the chrome mirrors in direction r: sky over a gold ground with a
// white horizon, and the studio lamps.
static vec3 chrome_world(vec3 r)
{
    vec3 c;
    if (r.y >= 0.0f) {
        const float up = std::pow(r.y, 0.45f);
        c = mix3(rgb(0.92f, 0.96f, 1.0f), rgb(0.06f, 0.16f, 0.52f), up);
    } else {
        const float down = std::pow(-r.y, 0.4f);
        c = mix3(rgb(0.98f, 0.82f, 0.50f), rgb(0.12f, 0.05f, 0.01f), down);
    }
    const float key = std::pow(clampf(dot(r, KEY), 0.0f, 1.0f), 90.0f);
    const float fill = std::pow(clampf(dot(r, FILL), 0.0f, 1.0f), 40.0f);
    return add(c, scale(rgb(1.0f, 1.0f, 1.0f), key * 1.5f + fill * 0.5f));
}

static vec3 chrome(vec3 p, vec3 d)
{
    const vec3 n = field_normal(p);
    const vec3 r = reflect(d, n);
    // Creases between blobs see less of the world.
    const float crease = smoothstep(0.0f, 0.5f, -dot(d, n) + 0.15f);
    return scale(chrome_world(r), 0.45f + 0.55f * crease);
}

// The studio behind: a violet glow behind the blobs fading into black.
static vec3 studio(vec3 d)
{
    const float glow = std::exp(-(d.x * d.x * 2.5f + (d.y - 0.1f) * (d.y - 0.1f) * 6.0f));
    return scale(rgb(0.30f, 0.14f, 0.46f), 0.12f + 0.6f * glow);
}

// Which surface a camera ray meets, for the ramps it may use.
enum surface { BACKDROP, CHROME, MIRROR };

static vec3 trace(vec3 o, vec3 d, surface& what)
{
    float t;
    if (hit_blobs(o, d, t)) {
        what = CHROME;
        return chrome(add(o, scale(d, t)), d);
    }
    const float tf = hit_plane_y(o, d, FLOOR_Y);
    if (tf > 0.0f) {
        what = MIRROR;
        const vec3 p = add(o, scale(d, tf));
        const vec3 r = {d.x, -d.y, d.z};
        // The floor: black glass that gives back a dim, darkening image.
        float tr;
        const vec3 mirrored = hit_blobs(p, r, tr) ? chrome(add(p, scale(r, tr)), r) : studio(r);
        const float fade = std::exp(-0.12f * tf) * 0.55f;
        const vec3 lamp =
            scale(rgb(0.30f, 0.16f, 0.42f), 0.25f * std::exp(-(p.x * p.x + (p.z - 0.5f) * (p.z - 0.5f)) * 0.08f));
        // Far off, the floor curves up into the backdrop, as a studio's
        // cyclorama does: no edge at the horizon.
        return mix3(add(scale(mirrored, fade), lamp), studio(d), smoothstep(8.0f, 40.0f, tf));
    }
    what = BACKDROP;
    return studio(d);
}

void paint_velmarik_17(picture& pic)
{
    set_common_palette(pic);
    const vec3 sky[] = {
        {0.01f, 0.02f, 0.08f}, {0.06f, 0.16f, 0.50f}, {0.34f, 0.52f, 0.86f}, {0.92f, 0.96f, 1.0f}, {1.0f, 1.0f, 1.0f}};
    set_ramp_f(pic, SKY, sky, 5);
    const vec3 ground[] = {{0.02f, 0.01f, 0.0f},
                           {0.14f, 0.06f, 0.01f},
                           {0.50f, 0.30f, 0.10f},
                           {0.98f, 0.82f, 0.50f},
                           {1.0f, 0.98f, 0.88f}};
    set_ramp_f(pic, GROUND, ground, 5);
    const vec3 studio_stops[] = {
        {0.0f, 0.0f, 0.0f}, {0.05f, 0.02f, 0.08f}, {0.14f, 0.07f, 0.22f}, {0.30f, 0.15f, 0.46f}};
    set_ramp_f(pic, STUDIO, studio_stops, 4);
    const vec3 floor_stops[] = {
        {0.0f, 0.0f, 0.01f}, {0.05f, 0.06f, 0.14f}, {0.18f, 0.20f, 0.34f}, {0.42f, 0.40f, 0.40f}};
    set_ramp_f(pic, FLOOR, floor_stops, 4);

    const camera cam = make_camera({0.3f, 2.0f, 7.2f}, {0.0f, 1.45f, 0.0f}, 0.95f);
    static const uint16_t USES[] = {1u << 2, 1u << 0 | 1u << 1, 1u << 0 | 1u << 1 | 1u << 2 | 1u << 3};
    auto img = std::make_unique<canvas>();
    auto allowed = std::make_unique<uint16_t[]>(64000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            vec3 sum = {0, 0, 0};
            unsigned uses = 0;
            for (int s = 0; s < 4; ++s) {
                surface what;
                sum = add(sum, trace(cam.eye,
                                     ray_through(cam, float(x) - 0.25f + 0.5f * float(s & 1),
                                                 float(y) - 0.25f + 0.5f * float(s >> 1)),
                                     what));
                uses |= USES[what];
            }
            img->px[y * 320 + x] = scale(sum, 0.25f);
            allowed[y * 320 + x] = uint16_t(uses);
        }
    dither_canvas(pic, *img, RAMPS, 4, allowed.get());
}
