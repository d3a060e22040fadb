// Turning the machine's screen into pixels.
#include "platform/pc/render.h"

#include <vector>

#include "platform/pc/refresh.h"
#include "platform/pc/text_font.h"

int view_width(const screen_view& view) { return view.mode == 0x13 ? SCREEN_WIDTH : TEXT_WIDTH; }
int view_height(const screen_view& view) { return view.mode == 0x13 ? SCREEN_HEIGHT : TEXT_HEIGHT; }

// The hot loop of every frame shown. The buffers never overlap; saying so
// lets the compiler keep the loop tight.
static void lookup_pixels(const uint8_t* __restrict indexes, const uint32_t* __restrict colours,
                          uint32_t* __restrict out, int count)
{
    for (int i = 0; i < count; ++i) out[i] = colours[indexes[i]];
}

void dac_to_xrgb(const uint8_t* dac, uint32_t* colours)
{
    for (int i = 0; i < 256; ++i)
        colours[i] = static_cast<uint32_t>(dac_to_8bit(dac[3 * i])) << 16 |
                     static_cast<uint32_t>(dac_to_8bit(dac[3 * i + 1])) << 8 | dac_to_8bit(dac[3 * i + 2]);
}

void graphics_to_xrgb(const uint8_t* memory, const uint8_t* dac, uint32_t* out)
{
    uint32_t colours[256];
    dac_to_xrgb(dac, colours);
    lookup_pixels(memory, colours, out, SCREEN_BYTES);
}

blink_phase blink_phase_at(int64_t ns)
{
    const int64_t refresh = refresh_index(ns);
    return {(refresh / 8) % 2 == 0, (refresh / 16) % 2 == 0};
}

void text_to_indexes(const screen_view& view, blink_phase blink, uint8_t* out)
{
    // The attribute controller's default map of the sixteen text colours.
    static const uint8_t palette_register[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    for (int row = 0; row < TEXT_ROWS; ++row) {
        for (int col = 0; col < TEXT_COLUMNS; ++col) {
            const uint16_t cell = view.cells[row * TEXT_COLUMNS + col];
            const uint8_t ch = static_cast<uint8_t>(cell & 0xFF);
            const uint8_t attribute = static_cast<uint8_t>(cell >> 8);
            const uint8_t fg = palette_register[attribute & 0x0F];
            const uint8_t bg = palette_register[(attribute >> 4) & 0x07];
            // Bit 7 makes the character blink (the VGA's default).
            const bool shown = !(attribute & 0x80) || blink.text_on;
            const bool cursor = blink.cursor_on && col + 1 == view.cursor_col && row + 1 == view.cursor_row;
            // The line-drawing characters C0h-DFh continue into the ninth
            // column; the others leave it blank.
            const bool line_graphic = ch >= 0xC0 && ch <= 0xDF;
            for (int y = 0; y < 16; ++y) {
                uint8_t* px = out + (row * 16 + y) * TEXT_WIDTH + col * 9;
                unsigned bits = shown ? text_font_8x16[ch][y] : 0;
                // The underline cursor covers scan lines 13 and 14.
                const bool cursor_line = cursor && (y == 13 || y == 14);
                if (cursor_line) bits = 0xFF;
                for (int x = 0; x < 8; ++x) px[x] = (bits & (0x80 >> x)) ? fg : bg;
                px[8] = ((line_graphic || cursor_line) && (bits & 1)) ? fg : bg;
            }
        }
    }
}

void text_to_xrgb(const screen_view& view, blink_phase blink, uint32_t* out)
{
    // The window and the recorders convert on threads of their own.
    std::vector<uint8_t> indexes(TEXT_WIDTH * TEXT_HEIGHT);
    uint32_t colours[256];
    dac_to_xrgb(view.dac, colours);
    text_to_indexes(view, blink, indexes.data());
    lookup_pixels(indexes.data(), colours, out, TEXT_WIDTH * TEXT_HEIGHT);
}

void view_to_xrgb(const screen_view& view, blink_phase blink, uint32_t* out)
{
    if (view.mode == 0x13)
        graphics_to_xrgb(view.memory, view.dac, out);
    else
        text_to_xrgb(view, blink, out);
}
