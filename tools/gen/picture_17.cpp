// Slide: a ringed gas giant and its cratered moon in deep space. The sun
// stands off to the left: the planet's banded clouds turn from cream to
// rust toward the night side, the rings throw their shadow across the
// bands and vanish into the planet's own shadow, and a violet and teal
// nebula drifts behind the star field.
#include <cmath>
#include <memory>

#include "art_scene.h"

static constexpr ramp SPACE = {64, 40};   // black through violet to rose
static constexpr ramp TEAL = {104, 24};   // the nebula's cold side
static constexpr ramp PLANET = {128, 48}; // night side to sunlit cream
static constexpr ramp RING = {176, 24};   // the rings' dusty tan
static constexpr ramp MOON = {200, 32};   // moon greys
static constexpr ramp STAR = {232, 24};   // starlight, blue-white
static constexpr ramp RAMPS[] = {SPACE, TEAL, PLANET, RING, MOON, STAR};

// Scene in pixel units, y up: the view looks along +z, orthographic.
static const vec3 PLANET_C = {196.0f, -8.0f, 0.0f};
constexpr float PLANET_R = 64.0f;
static const vec3 POLE = normalize({0.30f, 1.0f, -0.42f});  // the planet's axis and the ring plane's normal
constexpr float RING_IN = 1.32f * PLANET_R, RING_OUT = 2.25f * PLANET_R;
static const vec3 MOON_C = {62.0f, -58.0f, -40.0f};
constexpr float MOON_R = 19.0f;
static const vec3 SUN = normalize({-1.0f, 0.32f, -0.55f});

static float ring_density(float r) {
    const float u = (r - RING_IN) / (RING_OUT - RING_IN);
    if (u < 0.0f || u > 1.0f) return 0.0f;
    // Fine ringlets, a bright broad band and a dark gap two thirds out.
    float d = 0.55f + 0.25f * std::sin(u * 71.0f) * std::sin(u * 23.0f) + 0.2f * lattice_noise2(u * 60.0f, 0.5f, 1717u, 0);
    d *= 0.35f + 0.65f * smoothstep(0.0f, 0.25f, u);
    d *= 1.0f - 0.92f * (smoothstep(0.60f, 0.62f, u) - smoothstep(0.66f, 0.68f, u));
    d *= 1.0f - smoothstep(0.9f, 1.0f, u);
    return clampf(d, 0.0f, 1.0f);
}

// Where the ray (o, d) crosses the ring plane: distance and ring radius.
static bool ring_hit(vec3 o, vec3 d, float& t, float& radius) {
    const float den = dot(d, POLE);
    if (std::fabs(den) < 1e-5f) return false;
    t = dot(sub(PLANET_C, o), POLE) / den;
    if (t <= 0.0f) return false;
    radius = length(sub(add(o, scale(d, t)), PLANET_C));
    return radius > RING_IN && radius < RING_OUT;
}

static vec3 planet_surface(vec3 p) {
    const vec3 n = scale(sub(p, PLANET_C), 1.0f / PLANET_R);
    const float lat = dot(n, POLE);
    const vec3 east = normalize(cross(POLE, {0.0f, 0.0f, 1.0f}));
    const float lon = std::atan2(dot(n, cross(POLE, east)), dot(n, east));
    // Bands of latitude, stirred by turbulence that shears along them.
    const float swirl = 0.10f * lattice_fbm2(lon * 2.5f, lat * 9.0f, 4, 0.55f, 1701u, 0);
    const float band = lattice_fbm2(0.5f, (lat + swirl) * 7.0f, 4, 0.6f, 1702u, 0);
    const vec3 cream = {0.95f, 0.84f, 0.64f}, ochre = {0.80f, 0.56f, 0.30f}, rust = {0.56f, 0.30f, 0.16f};
    vec3 albedo = band > 0.0f ? mix3(ochre, cream, smoothstep(0.0f, 0.5f, band)) : mix3(ochre, rust, smoothstep(0.0f, -0.6f, band));
    // A great oval storm in the southern belt.
    const float sx = (lon - 0.35f) * 3.2f, sy = (lat + 0.33f) * 11.0f;
    const float storm = std::exp(-(sx * sx + sy * sy) * 0.9f);
    albedo = mix3(albedo, rgb(0.72f, 0.34f, 0.18f), storm * 0.8f);
    float light = clampf(dot(n, SUN), 0.0f, 1.0f);
    light = std::pow(light, 0.8f);
    // The rings' shadow on the clouds.
    float t, r;
    if (ring_hit(p, SUN, t, r)) light *= 1.0f - 0.8f * ring_density(r);
    const float limb = 0.55f + 0.45f * clampf(n.z * -1.0f, 0.0f, 1.0f);
    return scale(albedo, light * limb * 1.05f + 0.015f);
}

