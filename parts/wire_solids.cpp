// The wire cube and the wire pyramid: a wire-frame solid tumbling and
// swinging over a picture that scrolls against the swing, shown in a band.
#include <cstring>

#include "assets/pcx.h"
#include "engine/trx_3d.h"
#include "graphics/bresnham.h"
#include "graphics/screen.h"
#include "graphics/screenbuf.h"
#include "parts/parts.h"
#include "parts/timed_part.h"
#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/pacing.h"

static constexpr int16_t COURSE_FRAMES = 255;
static constexpr uint8_t CUBE_COLOR = 237;
static constexpr uint8_t PYRAMID_COLOR = 160;
// 181 rows of the picture, taken from X bytes into it: at most 229 + 57920
// bytes, inside the 64000 of the image.
static constexpr int BACKGROUND_BYTES = 57920;

struct vertex {
    int16_t x, y, z;
};

static const vertex CUBE_TOP[4] = {{-30, 30, -30}, {-30, 30, 30}, {30, 30, 30}, {30, 30, -30}};
static const vertex CUBE_BOTTOM[4] = {{-30, -30, -30}, {-30, -30, 30}, {30, -30, 30}, {30, -30, -30}};
static const vertex PYRAMID[5] = {{0, 30, 0}, {-30, -30, 30}, {30, -30, 30}, {30, -30, -30}, {-30, -30, -30}};

static void draw_square(int16_t* points, uint8_t color)
{
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        linedraw(points[2 * i], points[2 * i + 1], points[2 * j], points[2 * j + 1], color, screenbuf);
    }
}

// The swing: P steps on by 2 and runs 2, 4, .., 256, 0, 2, ..; the centre
// of the solid follows it, and the picture moves the other way.
static int16_t swing(int16_t& p)
{
    p = static_cast<int16_t>(p + 2);
    if (p > 256) p = 0;
    const int16_t x = static_cast<int16_t>(160 + ((trx::sin(p) * 70) >> 9));
    std::memcpy(screenbuf, pcxbuf.image + x, BACKGROUND_BYTES);
    return x;
}

static void step_rotation(int16_t& r)
{
    r = static_cast<int16_t>(r + 2);
    if (r > 255) r = 0;
}

// Projects `count` vertices into consecutive (x, y) pairs.
static void project(const vertex* v, int count, int16_t x_center, int16_t zoom, int16_t r, int16_t* out)
{
    for (int i = 0; i < count; ++i)
        calc_3d_persp(v[i].x, v[i].y, v[i].z, x_center, 100, zoom, r, 0, r, &out[2 * i], &out[2 * i + 1]);
}

static void start_part()
{
    cls(screenbuf);
    blitscreen(screenbuf);
    setpalette(pcxbuf.palette, 0, 255);
}

int16_t wire_cube()
{
    start_part();
    const uint32_t start_ticks = bios_ticks();
    discard_waiting_keys();

    int16_t frame = 0;
    int16_t p = 0;
    int16_t q = 0;
    int16_t r = 0;
    // Screen positions of the top and the bottom square, as draw_square
    // takes them.
    int16_t top[8] = {};
    int16_t bottom[8] = {};
    bool running = true;
    while (!kbhit() && running) {
        q = static_cast<int16_t>(q + 4);
        if (q > 255) q = 0;
        const int16_t x = swing(p);
        step_rotation(r);
        const int16_t s = static_cast<int16_t>(85 + ((trx::sin(q) * 15) >> 9));
        project(CUBE_TOP, 4, x, s, r, top);
        project(CUBE_BOTTOM, 4, x, s, r, bottom);

        draw_square(top, CUBE_COLOR);
        draw_square(bottom, CUBE_COLOR);
        for (int i = 0; i < 4; ++i)
            linedraw(top[2 * i], top[2 * i + 1], bottom[2 * i], bottom[2 * i + 1], CUBE_COLOR, screenbuf);

        putwindow(0, 40, 320, 120, screenbuf);
        ++d_frames;
        end_of_frame("wire_cube", frame, d_frames);
        ++frame;
        if (frame == COURSE_FRAMES) running = false;
    }

    const int16_t seconds = elapsed_seconds(start_ticks);
    fadepalout(0, 256);
    return seconds;
}

int16_t wire_pyramid()
{
    start_part();
    discard_waiting_keys();
    const uint32_t start_ticks = bios_ticks();

    int16_t frame = 0;
    int16_t p = 0;
    int16_t r = 0;
    int16_t v[10] = {};
    bool running = true;
    while (!kbhit() && running) {
        const int16_t x = swing(p);
        step_rotation(r);
        project(PYRAMID, 5, x, 100, r, v);

        for (int i = 1; i <= 4; ++i) linedraw(v[0], v[1], v[2 * i], v[2 * i + 1], PYRAMID_COLOR, screenbuf);
        for (int i = 1; i <= 4; ++i) {
            const int j = i % 4 + 1;
            linedraw(v[2 * i], v[2 * i + 1], v[2 * j], v[2 * j + 1], PYRAMID_COLOR, screenbuf);
        }

        putwindow(0, 40, 320, 120, screenbuf);
        ++d_frames;
        end_of_frame("wire_pyramid", frame, d_frames);
        ++frame;
        if (frame == COURSE_FRAMES) running = false;
    }

    const int16_t seconds = elapsed_seconds(start_ticks);
    fadepalout(0, 256);
    return seconds;
}
