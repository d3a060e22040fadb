// The Z tunnel: ten dotted rings fly toward the viewer through a swaying
// tunnel that later turns; a flash, and the rings drop and bounce.
#include <cstdlib>
#include <cstring>

#include "assets/pcx.h"
#include "engine/trx_3d.h"
#include "graphics/screen.h"
#include "graphics/screenbuf.h"
#include "parts/parts.h"
#include "parts/timed_part.h"
#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/pacing.h"

static constexpr int RING_COUNT = 10;
static constexpr int16_t COURSE_FRAMES = 512;
static constexpr int16_t FLASH_FRAME = 384;
static constexpr uint8_t FLASH_COLOR = 224;
static constexpr int16_t NEAR_COLOR = 223;

static int16_t scaled(int16_t k, int32_t table_value) { return static_cast<int16_t>((k * table_value) >> 9); }

int16_t z_tunnel()
{
    // The rings' sx, sy and depth are each dot's working output; they start
    // at 0 so a first dot at depth 0 has a defined place.
    point_type_3d rings[RING_COUNT] = {};
    for (int i = 0; i < RING_COUNT; ++i) {
        rings[i].z = static_cast<int16_t>(20 * i - 100);
        rings[i].vz = 5;
    }
    cls(screenbuf);
    blitscreen(screenbuf);
    setpalette(pcxbuf.palette, 0, 255);
    discard_waiting_keys();
    trx::_3d_clipping = 100;
    trx::bounce = 0;
    const uint32_t start_ticks = bios_ticks();

    // A ring's dots around its centre, at angles 0, 16, .., 240: the same
    // offsets in every frame.
    constexpr int DOTS = 16;
    int16_t dot_dx[DOTS];
    int16_t dot_dy[DOTS];
    for (int16_t k = 0; k < DOTS; ++k) {
        dot_dx[k] = scaled(40, trx::cos(static_cast<int16_t>(16 * k)));
        dot_dy[k] = scaled(40, trx::sin(static_cast<int16_t>(16 * k)));
    }

    int16_t f = 0;
    int16_t a = 0;
    int16_t s = 20;
    int16_t d = 1;
    while (!kbhit() && f < COURSE_FRAMES) {
        cls(screenbuf);
        a = static_cast<int16_t>(a + 2);
        if (a >= 256) a = 0;
        s = static_cast<int16_t>(s + d);
        if (s >= 30 || s <= -30) d = static_cast<int16_t>(-d);

        if (f == FLASH_FRAME) {
            std::memset(screenbuf, FLASH_COLOR, SCREEN_BYTES);
            for (point_type_3d& r : rings) r.vz = 0;
            trx::bounce = 1;
        }
        if (f >= FLASH_FRAME)
            for (point_type_3d& r : rings) r.vy = static_cast<int8_t>(r.vy - 1);
        motion_3d(rings, RING_COUNT);

        const int16_t y_angle = f < 256 ? 0 : a;
        for (point_type_3d& r : rings) {
            const int16_t sway = static_cast<int16_t>(r.z + s);
            const int16_t sway_x = f < FLASH_FRAME ? scaled(s, trx::cos(sway)) : 0;
            const int16_t sway_y = f < FLASH_FRAME ? scaled(s, trx::sin(sway)) : 0;
            for (int k = 0; k < DOTS; ++k) {
                const int16_t dot_x = static_cast<int16_t>(dot_dx[k] + r.x + sway_x);
                const int16_t dot_y = static_cast<int16_t>(dot_dy[k] + r.y + sway_y);
                r.depth = calc_3d_persp(dot_x, dot_y, r.z, 160, 100, 100, y_angle, 0, 0, &r.sx, &r.sy);
                r.depth = static_cast<int16_t>(std::abs(int32_t(r.depth)) / 7);
                write_pixel(r.sx, r.sy, static_cast<int16_t>(NEAR_COLOR + r.depth), screenbuf);
            }
        }

        putwindow(20, 40, 280, 140, screenbuf);
        ++d_frames;
        end_of_frame("z_tunnel", f, d_frames);
        ++f;
    }

    const int16_t seconds = elapsed_seconds(start_ticks);
    fadepalout(0, 256);
    return seconds;
}
