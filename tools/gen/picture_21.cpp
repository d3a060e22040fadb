// The light cube's hall: a long square corridor of dark steel panels seen
// end on, its joints faintly lit in deep blue, fading to black in the middle
// where the cube of lights hangs. Entries 208..223 are the cube's sixteen
// lights: a bright rainbow that stands out over the hall's dim blues.
#include <cmath>
#include <memory>

#include "art_scene.h"

static constexpr ramp PANEL = {64, 64};   // black to dim steel blue
static constexpr ramp JOINT = {128, 48};  // black to the joints' faint cyan glow
static constexpr ramp HAZE = {176, 32};   // black to the violet mist far down the hall
static constexpr int LIGHTS = 208, LIGHT_COUNT = 16;
static constexpr ramp RAMPS[] = {PANEL, JOINT, HAZE};

static void set_palette(picture& pic)
{
    set_common_palette(pic);
    // The ramps span only the dim range the hall is painted in, so that its
    // gradients get many fine steps.
    const vec3 panel[] = {{0.0f, 0.0f, 0.0f}, {0.03f, 0.035f, 0.08f}, {0.10f, 0.12f, 0.21f}, {0.22f, 0.26f, 0.40f}};
    set_ramp_f(pic, PANEL, panel, 4);
    const vec3 joint[] = {{0.0f, 0.0f, 0.0f}, {0.03f, 0.07f, 0.15f}, {0.10f, 0.24f, 0.38f}, {0.22f, 0.45f, 0.60f}};
    set_ramp_f(pic, JOINT, joint, 4);
    const vec3 haze[] = {{0.0f, 0.0f, 0.0f}, {0.04f, 0.025f, 0.08f}, {0.10f, 0.06f, 0.18f}};
    set_ramp_f(pic, HAZE, haze, 3);
    // The lights: sixteen hues round the colour wheel, each lifted toward
    // white so that even the blues and violets shine.
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        const float h = float(i) / float(LIGHT_COUNT) * 6.0f;
        const float f = h - std::floor(h);
        vec3 c;
        switch (int(h)) {
        case 0:
            c = {1.0f, f, 0.0f};
            break;
        case 1:
            c = {1.0f - f, 1.0f, 0.0f};
            break;
        case 2:
            c = {0.0f, 1.0f, f};
            break;
        case 3:
            c = {0.0f, 1.0f - f, 1.0f};
            break;
        case 4:
            c = {f, 0.0f, 1.0f};
            break;
        default:
            c = {1.0f, 0.0f, 1.0f - f};
            break;
        }
        // Reds and blues are dim to the eye: they are lifted the most.
        const float lift = 0.25f + 0.2f * std::fmax(0.0f, c.z - c.y) + 0.15f * std::fmax(0.0f, c.x - c.y - c.z);
        c = mix3(c, rgb(1.0f, 1.0f, 1.0f), lift);
        set_entry(
            pic, LIGHTS + i,
            {uint8_t(std::lround(c.x * 63.0f)), uint8_t(std::lround(c.y * 63.0f)), uint8_t(std::lround(c.z * 63.0f))});
    }
    // The spare entries after the lights continue the mist ramp's darkest tones.
    const vec3 spare[] = {{0.0f, 0.0f, 0.0f}, {0.05f, 0.05f, 0.10f}};
    set_ramp_f(pic, {224, 32}, spare, 2);
}

// Distance of v from the nearest integer: 0 on a joint, 0.5 mid-panel.
static float from_joint(float v) { return std::fabs(v - std::round(v)); }

void paint_velmarik_21(picture& pic)
{
    set_palette(pic);
    auto img = std::make_unique<canvas>();
    auto allowed = std::make_unique<uint16_t[]>(64000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            vec3 sum = {0, 0, 0};
            bool joint = false;
            for (int s = 0; s < 4; ++s) {
                // Screen position relative to the vanishing point, in units
                // where the corridor's walls stand at +-1.
                const float u = (float(x) + 0.25f + 0.5f * float(s & 1) - 160.0f) / 118.0f;
                const float v = (float(y) + 0.25f + 0.5f * float(s >> 1) - 100.0f) / 118.0f;
                const bool side = std::fabs(u) > std::fabs(v);
                const float m = std::fmax(std::fabs(u), std::fabs(v));
                const float depth = 1.0f / std::fmax(m, 1e-4f);  // distance down the corridor
                const float across = (side ? v : u) * depth;     // position across the wall, -1..1
                // Panels: two across each wall, one per unit of depth.
                const float ja = from_joint(across * 1.0f + 0.5f), jd = from_joint(depth * 0.9f);
                const float foot = 0.004f * depth + 0.007f;  // a joint's width, thinning with distance
                const float line = std::fmax(smoothstep(foot * 2.0f, 0.0f, ja), smoothstep(foot * 2.0f, 0.0f, jd));
                joint = joint || line > 0.3f;
                // Light falls off down the hall; the near panels catch a
                // little from each side, brushed with a faint grain.
                const float falloff = std::exp(-(depth - 1.0f) * 0.8f);
                const float grain = lattice_fbm2(across * 6.0f, depth * 3.0f, 3, 0.5f, side ? 2101u : 2102u, 0);
                const float bevel = smoothstep(0.0f, 0.12f, ja) * smoothstep(0.0f, 0.12f, jd);
                const float lit =
                    (0.55f + 0.25f * bevel + 0.08f * grain) * (side ? 0.9f : 1.0f) * (v > 0.0f && !side ? 1.1f : 1.0f);
                vec3 c = scale(rgb(0.22f, 0.26f, 0.40f), lit * falloff);
                c = mix3(c, scale(rgb(0.20f, 0.42f, 0.58f), falloff), line * 0.8f);
                // A violet mist hangs far down the corridor.
                const float r2 = u * u + v * v;
                c = add(c, scale(rgb(0.14f, 0.07f, 0.26f), std::exp(-r2 * 40.0f) * 0.25f));
                sum = add(sum, c);
            }
            img->px[y * 320 + x] = scale(sum, 0.25f);
            allowed[y * 320 + x] = joint ? 0x3 : 0x5;
        }
    dither_canvas(pic, *img, RAMPS, 3, allowed.get());
}
