// The space trip: 80 stars seen through a band of the opening picture, the
// field turning about changing axes, then flattening into a disc that
// shrinks into the centre; the intro scroller runs along the bottom.
#include <cstring>

#include "assets/index.h"
#include "assets/pcx.h"
#include "assets/sprite.h"
#include "engine/trx_3d.h"
#include "graphics/screen.h"
#include "graphics/screenbuf.h"
#include "parts/parts.h"
#include "parts/point_sets.h"
#include "parts/timed_part.h"
#include "platform/pc/c_library.h"
#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/pacing.h"

// 19 blanks, the 280-character greeting, 67 blanks: the scroller's timing
// depends on this shape.
const char intro_message[] =
    "                   "
    "Tarnex Group welcomes you to Velmarik, the first demo of the Corvane Engine! "
    "Every star, ring and ball you see is turned and projected in real time by our "
    "own fixed-point 3D code: sixteen bits, two tables and no floating point. "
    "Now sit back, turn the music up and enjoy the ride!!"
    "                                                                   ";

static constexpr int16_t SLOT_X = 112;
static constexpr int16_t SLOT_Y = 175;
static constexpr int16_t SLOT_W = 104;
static constexpr int16_t SLOT_H = 10;
static constexpr int16_t CHARS_SHOWN = 14;

// The scroller's position; it lives for the whole program and is put back
// to the start by poll_intro_scroll(1) before each space trip.
static int16_t scroll_x = SLOT_X;
static int16_t scroll_offset = 0;

void poll_intro_scroll(int16_t reset)
{
    if (reset == 1) {
        scroll_x = SLOT_X;
        scroll_offset = 0;
        return;
    }
    clrwin(SLOT_X, SLOT_Y, SLOT_W, SLOT_H, screenbuf);
    const int16_t length = static_cast<int16_t>(std::strlen(intro_message));
    for (int16_t i = 0; i < CHARS_SHOWN && i < length; ++i) {
        const char c = intro_message[scroll_offset + i];
        font2.put(font2_index(c), static_cast<int16_t>(scroll_x + 8 * i), SLOT_Y, screenbuf);
    }
    scroll_x = static_cast<int16_t>(scroll_x - 2);
    if (scroll_x < 105) {
        scroll_x = SLOT_X;
        ++scroll_offset;
        if (scroll_offset + 30 > 367) scroll_offset = 0;
    }
    putwindow(SLOT_X, SLOT_Y, SLOT_W, SLOT_H, screenbuf);
}

static constexpr int16_t COURSE_FRAMES = 1226;

// A coordinate within the cube, negative when the second draw is above 5.
static int16_t random_coordinate()
{
    int16_t v = demo::random(trx::_3d_clipping);
    if (demo::random(10) > 5) v = static_cast<int16_t>(-v);
    return v;
}

// Seven draws per star, in this order: x, its sign, y, its sign, z, its
// sign, the colour.
void space_trip_stars(point_type_3d* stars)
{
    for (int i = 0; i < STAR_COUNT; ++i) {
        point_type_3d& s = stars[i];
        s.x = random_coordinate();
        s.y = random_coordinate();
        s.z = random_coordinate();
        s.vx = 0;
        s.vy = 0;
        s.vz = 5;
        s.color = static_cast<uint8_t>(230 + demo::random(15));
    }
}

// The rotation of the field in frame f, with the running angle a.
static void space_trip_angles(int16_t f, int16_t a, int16_t* y_angle, int16_t* z_angle, int16_t* x_angle)
{
    *y_angle = 0;
    *z_angle = 0;
    *x_angle = 0;
    if (f >= 255 && f <= 511) {
        *y_angle = a;
    } else if (f >= 512 && f <= 767) {
        *x_angle = a;
    } else if ((f >= 768 && f <= 1023) || f >= 1124) {
        *z_angle = a;
        *x_angle = a;
    }
}

int16_t space_trip()
{
    point_type_3d stars[STAR_COUNT] = {};
    trx::_3d_clipping = 100;
    trx::bounce = 0;
    space_trip_stars(stars);

    const uint32_t start_ticks = bios_ticks();
    cls(screenbuf);
    load_pic("VELMARIK.20");
    blitscreen(pcxbuf.image);
    setpalette(pcxbuf.palette, 0, 255);
    discard_waiting_keys();

    int16_t f = 0;
    int16_t a = 0;
    int16_t zoom = 100;
    // Shared by all stars: one projected at depth 0 keeps the place of the
    // star before it. Row 0 lies outside the star band.
    int16_t sx = 0;
    int16_t sy = 0;
    while (!kbhit() && f < COURSE_FRAMES) {
        cls(screenbuf);
        a = static_cast<int16_t>(a + 2);
        if (a > 255) a = 0;

        if (f < 1024) {
            motion_3d(stars, STAR_COUNT);
        } else {
            for (point_type_3d& s : stars) {
                if (s.y > 0) --s.y;
                if (s.y < 0) ++s.y;
            }
        }
        if (f == 1124) a = 0;
        if (f > 1124 && zoom > 0) --zoom;

        int16_t y_angle, z_angle, x_angle;
        space_trip_angles(f, a, &y_angle, &z_angle, &x_angle);
        for (const point_type_3d& s : stars) {
            calc_3d_persp(s.x, s.y, s.z, 160, 100, zoom, y_angle, z_angle, x_angle, &sx, &sy);
            write_pixel(sx, sy, s.color, screenbuf);
        }

        poll_intro_scroll(0);
        putwindow(0, 40, 320, 120, screenbuf);
        ++d_frames;
        end_of_frame("space_trip", f, d_frames);
        ++f;
    }

    const int16_t seconds = elapsed_seconds(start_ticks);
    fadepalout(0, 256);
    return seconds;
}
