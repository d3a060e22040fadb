// Slide: sunset over a sea of mirrored pillars. A striped sun sinks behind
// rows of chrome columns that rise from a still dark sea; their faces mirror
// the teal sky behind the viewer and the burning horizon beside them, and
// the sea mirrors everything, with a glittering path of sunlight.
#include <cmath>
#include <memory>

#include "art_scene.h"

static constexpr ramp DUSK = {64, 64};    // night blue through teal to gold and white
static constexpr ramp STEEL = {128, 32};  // shadowed chrome: black to steel blue
static constexpr ramp SEA = {160, 32};    // the dark water
static constexpr ramp FIRE = {192, 32};   // dark umber through orange to yellow
static constexpr ramp TEAL = {224, 32};   // deep sea blue through teal to aqua
static constexpr ramp RAMPS[] = {DUSK, STEEL, SEA, FIRE, TEAL};

static const vec3 SUN_DIR = normalize({0.0f, 0.085f, 1.0f});
static const vec3 AFTERGLOW = normalize({-0.8f, 0.25f, -0.55f});
constexpr float CELL = 6.0f;  // pillar spacing

static vec3 sky(vec3 d)
{
    const float e = d.y;
    // Gradient from the burning horizon up to the indigo zenith; behind the
    // viewer (d.z < 0) the glow dies away.
    const float toward = 0.5f + 0.5f * d.z;
    const float h = clampf(e * 3.2f, 0.0f, 1.0f);
    const vec3 horizon = mix3(rgb(0.36f, 0.50f, 0.58f), rgb(0.98f, 0.50f, 0.20f), toward * toward);
    const vec3 mid = mix3(rgb(0.08f, 0.24f, 0.36f), rgb(0.14f, 0.38f, 0.46f), toward);
    const vec3 top = rgb(0.02f, 0.05f, 0.15f);
    vec3 c = h < 0.35f ? mix3(horizon, mid, h / 0.35f) : mix3(mid, top, (h - 0.35f) / 0.65f);
    // Thin streaks of cloud lit from below.
    if (e > 0.01f) {
        const float t = 1.0f / e;
        const float cl = smoothstep(0.25f, 0.7f, lattice_fbm2(d.x * t * 0.6f, d.z * t * 4.0f, 4, 0.5f, 1801u, 0)) *
                         smoothstep(0.02f, 0.08f, e) * smoothstep(0.5f, 0.15f, e);
        c = mix3(c,
                 mix3(rgb(0.10f, 0.20f, 0.30f), rgb(1.0f, 0.62f, 0.34f), toward * toward * smoothstep(0.25f, 0.04f, e)),
                 cl * 0.75f);
    }
    // The sun: a large disc cut by horizontal bars that widen toward its foot.
    const float sx = d.x / 0.13f, sy = (e - SUN_DIR.y) / 0.13f;
    const float r2 = sx * sx + sy * sy;
    const float glow = std::exp(-r2 * 0.35f) * 0.35f;
    c = add(c, scale(rgb(1.0f, 0.45f, 0.15f), glow * toward));
    if (r2 < 1.0f && d.z > 0.0f) {
        const float band = -sy * 5.0f;
        if (sy > 0.25f || band - std::floor(band) > (0.25f - sy) * 0.45f) {
            const vec3 disc =
                mix3(rgb(1.0f, 0.62f, 0.16f), rgb(1.0f, 1.0f, 0.70f), clampf(sy * 0.6f + 0.45f, 0.0f, 1.0f));
            c = mix3(c, disc, smoothstep(1.0f, 0.94f, r2));
        }
    }
    return c;
}

constexpr float RADIUS = 0.9f;   // pillar radius
constexpr int FIELD_DEPTH = 34;  // rows of cells that hold pillars

// Pillars stand on every cell of the field, their tops rising and falling
// in a slow wave; a lane of open water leads from the viewer to the sun.
static float cell_height(int cx, int cz)
{
    if (cz < 1 || cz > FIELD_DEPTH || cx == 0) return 0.0f;
    const float x = float(cx), z = float(cz);
    return 2.0f + 0.9f * std::sin(z * 0.55f + x * 0.9f) + 0.5f * std::cos(x * 0.45f - z * 0.2f);
}

