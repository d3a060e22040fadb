// Slide: a fractal landscape. Snow-capped ridges rise behind green foothills
// above a still mountain lake that mirrors them; the far range fades blue
// into the haze and the afternoon sun throws the valleys into shadow.
#include <cmath>
#include <memory>
#include <vector>

#include "art_scene.h"

static constexpr ramp SKY = {64, 32};     // zenith to horizon haze
static constexpr ramp FAR = {96, 32};     // distant ranges in the haze
static constexpr ramp GRASS = {128, 32};  // meadows and forest
static constexpr ramp ROCK = {160, 32};   // cliffs and scree
static constexpr ramp SNOW = {192, 32};   // blue shadowed snow to sunlit white
static constexpr ramp WATER = {224, 32};  // the lake's own dark depths
static constexpr ramp RAMPS[] = {SKY, FAR, GRASS, ROCK, SNOW, WATER};

static const vec3 SUN = normalize({0.7f, 0.45f, -0.45f});
static const vec3 ZENITH = {0.10f, 0.24f, 0.58f}, HORIZON = {0.70f, 0.78f, 0.88f};
static const vec3 HAZE = {0.62f, 0.70f, 0.84f};

// The height field: grids of GRID x GRID samples, CELL world units apart,
// covering x in [-GRID*CELL/2, GRID*CELL/2) and z in [0, GRID*CELL): the
// height, the sunlight the terrain's shadows leave, a detail noise for the
// ground's colour and a map of the woods.
constexpr int GRID = 320;
constexpr float CELL = 2.0f;
constexpr float WATER_LEVEL = 0.0f;

struct terrain {
    std::vector<float> height, shadow, detail, woods;
    float highest;
};

// Ridged multifractal: sharp crests where the noise crosses zero, each
// octave weighted by the one before so that valleys stay smooth.
static float ridges(float x, float z)
{
    float f = 1.0f / 110.0f, amp = 1.0f, weight = 1.0f, sum = 0.0f;
    for (int o = 0; o < 5; ++o) {
        float signal = 1.0f - std::fabs(lattice_noise2(x * f, z * f, 900u + uint32_t(o), 0));
        signal *= signal * weight;
        weight = clampf(signal * 1.6f, 0.0f, 1.0f);
        sum += signal * amp;
        amp *= 0.47f;
        f *= 2.07f;
    }
    return sum;
}

// `shore`: the distance of the lake's far shore at this x.
static float landscape(float x, float z, float shore)
{
    // A lake in front, foothills behind its far shore, then the high range.
    const float hills = 0.5f + 0.5f * lattice_fbm2(x * 0.013f, z * 0.013f, 4, 0.5f, 950u, 0);
    const float land = smoothstep(shore - 30.0f, shore + 45.0f, z);
    const float range = smoothstep(200.0f, 340.0f, z);
    const float massif = 0.55f + 0.45f * lattice_fbm2(x * 0.004f + 3.0f, z * 0.004f, 2, 0.5f, 960u, 0);
    return -5.0f + land * (6.0f + 30.0f * hills * hills) + range * massif * ridges(x, z) * 80.0f;
}

static float sample(const std::vector<float>& grid, float x, float z)
{
    float gx = x / CELL + float(GRID) / 2.0f, gz = z / CELL;
    constexpr float LIMIT = float(GRID) - 1.001f;
    gx = gx < 0.0f ? 0.0f : (gx > LIMIT ? LIMIT : gx);
    gz = gz < 0.0f ? 0.0f : (gz > LIMIT ? LIMIT : gz);
    const int ix = int(gx), iz = int(gz);
    const float fx = gx - float(ix), fz = gz - float(iz);
    const float* row = &grid[size_t(iz) * GRID + size_t(ix)];
    const float top = row[0] + (row[1] - row[0]) * fx;
    const float bottom = row[GRID] + (row[GRID + 1] - row[GRID]) * fx;
    return top + (bottom - top) * fz;
}

static float ground(const terrain& t, float x, float z) { return sample(t.height, x, z); }

