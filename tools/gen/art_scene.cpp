// Rendering tools of the gallery pictures.
#include "art_scene.h"

#include <cmath>

vec3 mix3(vec3 a, vec3 b, float t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)}; }
vec3 mul3(vec3 a, vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
vec3 rgb(float r, float g, float b) { return {r, g, b}; }

// Channel weights of the colour distance: brightness matters most to the eye.
static constexpr float WR = 3.0f, WG = 4.0f, WB = 2.0f;

void dither_canvas(picture& pic, const canvas& c, const ramp* ramps, int count, const uint16_t* allowed) {
    // Every ramp step as a segment: start, direction and weighted squared
    // length, on the canvas scale. Written out by hand: this loop runs
    // 64000 times over every step of every ramp.
    struct segment {
        float ar, ag, ab, dr, dg, db, inv_len2;
        int ramp, step;
    };
    segment seg[256];
    int n = 0;
    for (int r = 0; r < count; ++r)
        for (int s = 0; s < (ramps[r].count > 1 ? ramps[r].count - 1 : 1) && n < 256; ++s) {
            const rgb6 a = get_entry(pic, ramps[r].first + s);
            const rgb6 b = get_entry(pic, ramps[r].first + (ramps[r].count > 1 ? s + 1 : s));
            segment& g = seg[n++];
            g.ar = float(a.r) / 63.0f, g.ag = float(a.g) / 63.0f, g.ab = float(a.b) / 63.0f;
            g.dr = float(b.r - a.r) / 63.0f, g.dg = float(b.g - a.g) / 63.0f, g.db = float(b.b - a.b) / 63.0f;
            const float len2 = WR * g.dr * g.dr + WG * g.dg * g.dg + WB * g.db * g.db;
            g.inv_len2 = len2 > 0.0f ? 1.0f / len2 : 0.0f;
            g.ramp = r;
            g.step = s;
        }
    for (int p = 0; p < 64000; ++p) {
        const vec3 col = c.px[p];
        const unsigned mask = allowed ? allowed[p] : 0xFFFFu;
        float best = 1e30f, best_pos = 0.0f;
        int best_ramp = 0;
        for (int i = 0; i < n; ++i) {
            const segment& g = seg[i];
            if (!(mask >> g.ramp & 1)) continue;
            const float er = col.x - g.ar, eg = col.y - g.ag, eb = col.z - g.ab;
            float t = (WR * g.dr * er + WG * g.dg * eg + WB * g.db * eb) * g.inv_len2;
            t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
            const float fr = er - g.dr * t, fg = eg - g.dg * t, fb = eb - g.db * t;
            const float dist = WR * fr * fr + WG * fg * fg + WB * fb * fb;
            if (dist < best) {
                best = dist;
                best_ramp = g.ramp;
                best_pos = float(g.step) + t;
            }
        }
        const ramp& rp = ramps[best_ramp];
        int i = int(best_pos);
        if (best_pos - float(i) > bayer8(p % 320, p / 320)) ++i;
        if (i > rp.count - 1) i = rp.count - 1;
        pic.pixels[p] = uint8_t(rp.first + i);
    }
}

void set_ramp_f(picture& pic, ramp r, const vec3* stops, int count) {
    rgb6 s[16];
    const int n = count < 16 ? count : 16;
    for (int i = 0; i < n; ++i) {
        s[i] = {uint8_t(clampf(std::round(stops[i].x * 63.0f), 0.0f, 63.0f)),
                uint8_t(clampf(std::round(stops[i].y * 63.0f), 0.0f, 63.0f)),
                uint8_t(clampf(std::round(stops[i].z * 63.0f), 0.0f, 63.0f))};
    }
    set_ramp(pic, r.first, r.first + r.count - 1, s, n);
}

static constexpr float EPS = 1e-3f;

float hit_sphere(vec3 o, vec3 d, vec3 centre, float radius) {
    const vec3 oc = sub(o, centre);
    const float b = dot(oc, d);
    const float c = dot(oc, oc) - radius * radius;
    const float disc = b * b - c;
    if (disc < 0.0f) return -1.0f;
    const float s = std::sqrt(disc);
    if (-b - s > EPS) return -b - s;
    if (-b + s > EPS) return -b + s;
    return -1.0f;
}

float hit_plane_y(vec3 o, vec3 d, float height) {
    if (std::fabs(d.y) < 1e-6f) return -1.0f;
    const float t = (height - o.y) / d.y;
    return t > EPS ? t : -1.0f;
}

bool refract(vec3 d, vec3 n, float eta, vec3& out) {
    const float cosi = -dot(d, n);
    const float k = 1.0f - eta * eta * (1.0f - cosi * cosi);
    if (k < 0.0f) return false;
    out = normalize(add(scale(d, eta), scale(n, eta * cosi - std::sqrt(k))));
    return true;
}

float fresnel(float cosi, float f0) {
    const float m = clampf(1.0f - cosi, 0.0f, 1.0f);
    return f0 + (1.0f - f0) * m * m * m * m * m;
}

camera make_camera(vec3 eye, vec3 target, float fov) {
    camera cam;
    cam.eye = eye;
    cam.forward = normalize(sub(target, eye));
    cam.right = normalize(cross(cam.forward, {0.0f, 1.0f, 0.0f}));
    cam.up = cross(cam.right, cam.forward);
    cam.half_width = std::tan(fov * 0.5f);
    return cam;
}

vec3 ray_through(const camera& cam, float x, float y) {
    const float sx = ((x + 0.5f) / 160.0f - 1.0f) * cam.half_width;
    const float sy = (1.0f - (y + 0.5f) / 100.0f) * cam.half_width * (100.0f / 160.0f);
    return normalize(add(cam.forward, add(scale(cam.right, sx), scale(cam.up, sy))));
}

float wrap_row(int x, int y) { return float(y) + float(x) / 320.0f; }

float periodic_fbm(float u, float v, float scale, int octaves, float gain, uint32_t seed) {
    const float a = u * (6.2831853f / 320.0f);
    const float r = 320.0f / 6.2831853f / scale;
    return fbm3(r * std::cos(a), r * std::sin(a), v / scale, octaves, gain, seed);
}

static uint32_t pixel_hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x85EBCA6Bu;
    h ^= h >> 16;
    return h;
}

float star_at(int x, int y, float density, uint32_t seed) {
    const uint32_t h = pixel_hash(x, y, seed);
    const float u = float(h >> 8) * (1.0f / 16777216.0f);
    if (u >= density) return 0.0f;
    const float b = u / density;  // uniform in [0, 1): most stars faint
    return 0.25f + 0.75f * b * b * b;
}