// Ray against the vertical pillar of radius RADIUS and height h standing on
// (cx, cz): the distance and the surface normal (side or flat top).
static bool hit_cylinder(vec3 o, vec3 d, float cx, float cz, float h, float& t_hit, vec3& n)
{
    const float ox = o.x - cx, oz = o.z - cz;
    const float a = d.x * d.x + d.z * d.z;
    bool found = false;
    if (a > 1e-10f) {
        const float b = ox * d.x + oz * d.z, c = ox * ox + oz * oz - RADIUS * RADIUS;
        const float disc = b * b - a * c;
        if (disc >= 0.0f) {
            const float t = (-b - std::sqrt(disc)) / a;
            const float y = o.y + d.y * t;
            if (t > 1e-3f && y <= h) {
                t_hit = t;
                n = {(ox + d.x * t) / RADIUS, 0.0f, (oz + d.z * t) / RADIUS};
                found = true;
            }
        }
    }
    // The flat top, for rays coming down onto it.
    if (d.y < 0.0f) {
        const float t = (h - o.y) / d.y;
        const float px = ox + d.x * t, pz = oz + d.z * t;
        if (t > 1e-3f && px * px + pz * pz <= RADIUS * RADIUS && (!found || t < t_hit)) {
            t_hit = t;
            n = {0.0f, 1.0f, 0.0f};
            found = true;
        }
    }
    return found;
}

// Walks the ray through the grid of cells (2-D DDA over x and z) and returns
// the nearest pillar hit within `t_max`.
static bool hit_pillars(vec3 o, vec3 d, float t_max, float& t_hit, vec3& n)
{
    int cx = int(std::floor(o.x / CELL + 0.5f)), cz = int(std::floor(o.z / CELL + 0.5f));
    const int step_x = d.x > 0.0f ? 1 : -1, step_z = d.z > 0.0f ? 1 : -1;
    const float inv_x = std::fabs(d.x) > 1e-8f ? 1.0f / std::fabs(d.x) : 1e30f;
    const float inv_z = std::fabs(d.z) > 1e-8f ? 1.0f / std::fabs(d.z) : 1e30f;
    const float edge_x = (float(cx) + 0.5f * float(step_x)) * CELL, edge_z = (float(cz) + 0.5f * float(step_z)) * CELL;
    float next_x = std::fabs(edge_x - o.x) * inv_x, next_z = std::fabs(edge_z - o.z) * inv_z;
    const float dx = CELL * inv_x, dz = CELL * inv_z;
    float t = 0.0f;
    for (int i = 0; i < 300 && t < t_max; ++i) {
        const float h = cell_height(cx, cz);
        if (h > 0.0f && (o.y + d.y * t < h || o.y + d.y * std::fmin(next_x, next_z) < h) &&
            hit_cylinder(o, d, float(cx) * CELL, float(cz) * CELL, h, t_hit, n) && t_hit < t_max)
            return true;
        // Rays climbing above the tallest pillar, or leaving the field, meet nothing more.
        if (d.y > 0.0f && o.y + d.y * t > 3.5f) return false;
        if ((step_z > 0 && cz > FIELD_DEPTH) || (step_z < 0 && cz < 0)) return false;
        if (next_x < next_z) {
            t = next_x;
            next_x += dx;
            cx += step_x;
        } else {
            t = next_z;
            next_z += dz;
            cz += step_z;
        }
    }
    return false;
}

// The sea's look in direction d at point p, without further reflections of
// pillars: the mirrored sky, the sun's glitter path, the water's own depth.
static vec3 sea_colour(vec3 p, vec3 d, const vec3& mirrored, float dist, bool glitter)
{
    const float rx = lattice_fbm2(p.x * 0.35f, p.z * 1.4f, 3, 0.5f, 1811u, 0);
    const float f = fresnel(clampf(-d.y, 0.0f, 1.0f), 0.04f);
    vec3 c = mix3(rgb(0.01f, 0.03f, 0.06f), mirrored, clampf(0.25f + f * 1.3f, 0.0f, 0.9f));
    // Glitter: ripples that catch the low sun in a column below it.
    const float path = std::exp(-d.x * d.x / (0.004f + 0.0006f * dist));
    const float glint = glitter ? smoothstep(0.25f, 0.8f, rx) * path : 0.0f;
    c = add(c, scale(rgb(1.0f, 0.62f, 0.25f), glint * 0.8f));
    return c;
}

