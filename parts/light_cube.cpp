// The light cube: 125 points of light over a picture, tumbling, growing
// while it faces the viewer, tumbling again and shrinking to nothing. The
// colours run through entries 208 to 223, one step per plotted point.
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

static constexpr int16_t FIRST_COLOR = 208;
static constexpr int16_t LAST_COLOR = 223;
static constexpr int16_t SPACING = 20;

int16_t light_cube()
{
    load_pic("VELMARIK.21");
    blitscreen(pcxbuf.image);
    fadepalin(0, 256, pcxbuf.palette);
    int16_t scale = 75;
    const uint32_t start_ticks = bios_ticks();
    discard_waiting_keys();

    int16_t frame = 0;
    int16_t angle = 0;
    int16_t color = LAST_COLOR;
    // The projection's outputs, shared by all points.
    int16_t sx = 0;
    int16_t sy = 0;
    bool running = true;
    while (!kbhit() && running) {
        std::memcpy(screenbuf, pcxbuf.image, SCREEN_BYTES);
        angle = static_cast<int16_t>(angle + 2);
        if (angle > 255) angle = 0;
        if (frame >= 256 && frame <= 300) {
            angle = 0;
            scale = static_cast<int16_t>(scale + 2);
        }
        if (frame >= 420 && frame < 512) scale = static_cast<int16_t>(scale - 2);

        for (int16_t x = -2 * SPACING; x <= 2 * SPACING; x = static_cast<int16_t>(x + SPACING)) {
            for (int16_t y = -2 * SPACING; y <= 2 * SPACING; y = static_cast<int16_t>(y + SPACING)) {
                for (int16_t z = -2 * SPACING; z <= 2 * SPACING; z = static_cast<int16_t>(z + SPACING)) {
                    calc_3d_persp(x, y, z, 160, 100, scale, angle, angle, angle, &sx, &sy);
                    write_pixel(sx, sy, color, screenbuf);
                    --color;
                    if (color < FIRST_COLOR) color = LAST_COLOR;
                }
            }
        }

        blitscreen(screenbuf);
        ++d_frames;
        end_of_frame("light_cube", frame, d_frames);
        ++frame;
        if (scale <= 0) running = false;
    }

    const int16_t seconds = elapsed_seconds(start_ticks);
    fadepalout(0, 256);
    return seconds;
}
