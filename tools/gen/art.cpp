// Painting tools shared by the pictures.
#include "art.h"

#include <cmath>

// Supplies the numeric and pixel base for painting into a 320x200 indexed picture. Shades can come
// from hashed gradient noise, colours go into the palette as three 6-bit bytes per entry, and the
// ordered dither turns a shade into a palette index for one pixel. Noise depends on its arguments
// alone, whereas the random source advances the rng passed by reference, so the order of draws
// shapes the result.
float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

float lerp(float a, float b, float t) { return a + (b - a) * t; }

float smoothstep(float edge0, float edge1, float v)
{
    const float t = clampf((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A state of 0 would stay 0 through each shift and xor, so a zero seed is swapped for a fixed
// nonzero one.
rng make_rng(uint32_t seed) { return rng{seed ? seed : 0x9E3779B9u}; }

uint32_t next_u32(rng& r)
{
    uint32_t x = r.state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    r.state = x;
    return x;
}

// Keeps the top 24 bits, as many as a float holds exactly, so the largest result is
// 16777215/16777216 and cannot round up to 1.
float next_float(rng& r) { return float(next_u32(r) >> 8) * (1.0f / 16777216.0f); }

int next_int(rng& r, int lo, int hi)
{
    // Needs hi >= lo. For -2..2 the span is 5, and the remainder 0..4 is shifted to start at -2.
    const uint32_t span = uint32_t(hi - lo) + 1u;
    return lo + int(next_u32(r) % span);
}

// Integer hash of a lattice point; the noise's only source of randomness.
static uint32_t hash3(int32_t x, int32_t y, int32_t z, uint32_t seed)
{
    uint32_t h = seed * 0x9E3779B1u;
    h ^= uint32_t(x) * 0x85EBCA77u;
    h = (h << 13 | h >> 19) * 0xC2B2AE3Du;
    h ^= uint32_t(y) * 0x27D4EB2Fu;
    h = (h << 11 | h >> 21) * 0x165667B1u;
    h ^= uint32_t(z) * 0x9E3779B1u;
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    h ^= h >> 13;
    h *= 0xC2B2AE3Du;
    h ^= h >> 16;
    return h;
}

// Lattice gradient: one of 12 cube-edge directions, as in improved Perlin noise.
static float grad3(uint32_t h, float x, float y, float z)
{
    static const int8_t g[12][3] = {{1, 1, 0},  {-1, 1, 0},  {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                                    {1, 0, -1}, {-1, 0, -1}, {0, 1, 1},  {0, -1, 1},  {0, 1, -1}, {0, -1, -1}};
    const int8_t* v = g[h % 12];
    return v[0] * x + v[1] * y + v[2] * z;
}

// Slope and curvature are zero at 0 and 1, so neighbouring noise cells join without a visible
// crease.
static float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float noise3(float x, float y, float z, uint32_t seed)
{
    // A floor, unlike a plain cast, also keeps offsets within 0..1 for negative coordinates: -0.25
    // lies in cell -1 at offset 0.75.
    const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const int32_t ix = int32_t(fx), iy = int32_t(fy), iz = int32_t(fz);
    const float dx = x - fx, dy = y - fy, dz = z - fz;
    const float u = fade(dx), v = fade(dy), w = fade(dz);
    float c[2][2][2];
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) c[k][j][i] = grad3(hash3(ix + i, iy + j, iz + k, seed), dx - i, dy - j, dz - k);
    const float x00 = lerp(c[0][0][0], c[0][0][1], u), x10 = lerp(c[0][1][0], c[0][1][1], u);
    const float x01 = lerp(c[1][0][0], c[1][0][1], u), x11 = lerp(c[1][1][0], c[1][1][1], u);
    return clampf(lerp(lerp(x00, x10, v), lerp(x01, x11, v), w), -1.0f, 1.0f);
}

// Samples halfway between two z layers, because at a whole z the noise would be zero at every
// whole (x, y).
float noise2(float x, float y, uint32_t seed) { return noise3(x, y, 0.5f, seed); }

float fbm3(float x, float y, float z, int octaves, float gain, uint32_t seed)
{
    float sum = 0.0f, amp = 1.0f, norm = 0.0f, f = 1.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * noise3(x * f, y * f, z * f, seed + uint32_t(i) * 1013u);
        norm += amp;
        amp *= gain;
        f *= 2.0f;
    }
    // The 1.4 stretches the averaged sum, so results may pass 1 here; fbm2 clamps them. Zero
    // octaves give 0.
    return norm > 0.0f ? sum / norm * 1.4f : 0.0f;
}

float fbm2(float x, float y, int octaves, float gain, uint32_t seed)
{
    return clampf(fbm3(x, y, 0.5f, octaves, gain, seed), -1.0f, 1.0f);
}

vec3 add(vec3 a, vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
vec3 sub(vec3 a, vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
vec3 scale(vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(vec3 a, vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
vec3 cross(vec3 a, vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float length(vec3 a) { return std::sqrt(dot(a, a)); }

vec3 normalize(vec3 a)
{
    const float l = length(a);
    return l > 0.0f ? scale(a, 1.0f / l) : a;
}

vec3 reflect(vec3 d, vec3 n) { return sub(d, scale(n, 2.0f * dot(d, n))); }

void set_entry(picture& pic, int index, rgb6 c)
{
    if (index < 0 || index > 255) return;
    // The mask wraps rather than clamps: 64 becomes 0, so channels should arrive within 0..63.
    pic.palette[index * 3] = c.r & 63;
    pic.palette[index * 3 + 1] = c.g & 63;
    pic.palette[index * 3 + 2] = c.b & 63;
}

rgb6 get_entry(const picture& pic, int index)
{
    return {pic.palette[index * 3], pic.palette[index * 3 + 1], pic.palette[index * 3 + 2]};
}

static uint8_t mix6(uint8_t a, uint8_t b, float t)
{
    return uint8_t(clampf(std::round(lerp(float(a), float(b), t)), 0.0f, 63.0f));
}

void set_ramp(picture& pic, int first, int last, const rgb6* stops, int count)
{
    const int n = last - first;
    for (int i = 0; i <= n; ++i) {
        const float pos = (n == 0 || count < 2) ? 0.0f : float(i) * float(count - 1) / float(n);
        int s = int(pos);
        // The last entry lands exactly on the last stop, so it is treated as the end of the final
        // segment. With 3 stops over 5 entries, i = 4 gives pos 2, s = 1 and t = 1.
        if (s >= count - 1) s = count > 1 ? count - 2 : 0;
        const float t = count > 1 ? pos - float(s) : 0.0f;
        const rgb6 a = stops[s], b = stops[count > 1 ? s + 1 : 0];
        set_entry(pic, first + i, {mix6(a.r, b.r, t), mix6(a.g, b.g, t), mix6(a.b, b.b, t)});
    }
}

void put_pixel(picture& pic, int x, int y, uint8_t index)
{
    if (x >= 0 && x < 320 && y >= 0 && y < 200) pic.pixels[y * 320 + x] = index;
}

uint8_t get_pixel(const picture& pic, int x, int y)
{
    return (x >= 0 && x < 320 && y >= 0 && y < 200) ? pic.pixels[y * 320 + x] : 0;
}

void fill_rect(picture& pic, int x0, int y0, int x1, int y1, uint8_t index)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) put_pixel(pic, x, y, index);
}

// The added half keeps thresholds between 0.5/64 and 63.5/64, and masking with 7 repeats the
// matrix for negative coordinates too.
float bayer8(int x, int y)
{
    // clang-format off
    static const uint8_t m[8][8] = {
        {0, 32, 8, 40, 2, 34, 10, 42},
        {48, 16, 56, 24, 50, 18, 58, 26},
        {12, 44, 4, 36, 14, 46, 6, 38},
        {60, 28, 52, 20, 62, 30, 54, 22},
        {3, 35, 11, 43, 1, 33, 9, 41},
        {51, 19, 59, 27, 49, 17, 57, 25},
        {15, 47, 7, 39, 13, 45, 5, 37},
        {63, 31, 55, 23, 61, 29, 53, 21},
    };
    // clang-format on
    return (float(m[y & 7][x & 7]) + 0.5f) / 64.0f;
}

uint8_t dither_ramp(float shade, int x, int y, int first, int length)
{
    if (length <= 1) return uint8_t(first);
    const float pos = clampf(shade, 0.0f, 1.0f) * float(length - 1);
    int i = int(pos);
    // Shade 0.5 on 4 entries gives pos 1.5, so half of the 64 matrix cells step up to entry 2. A
    // fraction of 0 is below the smallest threshold and stays put.
    if (pos - float(i) > bayer8(x, y)) ++i;
    if (i > length - 1) i = length - 1;
    return uint8_t(first + i);
}