static vec3 ring_surface(vec3 p, float density) {
    // In the planet's shadow the ring goes dark.
    const float shade = hit_sphere(p, SUN, PLANET_C, PLANET_R) > 0.0f ? 0.06f : 1.0f;
    const float r = length(sub(p, PLANET_C));
    const float tone = 0.75f + 0.25f * lattice_noise2(r * 0.8f, 2.5f, 1718u, 0);
    return scale(rgb(0.82f, 0.72f, 0.56f), shade * tone * (0.45f + 0.55f * density));
}

// A cratered moon: bowl-shaped craters with bright rims, dark maria.
static vec3 moon_surface(vec3 p) {
    vec3 n = scale(sub(p, MOON_C), 1.0f / MOON_R);
    rng r = make_rng(1777u);
    float crater = 0.0f;
    for (int i = 0; i < 40; ++i) {
        const vec3 c = normalize({next_float(r) * 2.0f - 1.0f, next_float(r) * 2.0f - 1.0f, next_float(r) * 2.0f - 1.0f});
        const float size = 0.08f + 0.22f * next_float(r) * next_float(r);
        const float d = length(sub(n, c)) / size;
        if (d < 1.3f) {
            const vec3 out = normalize(sub(n, c));
            const float bowl = d < 1.0f ? -(1.0f - d * d) : 0.25f * (1.3f - d) / 0.3f;
            n = normalize(add(n, scale(out, -bowl * 0.35f)));
            crater += d < 1.0f ? 0.15f : 0.0f;
        }
    }
    const float maria = smoothstep(0.1f, 0.4f, lattice_fbm2(n.x * 2.0f + 5.0f, n.y * 2.0f + n.z, 3, 0.5f, 1779u, 0));
    const float albedo = 0.62f - 0.25f * maria + 0.1f * crater;
    const float light = clampf(dot(n, SUN), 0.0f, 1.0f);
    return scale(rgb(0.92f, 0.90f, 0.88f), albedo * light + 0.01f);
}

static vec3 space(int x, int y) {
    const float fx = float(x), fy = float(y);
    // Violet clouds with teal fringes, thickest across the upper left.
    const float warp = lattice_fbm2(fx / 70.0f, fy / 70.0f, 3, 0.5f, 1750u, 0);
    const float violet = smoothstep(-0.1f, 0.8f, lattice_fbm2(fx / 95.0f + warp, fy / 80.0f, 5, 0.55f, 1751u, 0));
    const float teal = smoothstep(0.15f, 0.8f, lattice_fbm2(fx / 60.0f - warp, fy / 75.0f + 4.0f, 5, 0.55f, 1752u, 0));
    const float lane = smoothstep(0.2f, 0.6f, lattice_fbm2(fx / 40.0f, fy / 40.0f, 4, 0.5f, 1753u, 0));
    const float place = clampf(1.25f - (fx * 0.55f + fy) / 250.0f, 0.2f, 1.0f);
    vec3 c = add(scale(rgb(0.62f, 0.16f, 0.64f), violet * place), scale(rgb(0.08f, 0.42f, 0.48f), teal * teal * place));
    c = scale(c, 1.0f - 0.7f * lane);
    const float star = star_at(x, y, 0.012f, 1760u);
    return add(c, scale(rgb(0.86f, 0.90f, 1.0f), star));
}

