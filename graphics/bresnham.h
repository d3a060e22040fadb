// Integer line drawing into a 320-wide buffer.
#pragma once
#include <cstdint>

void linedraw(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t color, uint8_t* scr);
