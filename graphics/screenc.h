// Helpers that draw into a settable target buffer, and the palette helpers.
#pragma once
#include <cstdint>

// The target of the helpers below: a 320-wide buffer; the screen at start.
extern uint8_t* gfx_buffer;

// Not called by the demo: the rest of the module's interface, kept whole
// (and tested) as the library the parts were written against.
void setgfxbuffer(uint8_t* buf);
uint8_t* xytoptr(int16_t x, int16_t y);
void writepixel(int16_t x, int16_t y, uint8_t color);
void getimage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* dest);
void putimage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const uint8_t* src);
void clearscr(uint8_t color);
void barfill(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t color);
// The bytes of getimage's packed image; 32 bits, a full frame is 64000.
int32_t bufsize(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

void readpalette(int16_t start, int16_t count, uint8_t* palette);
void clrpalette(int16_t start, int16_t count);
// Not called by the demo either.
void waitvbi();