// `direct`: the ray comes from the eye, not from a pillar's mirror (whose
// tiny image of the sun's glitter would only sparkle).
static vec3 trace(vec3 o, vec3 d, int depth, bool direct)
{
    const float t_sea = hit_plane_y(o, d, 0.0f);
    float tp;
    vec3 n;
    const bool pillar = hit_pillars(o, d, t_sea > 0.0f ? t_sea : 400.0f, tp, n);
    if (pillar) {
        const vec3 p = add(o, scale(d, tp));
        const vec3 r = reflect(d, n);
        // Pillars mirror only the sky and the open sea: their images of one
        // another would be slivers too thin to draw.
        const vec3 mirror =
            r.y >= 0.0f ? sky(r) : sea_colour(add(p, scale(r, p.y / -r.y)), r, sky({r.x, -r.y, r.z}), 50.0f, false);
        // Polished metal, a little darker than a perfect mirror, and
        // darker still toward the water line; a bright rim where the faces
        // turn away and catch the horizon's glow.
        const float foot = 0.7f + 0.3f * smoothstep(0.0f, 1.5f, p.y);
        const float rim = fresnel(clampf(-dot(d, n), 0.0f, 1.0f), 0.32f);
        // The afterglow behind the viewer draws a soft streak down each column.
        const float streak = std::pow(clampf(dot(r, AFTERGLOW), 0.0f, 1.0f), 12.0f);
        return add(scale(mul3(mirror, rgb(0.86f, 0.96f, 1.0f)), rim * foot),
                   scale(rgb(0.45f, 0.80f, 0.85f), streak * 0.55f));
    }
    if (t_sea > 0.0f) {
        const vec3 p = add(o, scale(d, t_sea));
        const float rx = lattice_fbm2(p.x * 0.5f, p.z * 1.6f, 2, 0.5f, 1812u, 0);
        const vec3 r = normalize({d.x + rx * 0.01f, -d.y, d.z});
        const vec3 mirrored = depth > 0 ? trace(add(p, {0.0f, 0.01f, 0.0f}), r, depth - 1, false) : sky(r);
        const vec3 c = sea_colour(p, d, mirrored, t_sea, direct);
        // The far sea fades into the horizon's haze.
        return mix3(c, sky({d.x, 0.002f, d.z}), smoothstep(60.0f, 300.0f, t_sea) * 0.8f);
    }
    return sky(d);
}

void paint_velmarik_18(picture& pic)
{
    set_common_palette(pic);
    const vec3 dusk[] = {{0.01f, 0.03f, 0.10f}, {0.05f, 0.15f, 0.27f}, {0.13f, 0.37f, 0.47f}, {0.48f, 0.56f, 0.52f},
                         {0.98f, 0.56f, 0.24f}, {1.0f, 0.84f, 0.44f},  {1.0f, 1.0f, 0.80f}};
    set_ramp_f(pic, DUSK, dusk, 7);
    const vec3 steel[] = {{0.0f, 0.0f, 0.01f}, {0.05f, 0.09f, 0.14f}, {0.20f, 0.30f, 0.40f}, {0.50f, 0.64f, 0.72f}};
    set_ramp_f(pic, STEEL, steel, 4);
    const vec3 sea[] = {{0.0f, 0.0f, 0.02f}, {0.02f, 0.05f, 0.10f}, {0.06f, 0.14f, 0.22f}};
    set_ramp_f(pic, SEA, sea, 3);
    const vec3 fire[] = {{0.10f, 0.06f, 0.04f}, {0.45f, 0.22f, 0.08f}, {0.96f, 0.50f, 0.14f}, {1.0f, 0.84f, 0.36f}};
    set_ramp_f(pic, FIRE, fire, 4);
    const vec3 teal[] = {{0.02f, 0.06f, 0.10f}, {0.08f, 0.24f, 0.34f}, {0.30f, 0.58f, 0.66f}, {0.72f, 0.90f, 0.92f}};
    set_ramp_f(pic, TEAL, teal, 4);

    const camera cam = make_camera({0.0f, 1.6f, 0.0f}, {0.0f, 2.4f, 40.0f}, 1.15f);
    auto img = std::make_unique<canvas>();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            vec3 sum = {0, 0, 0};
            for (int s = 0; s < 2; ++s) {
                const vec3 d = ray_through(cam, float(x) + (s ? 0.25f : -0.25f), float(y) + (s ? 0.25f : -0.25f));
                sum = add(sum, trace(cam.eye, d, 2, true));
            }
            img->px[y * 320 + x] = scale(sum, 0.5f);
        }
    dither_canvas(pic, *img, RAMPS, 5, nullptr);
}
