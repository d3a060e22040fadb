// The flying carpet: a 5 x 5 wire grid that tilts, turns, ripples, tumbles
// and shrinks into the centre of the screen.
#include <cstring>

#include "assets/pcx.h"
#include "engine/trx_3d.h"
#include "graphics/bresnham.h"
#include "graphics/screen.h"
#include "graphics/screenbuf.h"
#include "graphics/screenc.h"
#include "parts/parts.h"
#include "parts/timed_part.h"
#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/pacing.h"

static constexpr int16_t COURSE_FRAMES = 639;
static constexpr int16_t CARPET_COLOR = 3;
static constexpr int GRID = 5;

// k times a table value, at the table's scale of 512.
static int16_t scaled(int16_t k, int32_t table_value) { return static_cast<int16_t>((k * table_value) >> 9); }

// The height of grid point (gx, gz) in frame f, at wave phase p.
static int16_t carpet_height(int16_t f, int16_t gx, int16_t gz, int16_t p)
{
    const int16_t x_phase = static_cast<int16_t>(gx + p);
    const int16_t z_phase = static_cast<int16_t>(gz + p);
    if (f < 255) return 40;
    if (f < 383) return static_cast<int16_t>(40 + scaled(20, trx::cos(x_phase)));
    if (f < 512) return static_cast<int16_t>(40 + scaled(15, trx::cos(x_phase)) + scaled(15, trx::cos(z_phase)));
    return static_cast<int16_t>(40 + scaled(15, trx::cos(x_phase)) +
                                scaled(15, trx::sin(static_cast<int16_t>(z_phase / 3))));
}

// -a reads the same table entries as a; it is passed as it stands.
static void carpet_angles(int16_t f, int16_t a, int16_t* y_angle, int16_t* z_angle, int16_t* x_angle)
{
    const int16_t minus_a = static_cast<int16_t>(-a);
    if (f < 128) {
        *y_angle = 0;
        *z_angle = 0;
        *x_angle = minus_a;
    } else if (f < 512) {
        *y_angle = a;
        *z_angle = 0;
        *x_angle = minus_a;
    } else {
        *y_angle = a;
        *z_angle = a;
        *x_angle = a;
    }
}

int16_t flying_carpet()
{
    clrpalette(0, 256);
    cls(screenbuf);
    blitscreen(screenbuf);
    setpalette(pcxbuf.palette, 0, 255);
    discard_waiting_keys();
    int16_t zoom = 50;
    const uint32_t start_ticks = bios_ticks();

    int16_t f = 0;
    int16_t a = 0;
    int16_t p = 0;
    int16_t px[GRID][GRID];
    int16_t py[GRID][GRID];
    // The projection's outputs, shared by all points.
    int16_t x = 0;
    int16_t y = 0;
    while (!kbhit() && f < COURSE_FRAMES) {
        std::memset(screenbuf, 0, SCREEN_BYTES);
        p = static_cast<int16_t>(p + 6);
        if (p > 256) p = 0;
        a = static_cast<int16_t>(a + 3);
        if (a > 255) a = 0;
        ++d_frames;
        ++f;
        if (f > 589) --zoom;

        int16_t y_angle, z_angle, x_angle;
        carpet_angles(f, a, &y_angle, &z_angle, &x_angle);
        for (int i = 0; i < GRID; ++i) {
            const int16_t gx = static_cast<int16_t>(-40 + 20 * i);
            for (int j = 0; j < GRID; ++j) {
                const int16_t gz = static_cast<int16_t>(-40 + 20 * j);
                const int16_t h = carpet_height(f, gx, gz, p);
                calc_3d_persp(gx, h, gz, 160, 100, zoom, y_angle, z_angle, x_angle, &x, &y);
                px[i][j] = x;
                py[i][j] = y;
                write_pixel(x, y, CARPET_COLOR, screenbuf);
            }
        }

        for (int i = 0; i < GRID - 1; ++i) {
            for (int j = 0; j < GRID - 1; ++j) {
                linedraw(px[i][j], py[i][j], px[i + 1][j], py[i + 1][j], CARPET_COLOR, screenbuf);
                linedraw(px[i][j], py[i][j], px[i][j + 1], py[i][j + 1], CARPET_COLOR, screenbuf);
                if (i == 3)
                    linedraw(px[i + 1][j], py[i + 1][j], px[i + 1][j + 1], py[i + 1][j + 1], CARPET_COLOR, screenbuf);
                if (j == 3)
                    linedraw(px[i][j + 1], py[i][j + 1], px[i + 1][j + 1], py[i + 1][j + 1], CARPET_COLOR, screenbuf);
            }
        }

        putwindow(20, 20, 280, 160, screenbuf);
        end_of_frame("flying_carpet", f - 1, d_frames);
    }

    const int16_t seconds = elapsed_seconds(start_ticks);
    fadepalout(0, 256);
    return seconds;
}
