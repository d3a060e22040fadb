// Rendering tools of the gallery pictures: a true-colour canvas that is
// dithered onto palette ramps at the end, ray-tracing primitives, a fast
// lattice noise and the seamless wrap of the scrolled backdrops.
#pragma once
#include <cstdint>

#include "art.h"

// ---- colours: vec3 with channels 0..1 ----
vec3 mix3(vec3 a, vec3 b, float t);
vec3 mul3(vec3 a, vec3 b);  // channel by channel
vec3 rgb(float r, float g, float b);
// The colour at cyclic position u (one loop per unit) of a smooth loop
// through `count` colour stops, the last meeting the first.
vec3 cyclic_colour(const vec3* stops, int count, float u);

// ---- true-colour canvas ----
// Pictures that blend many materials (reflections, fog, glows) are rendered
// in full colour first, pixel (x, y) at y*320 + x.
struct canvas {
    vec3 px[64000];
};

// A run of palette entries first..first+count-1, dark to light, that the
// canvas is dithered onto.
struct ramp {
    int first, count;
};

// Replaces each canvas pixel by the ramp whose chain of entries passes
// closest to its colour, Bayer-dithered between the two nearest entries of
// that ramp, so that smooth canvas gradients stay smooth. `allowed`, when
// given, holds one bit mask per pixel: bit r lets the pixel use ramps[r]
// (at most 16 ramps).
void dither_canvas(picture& pic, const canvas& c, const ramp* ramps, int count, const uint16_t* allowed);

// Sets a ramp from stops given as 0..1 colours (count >= 2).
void set_ramp_f(picture& pic, ramp r, const vec3* stops, int count);

// ---- ray tracing ----
// Distance along the unit ray (o, d) to the nearest hit beyond a small
// epsilon, or -1 for a miss.
float hit_sphere(vec3 o, vec3 d, vec3 centre, float radius);
float hit_plane_y(vec3 o, vec3 d, float height);  // the plane y = height
// Refracts unit d through the surface with unit normal n (facing against d)
// for the index ratio eta = n1 / n2; false on total internal reflection.
bool refract(vec3 d, vec3 n, float eta, vec3& out);
// Schlick's approximation of the reflected share at incidence cosine `cosi`.
float fresnel(float cosi, float f0);

// A pinhole camera at `eye` looking at `target`, with a horizontal field of
// view of `fov` radians; ray_through gives the unit ray through pixel
// centre (x, y) of the 320x200 picture (square pixels assumed, as paint
// programs of the time displayed them).
struct camera {
    vec3 eye, forward, right, up;
    float half_width;
};
camera make_camera(vec3 eye, vec3 target, float fov);
vec3 ray_through(const camera& cam, float x, float y);

// ---- scrolled backdrops ----
// A backdrop that is shown shifted left by up to 229 pixels, each row
// continuing into the start of the next one, is seamless when it samples a
// texture T(u, v) of period 320 in u at (x, y + x / 320): the value returned
// for v. Row ends then meet their continuation exactly.
float wrap_row(int x, int y);
// ---- fast lattice noise ----
// 2-D gradient noise in about [-1, 1] over a seeded integer lattice, at a
// fraction of the cost of the general noise, for pictures that need millions
// of samples. With `period` > 0 it repeats every `period` cells in x.
float lattice_noise2(float x, float y, uint32_t seed, int period);
// Fractal sum of `octaves` layers, each at twice the frequency and `gain`
// times the amplitude of the previous, normalised to about [-1, 1]; the
// period (if any) doubles with each octave's frequency, so the sum repeats
// like its first layer.
float lattice_fbm2(float x, float y, int octaves, float gain, uint32_t seed, int period);
