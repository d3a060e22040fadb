// Helpers drawing into the target buffer gfx_buffer, and the DAC helpers.
#include "graphics/screenc.h"

#include <cstring>

#include "graphics/screen.h"
#include "platform/pc/vga.h"

static constexpr int ROW = 320;

uint8_t* gfx_buffer = vga_memory();

void setgfxbuffer(uint8_t* buf) { gfx_buffer = buf != nullptr ? buf : vga_memory(); }

// Offsets are 16-bit, as in the card's segment.
uint8_t* xytoptr(int16_t x, int16_t y) { return gfx_buffer + static_cast<uint16_t>(y * ROW + x); }

void writepixel(int16_t x, int16_t y, uint8_t color) { *xytoptr(x, y) = color; }

void getimage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* dest)
{
    const int width = x2 - x1 + 1;
    for (int i = 0; i <= y2 - y1; ++i) std::memcpy(dest + i * width, xytoptr(x1, static_cast<int16_t>(y1 + i)), width);
}

void putimage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const uint8_t* src)
{
    putimage(x1, y1, static_cast<int16_t>(x2 - x1 + 1), static_cast<int16_t>(y2 - y1 + 1), src, gfx_buffer);
}

void clearscr(uint8_t color) { std::memset(gfx_buffer, color, SCREEN_BYTES); }

void barfill(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t color)
{
    for (int y = y1; y <= y2; ++y) std::memset(xytoptr(x1, static_cast<int16_t>(y)), color, x2 - x1 + 1);
}

int32_t bufsize(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { return (x2 - x1 + 1) * (y2 - y1 + 1); }

// Entry ranges must lie within 0..255; others are ignored. The port
// sequences need no interrupt masking here: nothing but this thread touches
// the emulated DAC ports, and the music plays through its own sample source.
static bool range_fits(int start, int count) { return start >= 0 && start <= 256 && start + count <= 256; }

void readpalette(int16_t start, int16_t count, uint8_t* palette)
{
    if (!range_fits(start, count)) return;
    for (int i = start; i < start + count; ++i) {
        vga_outp(0x3C7, static_cast<uint8_t>(i));
        palette[3 * i] = vga_inp(0x3C9);
        palette[3 * i + 1] = vga_inp(0x3C9);
        palette[3 * i + 2] = vga_inp(0x3C9);
    }
}

void clrpalette(int16_t start, int16_t count)
{
    if (!range_fits(start, count)) return;
    for (int i = start; i < start + count; ++i) {
        vga_outp(0x3C8, static_cast<uint8_t>(i));
        vga_outp(0x3C9, 0);
        vga_outp(0x3C9, 0);
        vga_outp(0x3C9, 0);
    }
}

void waitvbi() { vga_wait_retrace(); }
