// Mode set, VGA test, whole-frame and window copies, clears, packed and
// transparent image copies, the planar helpers, and the palette loads and
// fades. The original's 16-bit ints are int16_t throughout.
#pragma once
#include <cstdint>

void setgmode(int16_t mode);
int16_t detectvga();
void cls(uint8_t* scr);
void blitscreen(const uint8_t* buffer);
void putwindow(int16_t xpos, int16_t ypos, int16_t xsize, int16_t ysize, const uint8_t* buf);
void clrwin(int16_t x1, int16_t y1, int16_t w, int16_t h, uint8_t* scr);
// Not called by the demo: the rest of the module's interface, kept whole
// (and tested) as the library the parts were written against.
void putimage(int16_t x1, int16_t y1, int16_t xdim, int16_t ydim, const uint8_t* sbuf, uint8_t* dbuf);
void transput(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const uint8_t* sbuffer, uint8_t* dbuffer);
void ctransput(const uint8_t* sbuffer, uint8_t* dbuffer);
void all_planes();
void put_screen(const uint8_t* buffer);

// The palette loads and fades, all called by the demo.
void setpalette(const uint8_t* regs, int16_t firstreg, int16_t numregs);
void fadepalin(int16_t start, int16_t count, const uint8_t* palette);
void fadepalout(int16_t start, int16_t count);

// The module as a fresh program has it: the fades' tables cleared, the
// helpers' target the screen again.
void graphics_reset();