static void build_terrain(terrain& t)
{
    const size_t n = size_t(GRID) * GRID;
    t.height.resize(n);
    t.detail.resize(n);
    t.woods.resize(n);
    float shore[GRID];
    for (int ix = 0; ix < GRID; ++ix) {
        const float x = (float(ix) - float(GRID) / 2.0f) * CELL;
        shore[ix] = 125.0f + 35.0f * lattice_fbm2(x * 0.008f, 3.0f, 3, 0.5f, 940u, 0) - std::fabs(x) * 0.2f;
    }
    for (int iz = 0; iz < GRID; ++iz)
        for (int ix = 0; ix < GRID; ++ix) {
            const float x = (float(ix) - float(GRID) / 2.0f) * CELL, z = float(iz) * CELL;
            t.height[size_t(iz) * GRID + size_t(ix)] = landscape(x, z, shore[ix]);
            t.detail[size_t(iz) * GRID + size_t(ix)] = lattice_fbm2(x * 0.09f, z * 0.09f, 2, 0.55f, 990u, 0);
            t.woods[size_t(iz) * GRID + size_t(ix)] = lattice_fbm2(x * 0.03f, z * 0.05f, 3, 0.6f, 992u, 0);
        }
    t.highest = 0.0f;
    for (float h : t.height) t.highest = std::fmax(t.highest, h);
    // Soft sun shadows: march from each sample toward the sun and keep the
    // narrowest clearance over the terrain.
    t.shadow.assign(n, 1.0f);
    for (int iz = 0; iz < GRID; ++iz)
        for (int ix = 0; ix < GRID; ++ix) {
            const float x0 = (float(ix) - float(GRID) / 2.0f) * CELL, z0 = float(iz) * CELL;
            const float h0 = t.height[size_t(iz) * GRID + size_t(ix)] + 0.3f;
            float lit = 1.0f;
            for (float d = 2.0f; d < 250.0f && lit > 0.0f; d *= 1.15f) {
                const vec3 p = {x0 + SUN.x * d, h0 + SUN.y * d, z0 + SUN.z * d};
                if (p.y > t.highest) break;
                const float clear = p.y - ground(t, p.x, p.z);
                lit = std::fmin(lit, clampf(clear / (0.07f * d) + 0.5f, 0.0f, 1.0f));
            }
            t.shadow[size_t(iz) * GRID + size_t(ix)] = lit;
        }
}

static vec3 sky(vec3 d)
{
    const float up = clampf(d.y, 0.0f, 1.0f);
    vec3 c = mix3(HORIZON, ZENITH, std::pow(up, 0.5f));
    if (d.y > 0.01f) {
        const float t = 1.0f / d.y;
        const float cl = smoothstep(0.15f, 0.7f, lattice_fbm2(d.x * t * 0.9f, d.z * t * 2.4f, 5, 0.55f, 977u, 0));
        c = mix3(c, rgb(0.93f, 0.94f, 0.97f), cl * 0.7f * smoothstep(0.01f, 0.2f, d.y));
    }
    const float glow = std::pow(clampf(dot(d, SUN), 0.0f, 1.0f), 8.0f);
    return mix3(c, rgb(1.0f, 0.96f, 0.86f), glow * 0.35f);
}

// Height of the ray point at distance s above the terrain or the lake.
static float clearance(const terrain& t, vec3 o, vec3 d, float s)
{
    const float h = ground(t, o.x + d.x * s, o.z + d.z * s);
    return o.y + d.y * s - (h > WATER_LEVEL ? h : WATER_LEVEL);
}

// Marches the ray against the height field; the distance to the surface or
// -1. Written with plain arithmetic: it takes millions of steps a picture.
static float march(const terrain& t, vec3 o, vec3 d, float t_max)
{
    float s = 0.5f, prev = 0.0f;
    while (s < t_max) {
        const float gap = clearance(t, o, d, s);
        if (gap < 0.0f) {
            // Bisect between the last point above and this one.
            float lo = prev, hi = s;
            for (int i = 0; i < 6; ++i) {
                const float mid = 0.5f * (lo + hi);
                (clearance(t, o, d, mid) < 0.0f ? hi : lo) = mid;
            }
            return hi;
        }
        if (d.y > 0.0f && o.y + d.y * s > t.highest) break;
        prev = s;
        const float least = 0.003f * s + 0.05f;
        s += gap * 0.4f > least ? gap * 0.4f : least;
    }
    return -1.0f;
}

static vec3 land(const terrain& t, vec3 p, float dist)
{
    const float e = CELL;
    const float hx = ground(t, p.x + e, p.z) - ground(t, p.x - e, p.z);
    const float hz = ground(t, p.x, p.z + e) - ground(t, p.x, p.z - e);
    const vec3 n = normalize({-hx, 2.0f * e, -hz});
    const float steep = 1.0f - n.y;
    const float grain = sample(t.detail, p.x, p.z);
    const float h = p.y + 8.0f * grain;
    // Meadows on gentle ground, rock on steep faces, snow high and flat.
    const vec3 meadow = mix3(rgb(0.16f, 0.28f, 0.07f), rgb(0.36f, 0.42f, 0.15f), 0.5f + 0.5f * grain);
    const float forest = smoothstep(-0.05f, 0.2f, sample(t.woods, p.x, p.z)) * smoothstep(75.0f, 40.0f, h);
    const vec3 grass = mix3(meadow, rgb(0.07f, 0.17f, 0.05f), forest);
    const float strata = 0.5f + 0.5f * std::sin(h * 0.9f + grain * 5.0f);
    const vec3 rock = mix3(rgb(0.30f, 0.27f, 0.24f), rgb(0.50f, 0.47f, 0.43f), 0.35f * strata + 0.4f + 0.3f * grain);
    const float rockiness = smoothstep(0.18f, 0.38f, steep + 0.1f * grain + smoothstep(30.0f, 70.0f, h) * 0.3f);
    vec3 albedo = mix3(grass, rock, rockiness * smoothstep(8.0f, 30.0f, h));
    const float snow = smoothstep(58.0f, 70.0f, h + 30.0f * (0.35f - steep)) * smoothstep(0.6f, 0.35f, steep);
    albedo = mix3(albedo, rgb(0.95f, 0.96f, 1.0f), snow);
    const float shadow = sample(t.shadow, p.x, p.z);
    const float sun = clampf(dot(n, SUN), 0.0f, 1.0f) * shadow;
    const vec3 skylight = scale(rgb(0.42f, 0.50f, 0.68f), 0.35f + 0.2f * n.y);
    vec3 c = mul3(albedo, add(scale(rgb(1.0f, 0.95f, 0.84f), sun * 1.25f), skylight));
    // Aerial perspective: the far ranges turn blue and pale.
    const float haze = 1.0f - std::exp(-dist * 0.0019f);
    return mix3(c, HAZE, clampf(haze * 0.92f, 0.0f, 1.0f));
}

