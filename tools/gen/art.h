// Small painting tools shared by the pictures: a seeded random source,
// noise, vector math, palette ramps and ordered dithering. Everything is
// deterministic: the same calls give the same picture on every run.
#pragma once
#include <cstdint>

#include "picture.h"

// ---- numbers ----
float clampf(float v, float lo, float hi);
float lerp(float a, float b, float t);
float smoothstep(float edge0, float edge1, float v);  // 0 below edge0, 1 above edge1

// ---- random source: xorshift32, never seeded with 0 ----
struct rng {
    uint32_t state;
};
rng make_rng(uint32_t seed);
uint32_t next_u32(rng& r);
float next_float(rng& r);              // uniform in [0, 1)
int next_int(rng& r, int lo, int hi);  // uniform in [lo, hi], inclusive

// ---- noise: smooth gradient noise in about [-1, 1], tiling never ----
float noise2(float x, float y, uint32_t seed);
float noise3(float x, float y, float z, uint32_t seed);
// Fractal sum of `octaves` layers, each at twice the frequency and `gain`
// times the amplitude of the previous; normalised to about [-1, 1].
float fbm2(float x, float y, int octaves, float gain, uint32_t seed);
float fbm3(float x, float y, float z, int octaves, float gain, uint32_t seed);

// ---- 3-vectors ----
struct vec3 {
    float x, y, z;
};
vec3 add(vec3 a, vec3 b);
vec3 sub(vec3 a, vec3 b);
vec3 scale(vec3 a, float s);
float dot(vec3 a, vec3 b);
vec3 cross(vec3 a, vec3 b);
float length(vec3 a);
vec3 normalize(vec3 a);        // a zero vector stays zero
vec3 reflect(vec3 d, vec3 n);  // d mirrored on the plane with unit normal n

// ---- palette ----
// A colour with 6-bit channels (0..63), as the VGA DAC takes them.
struct rgb6 {
    uint8_t r, g, b;
};
void set_entry(picture& pic, int index, rgb6 c);
rgb6 get_entry(const picture& pic, int index);
// Sets entries first..last to a smooth gradient through `stops` (count >= 1),
// spaced evenly: stops[0] at first, stops[count-1] at last.
void set_ramp(picture& pic, int first, int last, const rgb6* stops, int count);

// ---- pixels ----
// Writes `index` at (x, y); ignored outside the 320x200 picture.
void put_pixel(picture& pic, int x, int y, uint8_t index);
uint8_t get_pixel(const picture& pic, int x, int y);  // 0 outside
// Fills the rectangle x0..x1-1, y0..y1-1 (clipped).
void fill_rect(picture& pic, int x0, int y0, int x1, int y1, uint8_t index);

// Ordered-dither threshold at (x, y), in [0, 1): 8x8 Bayer matrix.
float bayer8(int x, int y);
// Maps a shade in [0, 1] onto the ramp first..first+length-1 (0 = first,
// 1 = last), dithering between neighbouring entries with the 8x8 Bayer
// pattern at (x, y) so that gradients do not band.
uint8_t dither_ramp(float shade, int x, int y, int first, int length);
