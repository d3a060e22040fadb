// Table look-ups, rotation and perspective projection of one point, and the
// motion and depth sort of point arrays. All arithmetic is 16-bit except the
// table values and the products formed with them, which are 32-bit.
#include "engine/trx_3d.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace trx {

int16_t _3d_clipping = 0;
int16_t bounce = 0;

// A negative angle reads the entry of its magnitude (so sin(-a) == sin(a)),
// and only the low 8 bits of the magnitude count.
static int table_index(int16_t angle) { return std::abs(int32_t(angle)) & 0xFF; }

int32_t sin(int16_t angle) { return sin_table[table_index(angle)]; }

int32_t cos(int16_t angle) { return cos_table[table_index(angle)]; }

}  // namespace trx

// One rotation term: value times table entry in 32 bits, shifted right
// arithmetically by 9, low 16 bits kept.
static int16_t term(int16_t v, int32_t t) { return int16_t((int32_t(v) * t) >> 9); }

// zoom * coordinate / w + center, the sum in 16 bits. The original's 16-bit
// divide faults when the quotient does not fit; such a point gets its true
// position clamped to the 16-bit range instead.
static int16_t screen_position(int16_t zoom, int16_t coordinate, int16_t w, int16_t center)
{
    const int32_t q = int32_t(zoom) * coordinate / w;
    if (q >= INT16_MIN && q <= INT16_MAX) return int16_t(q + center);
    const int32_t position = q + center;
    return position > INT16_MAX ? INT16_MAX : position < INT16_MIN ? INT16_MIN : int16_t(position);
}

int16_t calc_3d_persp(int16_t x, int16_t y, int16_t z, int16_t x_center, int16_t y_center, int16_t zoom,
                      int16_t y_angle, int16_t z_angle, int16_t x_angle, int16_t* sx, int16_t* sy)
{
    const int32_t c1 = trx::cos(y_angle), s1 = trx::sin(y_angle);
    const int32_t c2 = trx::cos(z_angle), s2 = trx::sin(z_angle);
    const int32_t c3 = trx::cos(x_angle), s3 = trx::sin(x_angle);
    const int16_t nx = int16_t(-x);

    const int16_t x1 = int16_t(term(nx, c1) - term(z, s1));
    const int16_t z1 = int16_t(term(nx, s1) + term(z, c1));
    const int16_t x2 = int16_t(term(x1, c2) + term(y, s2));
    const int16_t y2 = int16_t(term(y, c2) - term(x1, s2));
    const int16_t z3 = int16_t(term(z1, c3) - term(y2, s3));
    const int16_t y3 = int16_t(term(z1, s3) + term(y2, c3));

    const int16_t w = int16_t(z3 - y_center);
    if (w == 0) return 0;
    *sx = screen_position(zoom, x2, w, x_center);
    *sy = screen_position(zoom, y3, w, y_center);
    return w;
}

// One axis of one point: move, then wrap to the negative face or reverse the
// velocity when the point has left the cube.
static void move_axis(int16_t& coordinate, int8_t& velocity)
{
    coordinate = int16_t(coordinate + velocity);
    const int16_t low = int16_t(-trx::_3d_clipping);
    if (coordinate > trx::_3d_clipping || coordinate < low) {
        if (trx::bounce != 0)
            velocity = int8_t(-velocity);
        else
            coordinate = low;
    }
}

void motion_3d(point_type_3d* points, int16_t count)
{
    for (int16_t i = 0; i < count; ++i) {
        move_axis(points[i].x, points[i].vx);
        move_axis(points[i].y, points[i].vy);
        move_axis(points[i].z, points[i].vz);
    }
}

// One vector compare: is any of eight depths greater than `held`? From the
// previous frame's order few are, so the sort passes over most blocks.
typedef int16_t depth_block __attribute__((vector_size(16)));
static constexpr int32_t BLOCK = 8;

static bool any_deeper(const int16_t* depths, int16_t held)
{
    depth_block block;
    std::memcpy(&block, depths, sizeof block);
    const depth_block deeper = block > held;
    uint64_t halves[2];
    std::memcpy(halves, &deeper, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// z_sort's working memory, kept between calls: the depths, each record's
// place beside them, and the records.
static std::vector<int16_t> depths;
static std::vector<int16_t> places;
static std::vector<point_type_3d> records;

void trx::reset()
{
    _3d_clipping = 0;
    bounce = 0;
    depths = {};
    places = {};
    records = {};
}

// An exchange sort, not a stable one: parts that sort every frame start from
// the previous frame's order, and equal depths may swap places through a
// third record, which shows on the screen. The exchanges run on the depths
// with each record's place beside them, and the records move once at the
// end; the entry at i is held while j runs on. Program thread only: the
// buffers are kept between calls.
void z_sort(point_type_3d* points, int16_t count)
{
    if (count <= 0) return;
    depths.resize(static_cast<size_t>(count));
    places.resize(static_cast<size_t>(count));
    records.assign(points, points + count);
    int16_t* depth = depths.data();
    int16_t* place = places.data();
    for (int16_t k = 0; k < count; ++k) {
        depth[k] = points[k].depth;
        place[k] = k;
    }
    for (int32_t i = 0; i < count; ++i) {
        int16_t held_depth = depth[i];
        int16_t held_place = place[i];
        const auto exchange = [&](int32_t j) {
            if (held_depth < depth[j]) {
                std::swap(held_depth, depth[j]);
                std::swap(held_place, place[j]);
            }
        };
        int32_t j = i + 1;
        for (; j + BLOCK <= count; j += BLOCK)
            if (any_deeper(depth + j, held_depth))
                for (int32_t m = j; m < j + BLOCK; ++m) exchange(m);
        for (; j < count; ++j) exchange(j);
        depth[i] = held_depth;
        place[i] = held_place;
    }
    for (int16_t k = 0; k < count; ++k) points[k] = records[static_cast<size_t>(place[k])];
}