// `what` is set to what the ray met first: the sky, land or the lake.
enum surface { AIR, LAND, LAKE };

static vec3 scene(const terrain& t, vec3 o, vec3 d, bool allow_water, surface& what)
{
    const float s = march(t, o, d, 900.0f);
    what = s < 0.0f ? AIR : LAND;
    if (s < 0.0f) return sky(d);
    const vec3 p = add(o, scale(d, s));
    if (p.y > WATER_LEVEL + 0.01f || !allow_water) return land(t, p, s);
    what = LAKE;
    // The lake: a mirror stirred by faint ripples, darker where it looks down.
    const float rx = lattice_fbm2(p.x * 0.2f, p.z * 0.6f, 3, 0.5f, 995u, 0);
    const float rz = lattice_fbm2(p.x * 0.2f + 9.0f, p.z * 0.6f, 3, 0.5f, 996u, 0);
    const vec3 n = normalize({rx * 0.006f, 1.0f, rz * 0.014f});
    const vec3 r = reflect(d, n);
    surface seen;
    const vec3 mirror = scene(t, add(p, {0.0f, 0.02f, 0.0f}), r, false, seen);
    const float f = fresnel(clampf(-dot(d, n), 0.0f, 1.0f), 0.25f);
    const vec3 deep = rgb(0.03f, 0.09f, 0.12f);
    vec3 c = mix3(deep, scale(mirror, 0.92f), clampf(f * 1.4f, 0.0f, 0.95f));
    const float haze = 1.0f - std::exp(-s * 0.0019f);
    return mix3(c, HAZE, clampf(haze * 0.92f, 0.0f, 1.0f));
}

static void set_palette(picture& pic)
{
    set_common_palette(pic);
    const vec3 sky_stops[] = {{0.08f, 0.20f, 0.52f}, {0.30f, 0.46f, 0.76f}, HORIZON, {1.0f, 0.98f, 0.94f}};
    set_ramp_f(pic, SKY, sky_stops, 4);
    const vec3 far[] = {{0.10f, 0.13f, 0.20f}, {0.30f, 0.36f, 0.48f}, {0.50f, 0.58f, 0.72f}, HAZE};
    set_ramp_f(pic, FAR, far, 4);
    const vec3 grass[] = {{0.02f, 0.04f, 0.04f},
                          {0.05f, 0.13f, 0.07f},
                          {0.14f, 0.28f, 0.08f},
                          {0.30f, 0.44f, 0.12f},
                          {0.56f, 0.62f, 0.28f}};
    set_ramp_f(pic, GRASS, grass, 5);
    const vec3 rock[] = {{0.05f, 0.05f, 0.06f}, {0.22f, 0.19f, 0.17f}, {0.48f, 0.43f, 0.38f}, {0.74f, 0.70f, 0.62f}};
    set_ramp_f(pic, ROCK, rock, 4);
    const vec3 snow[] = {{0.30f, 0.36f, 0.52f}, {0.62f, 0.68f, 0.82f}, {1.0f, 1.0f, 1.0f}};
    set_ramp_f(pic, SNOW, snow, 3);
    const vec3 water[] = {{0.01f, 0.03f, 0.05f}, {0.05f, 0.13f, 0.18f}, {0.16f, 0.28f, 0.38f}};
    set_ramp_f(pic, WATER, water, 3);
}

void paint_velmarik_09(picture& pic)
{
    set_palette(pic);
    auto t = std::make_unique<terrain>();
    build_terrain(*t);
    const camera cam = make_camera({0.0f, 5.0f, 0.0f}, {-30.0f, 14.0f, 300.0f}, 0.98f);
    auto img = std::make_unique<canvas>();
    // The sky keeps to its own blues and the cloud whites, the land off the
    // lake's dark ramp.
    static const uint16_t USES[] = {1u << 0 | 1u << 1 | 1u << 4, 0x1F, 0x3F};
    auto allowed = std::make_unique<uint16_t[]>(64000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            surface what;
            img->px[y * 320 + x] = scene(*t, cam.eye, ray_through(cam, float(x), float(y)), true, what);
            allowed[y * 320 + x] = USES[what];
        }
    dither_canvas(pic, *img, RAMPS, 6, allowed.get());
}
