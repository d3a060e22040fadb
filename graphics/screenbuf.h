// The off-screen frame buffer the parts draw into, and the one clipped plot.
#pragma once
#include <cstdint>

#include "platform/pc/vga.h"

// The SCREEN_BYTES off-screen frame buffer, allocated by demo_main.
extern uint8_t* screenbuf;

// The clipped plot: the low byte of `color` at (x, y) of a 320x200 frame,
// nothing outside it. Inline, as the parts plot every point through it.
inline void write_pixel(int16_t x, int16_t y, int16_t color, uint8_t* buffer)
{
    if (x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT)
        buffer[y * SCREEN_WIDTH + x] = static_cast<uint8_t>(color);
}
