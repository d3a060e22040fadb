// Mode set, VGA test, frame and window copies, image copies, the planar
// helpers, and the palette loads and fades, on the emulated VGA.
#include "graphics/screen.h"

#include <cstring>

#include "graphics/screenc.h"
#include "platform/pc/vga.h"

static constexpr int ROW = 320;

// Byte offsets inside a frame are 16-bit, as in the card's segment.
static uint16_t offset_of(int16_t x, int16_t y) { return static_cast<uint16_t>(y * ROW + x); }

void setgmode(int16_t mode) { vga_set_mode(mode); }

int16_t detectvga()
{
    uint8_t al = 0;
    uint8_t bl = 0;
    vga_read_display_combination(&al, &bl);
    return al == 0x1A && bl == 0x08 ? 1 : 0;
}

void cls(uint8_t* scr) { std::memset(scr, 0, SCREEN_BYTES); }

void blitscreen(const uint8_t* buffer) { std::memcpy(vga_memory(), buffer, SCREEN_BYTES); }

// Windows move whole pixel pairs only, so an odd width loses its last column.
// A window without rows or columns moves nothing.
void putwindow(int16_t xpos, int16_t ypos, int16_t xsize, int16_t ysize, const uint8_t* buf)
{
    if (xsize <= 0) return;
    uint8_t* screen = vga_memory();
    const size_t width = static_cast<size_t>(xsize / 2) * 2;
    uint16_t o = offset_of(xpos, ypos);
    for (int16_t row = 0; row < ysize; ++row, o += ROW) std::memcpy(screen + o, buf + o, width);
}

void clrwin(int16_t x1, int16_t y1, int16_t w, int16_t h, uint8_t* scr)
{
    if (w <= 0) return;
    const size_t width = static_cast<size_t>(w / 2) * 2;
    uint16_t o = offset_of(x1, y1);
    for (int16_t row = 0; row < h; ++row, o += ROW) std::memset(scr + o, 0, width);
}

void putimage(int16_t x1, int16_t y1, int16_t xdim, int16_t ydim, const uint8_t* sbuf, uint8_t* dbuf)
{
    if (xdim <= 0 || ydim <= 0) return;
    uint8_t* dest = dbuf + offset_of(x1, y1);
    for (int16_t row = 0; row < ydim; ++row, dest += ROW, sbuf += xdim) std::memcpy(dest, sbuf, xdim);
}

void transput(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const uint8_t* sbuffer, uint8_t* dbuffer)
{
    const int rows = y2 - y1 + 1;
    const int columns = x2 - x1 + 1;
    uint8_t* dest = dbuffer + offset_of(x1, y1);
    for (int row = 0; row < rows; ++row, dest += ROW) {
        for (int column = 0; column < columns; ++column, ++sbuffer) {
            if (*sbuffer != 0) dest[column] = *sbuffer;
        }
    }
}

// A copy record that would run past the frame's end is cut at the end, so a
// bad stream cannot write beyond the frame.
void ctransput(const uint8_t* sbuffer, uint8_t* dbuffer)
{
    int32_t p = 0;
    while (p < SCREEN_BYTES) {
        const uint8_t b = *sbuffer;
        if (b & 0x80) {
            p += b & 0x7F;
            sbuffer += 2;
        } else {
            const int32_t room = SCREEN_BYTES - p;
            std::memcpy(dbuffer + p, sbuffer + 1, b < room ? b : room);
            p += b;
            sbuffer += 1 + b;
        }
    }
}

static void set_map_mask(uint8_t mask)
{
    vga_outp(0x3C4, 0x02);
    vga_outp(0x3C5, mask);
}

void all_planes() { set_map_mask(0x0F); }

// Four consecutive pixels go to planes 0 to 3 of one address, from 8000 on.
void put_screen(const uint8_t* buffer)
{
    for (uint16_t k = 0; k < 16000; ++k) {
        for (int plane = 0; plane < 4; ++plane) {
            set_map_mask(static_cast<uint8_t>(1 << plane));
            vga_planar_write(static_cast<uint16_t>(8000 + k), buffer[4 * k + plane]);
        }
    }
}

void setpalette(const uint8_t* regs, int16_t, int16_t) { vga_set_dac_block(0, 256, regs); }

// The fades' working tables live between calls; only their range matters.
static uint8_t pal[768];
static uint8_t opal[768];

void graphics_reset()
{
    std::memset(pal, 0, sizeof pal);
    std::memset(opal, 0, sizeof opal);
    setgfxbuffer(nullptr);
}

// Ranges outside 0..255 are ignored rather than run off the tables.
static bool range_fits(int start, int count) { return start >= 0 && count >= 0 && start + count <= 256; }

static void load_range(const uint8_t* table, int start, int count)
{
    for (int i = start; i < start + count; ++i) {
        vga_outp(0x3C8, static_cast<uint8_t>(i));
        vga_outp(0x3C9, table[3 * i]);
        vga_outp(0x3C9, table[3 * i + 1]);
        vga_outp(0x3C9, table[3 * i + 2]);
    }
}

// Pass n shows max(0, target - 64 + n): every component arrives in pass 64.
void fadepalin(int16_t start, int16_t count, const uint8_t* palette)
{
    if (!range_fits(start, count)) return;
    const int first = 3 * start;
    const int last = 3 * (start + count);
    std::memset(pal + first, 0, last - first);
    for (int t = 64; t >= 1; --t) {
        for (int k = first; k < last; ++k) {
            if (palette[k] >= t) ++pal[k];
        }
        vga_wait_retrace();
        load_range(pal, start, count);
    }
}

// Pass n shows min(start value, 64 - n): bright components start falling first.
void fadepalout(int16_t start, int16_t count)
{
    if (!range_fits(start, count)) return;
    const int first = 3 * start;
    const int last = 3 * (start + count);
    vga_read_dac_block(0, 256, opal);
    for (int t = 64; t >= 1; --t) {
        for (int k = first; k < last; ++k) {
            if (opal[k] == t) --opal[k];
        }
        vga_wait_retrace();
        load_range(opal, start, count);
    }
}