void paint_velmarik_17(picture& pic) {
    set_common_palette(pic);
    const vec3 space_stops[] = {{0.0f, 0.0f, 0.02f}, {0.12f, 0.03f, 0.16f}, {0.34f, 0.09f, 0.38f}, {0.66f, 0.30f, 0.60f},
                                {0.95f, 0.70f, 0.86f}};
    set_ramp_f(pic, SPACE, space_stops, 5);
    const vec3 teal[] = {{0.01f, 0.04f, 0.06f}, {0.05f, 0.22f, 0.28f}, {0.30f, 0.62f, 0.66f}};
    set_ramp_f(pic, TEAL, teal, 3);
    const vec3 planet[] = {{0.01f, 0.01f, 0.02f}, {0.16f, 0.07f, 0.04f}, {0.44f, 0.22f, 0.11f}, {0.74f, 0.50f, 0.27f},
                           {0.96f, 0.86f, 0.66f}, {1.0f, 0.98f, 0.90f}};
    set_ramp_f(pic, PLANET, planet, 6);
    const vec3 ring[] = {{0.04f, 0.03f, 0.03f}, {0.30f, 0.25f, 0.20f}, {0.62f, 0.54f, 0.42f}, {0.92f, 0.84f, 0.68f}};
    set_ramp_f(pic, RING, ring, 4);
    const vec3 moon[] = {{0.01f, 0.01f, 0.01f}, {0.20f, 0.20f, 0.21f}, {0.52f, 0.51f, 0.50f}, {0.90f, 0.89f, 0.86f}};
    set_ramp_f(pic, MOON, moon, 4);
    const vec3 star[] = {{0.20f, 0.22f, 0.32f}, {0.62f, 0.68f, 0.86f}, {1.0f, 1.0f, 1.0f}};
    set_ramp_f(pic, STAR, star, 3);

    auto img = std::make_unique<canvas>();
    auto allowed = std::make_unique<uint16_t[]>(64000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            vec3 c = {0, 0, 0};
            uint16_t uses = 0;
            // Two by two samples a pixel: the ring edges and the limbs stay smooth.
            for (int s = 0; s < 4; ++s) {
                const vec3 o = {float(x) + 0.25f + 0.5f * float(s & 1), 100.0f - float(y) - 0.25f - 0.5f * float(s >> 1), -400.0f};
                const vec3 d = {0.0f, 0.0f, 1.0f};
                const float tp = hit_sphere(o, d, PLANET_C, PLANET_R);
                const float tm = hit_sphere(o, d, MOON_C, MOON_R);
                vec3 sample;
                if (tp > 0.0f) {
                    sample = planet_surface(add(o, scale(d, tp)));
                    uses |= 1u << 2;
                } else if (tm > 0.0f) {
                    sample = moon_surface(add(o, scale(d, tm)));
                    uses |= 1u << 4;
                } else {
                    sample = space(x, y);
                    uses |= 1u << 0 | 1u << 1 | 1u << 5;
                }
                float tr, r;
                if (ring_hit(o, d, tr, r) && (tp < 0.0f || tr < tp)) {
                    const float a = ring_density(r);
                    sample = mix3(sample, ring_surface(add(o, scale(d, tr)), a), a * 0.9f);
                    uses |= 1u << 3;
                }
                c = add(c, sample);
            }
            img->px[y * 320 + x] = scale(c, 0.25f);
            allowed[y * 320 + x] = uses;
        }
    // A few bright stars with four-pointed glints, out in open space.
    rng r = make_rng(1790u);
    for (int i = 0; i < 9; ++i) {
        const int sx = next_int(r, 4, 315), sy = next_int(r, 4, 195);
        if (!(allowed[sy * 320 + sx] & 1u)) continue;
        const float size = 3.0f + 5.0f * next_float(r);
        for (int dy = -9; dy <= 9; ++dy)
            for (int dx = -9; dx <= 9; ++dx) {
                const int px = sx + dx, py = sy + dy;
                if (px < 0 || px >= 320 || py < 0 || py >= 200 || !(allowed[py * 320 + px] & 1u)) continue;
                const float ax = std::fabs(float(dx)), ay = std::fabs(float(dy));
                const float arm = std::exp(-ay * 2.0f) * std::fmax(0.0f, 1.0f - ax / size) +
                                  std::exp(-ax * 2.0f) * std::fmax(0.0f, 1.0f - ay / size);
                const float core = std::exp(-(ax * ax + ay * ay) * 0.6f);
                vec3& c = img->px[py * 320 + px];
                c = add(c, scale(rgb(0.85f, 0.9f, 1.0f), clampf(arm * 0.7f + core, 0.0f, 1.2f)));
            }
    }
    dither_canvas(pic, *img, RAMPS, 6, allowed.get());
}
