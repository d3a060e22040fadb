// The screen as the viewer sees it, as 0x00RRGGBB pixels: the one place
// where display memory, DAC and text cells become colours (the window,
// snapshots and recorders all use it).
#pragma once
#include <cstdint>

#include "platform/pc/machine.h"

constexpr int TEXT_WIDTH = 720;   // 80 cells of 9 pixels
constexpr int TEXT_HEIGHT = 400;  // 25 cells of 16 pixels

// The size of the picture of `view` (text mode or graphics mode).
int view_width(const screen_view& view);
int view_height(const screen_view& view);

// A 6-bit DAC value as an 8-bit intensity: (v << 2) | (v >> 4).
inline uint8_t dac_to_8bit(uint8_t v) { return static_cast<uint8_t>((v & 0x3F) << 2 | (v & 0x3F) >> 4); }

// The 256 DAC entries as 0x00RRGGBB.
void dac_to_xrgb(const uint8_t* dac, uint32_t* colours);

// Mode 13h: 64000 pixels through the DAC.
void graphics_to_xrgb(const uint8_t* memory, const uint8_t* dac, uint32_t* out);

// Where the blinking stands at `ns` on the emulated clock: the cursor
// blinks every 8 refreshes, blinking text every 16.
struct blink_phase {
    bool cursor_on;
    bool text_on;
};
blink_phase blink_phase_at(int64_t ns);

// Text mode: 720x400 pixels of 9x16 cells through the attribute colours
// and the DAC, with the cursor; as DAC indexes, or as colours.
void text_to_indexes(const screen_view& view, blink_phase blink, uint8_t* out);
void text_to_xrgb(const screen_view& view, blink_phase blink, uint32_t* out);

// The whole picture of `view`, view_width x view_height pixels.
void view_to_xrgb(const screen_view& view, blink_phase blink, uint32_t* out);
