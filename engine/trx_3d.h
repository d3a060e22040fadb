// The Corvane Engine: fixed-point trigonometry, rotation and perspective
// projection, and point sets with motion and depth sort.
#pragma once
#include <cstdint>

// 512 entries each, fixed data; entries 256..511 repeat 0..255.
extern const int32_t sin_table[512];
extern const int32_t cos_table[512];

struct point_type_3d {
    int16_t x, y, z;
    int8_t vx, vy, vz;
    int16_t sx, sy;
    int16_t depth;
    uint8_t color;
};

namespace trx {
int32_t sin(int16_t angle);
int32_t cos(int16_t angle);
// Half the edge of the motion cube, and wrap (0) or bounce (not 0) at it.
extern int16_t _3d_clipping;
extern int16_t bounce;
// The engine as a fresh program has it: no motion cube, no sort buffers.
void reset();
}  // namespace trx

// Rotates (x, y, z) by y_angle, z_angle and x_angle and projects it; returns
// the depth w (negative in front of the eye). When w is 0 the outputs are
// left untouched; a position whose quotient does not fit in 16 bits is
// clamped to the 16-bit range.
int16_t calc_3d_persp(int16_t x, int16_t y, int16_t z, int16_t x_center, int16_t y_center, int16_t zoom,
                      int16_t y_angle, int16_t z_angle, int16_t x_angle, int16_t* sx, int16_t* sy);
// Adds each point's velocities, wrapping or bouncing at the cube's faces.
void motion_3d(point_type_3d* points, int16_t count);
// Exchange sort into descending depth (farthest first); not stable.
void z_sort(point_type_3d* points, int16_t count);
