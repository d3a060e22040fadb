// The two ball parts: a 5 x 5 grid of shaded balls that spins, sinks,
// tumbles and waves, and the maker's name as a logo of balls. Both draw the
// balls back to front, smaller with depth.
#include <cstdlib>
#include <cstring>

#include "assets/pcx.h"
#include "assets/sprite.h"
#include "engine/trx_3d.h"
#include "graphics/screen.h"
#include "graphics/screenbuf.h"
#include "parts/parts.h"
#include "parts/point_sets.h"
#include "parts/timed_part.h"
#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/pacing.h"

static constexpr int GRID_BALLS = 25;
static constexpr int16_t GRID_FRAMES = 768;
static constexpr int16_t LOGO_FRAMES = 512;

// The magnitude of a projection's depth over `divisor`: the sort key and the
// reduction step of the ball drawn there.
static int16_t depth_key(int16_t w, int16_t divisor) { return static_cast<int16_t>(std::abs(int32_t(w)) / divisor); }

// Record 5a + b holds x = -40 + 20a, z = -40 + 20b; the diagonal x = z is
// drawn with the second ball.
static void vector_balls_grid(point_type_3d* grid)
{
    for (int a = 0; a < 5; ++a) {
        for (int b = 0; b < 5; ++b) {
            point_type_3d& p = grid[5 * a + b];
            p.x = static_cast<int16_t>(-40 + 20 * a);
            p.y = 30;
            p.z = static_cast<int16_t>(-40 + 20 * b);
            p.vx = 0;
            p.vy = 0;
            p.vz = 0;
            p.color = p.x == p.z ? 1 : 0;
        }
    }
}

int16_t vector_balls()
{
    cls(screenbuf);
    blitscreen(screenbuf);
    setpalette(pcxbuf.palette, 0, 255);
    point_type_3d grid[GRID_BALLS] = {};
    vector_balls_grid(grid);
    discard_waiting_keys();
    const uint32_t start_ticks = bios_ticks();

    int16_t frame = 0;
    int16_t spin = 0;
    int16_t wave = 0;
    bool running = true;
    while (!kbhit() && running) {
        std::memset(screenbuf, 0, SCREEN_BYTES);
        spin = static_cast<int16_t>(spin + 2);
        if (spin > 255) spin = 0;
        if (frame == 512) wave = 0;
        if (frame > 512) {
            wave = static_cast<int16_t>(wave + 3);
            if (wave > 256) wave = 0;
        }
        if (frame > 226 && frame <= 256)
            for (point_type_3d& p : grid) --p.y;

        for (point_type_3d& p : grid) {
            int16_t w;
            if (frame < 256) {
                w = calc_3d_persp(p.x, p.y, p.z, 160, 100, 120, spin, 0, 0, &p.sx, &p.sy);
            } else if (frame < 512) {
                w = calc_3d_persp(p.x, p.y, p.z, 160, 100, 120, spin, 0, spin, &p.sx, &p.sy);
            } else {
                const int16_t height = static_cast<int16_t>((trx::cos(static_cast<int16_t>(p.x + wave)) * 30) >> 9);
                w = calc_3d_persp(p.x, height, p.z, 160, 100, 120, spin, 0, 15, &p.sx, &p.sy);
            }
            p.depth = depth_key(w, 17);
        }
        z_sort(grid, GRID_BALLS);
        for (const point_type_3d& p : grid) balls.put_3d(p.color, p.sx, p.sy, p.depth, screenbuf);

        putwindow(20, 20, 280, 160, screenbuf);
        ++d_frames;
        end_of_frame("vector_balls", frame, d_frames);
        ++frame;
        if (frame > GRID_FRAMES - 1) running = false;
    }

    const int16_t seconds = elapsed_seconds(start_ticks);
    fadepalout(0, 256);
    return seconds;
}

// The word on its grid: character i of a row is the column x = -99 + 9i,
// the rows are y = 20, 10, 0, -10, -20 from the top; blanks are the empty
// columns between the letters.
static const char* const LOGO_ROWS[5] = {
    "### .#. ##. ##. ##. #.#", ".#. .#. #.# #.# #.. #.#", ".#. #.# ##. #.# ##. .#.",
    ".#. ### #.. #.# #.. #.#", ".#. #.# #.# #.# ##. #.#",
};

// Records 0 to 51 hold the word's balls in reading order (the top row first,
// each row from left to right); record 52, the 53rd, is the far ball.
void vball_tarnex_logo(point_type_3d* logo)
{
    int n = 0;
    for (int row = 0; row < 5; ++row) {
        for (int i = 0; LOGO_ROWS[row][i] != '\0'; ++i) {
            if (LOGO_ROWS[row][i] != '#') continue;
            logo[n].x = static_cast<int16_t>(-99 + 9 * i);
            logo[n].y = static_cast<int16_t>(20 - 10 * row);
            logo[n].z = 0;
            ++n;
        }
    }
    logo[LOGO_BALLS - 1].x = 891;
    logo[LOGO_BALLS - 1].y = -200;
    logo[LOGO_BALLS - 1].z = 0;
}

int16_t vball_tarnex()
{
    point_type_3d logo[LOGO_BALLS] = {};
    vball_tarnex_logo(logo);
    cls(screenbuf);
    blitscreen(screenbuf);
    setpalette(pcxbuf.palette, 0, 255);
    discard_waiting_keys();
    const uint32_t start_ticks = bios_ticks();

    int16_t frame = 0;
    int16_t spin = 0;
    bool running = true;
    while (!kbhit() && running) {
        cls(screenbuf);
        spin = static_cast<int16_t>(spin + 2);
        if (spin > 255) spin = 0;
        const int16_t x_angle = frame < 256 ? 0 : spin;
        for (point_type_3d& p : logo) {
            const int16_t w = calc_3d_persp(p.x, p.y, p.z, 160, 100, 100, spin, 0, x_angle, &p.sx, &p.sy);
            p.depth = depth_key(w, 12);
        }
        z_sort(logo, LOGO_BALLS);
        for (const point_type_3d& p : logo)
            if (p.sx > 20 && p.sx < 300 && p.sy > 20 && p.sy < 180) balls.put_3d(1, p.sx, p.sy, p.depth, screenbuf);

        putwindow(0, 40, 320, 120, screenbuf);
        ++d_frames;
        end_of_frame("vball_tarnex", frame, d_frames);
        ++frame;
        if (frame == LOGO_FRAMES) running = false;
    }

    const int16_t seconds = elapsed_seconds(start_ticks);
    fadepalout(0, 256);
    return seconds;
}
