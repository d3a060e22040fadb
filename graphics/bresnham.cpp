// Bresnham-style line drawing: additions and one comparison per pixel. The
// error term starts at 0, so each minor-axis step comes as late as possible
// and a line and its reverse may cover different pixels.
#include "graphics/bresnham.h"

void linedraw(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t color, uint8_t* scr)
{
    int32_t offset = int32_t(y1) * 320 + x1;
    const uint8_t value = uint8_t(color);

    int16_t ydiff = int16_t(y2 - y1);
    int16_t y_unit = 320;
    if (ydiff < 0) {
        y_unit = -320;
        ydiff = int16_t(-ydiff);
    }
    int16_t xdiff = int16_t(x2 - x1);
    int16_t x_unit = 1;
    if (xdiff < 0) {
        x_unit = -1;
        xdiff = int16_t(-xdiff);
    }
    int16_t error_term = 0;

    if (xdiff >= ydiff) {
        for (int32_t i = 0; i <= xdiff; ++i) {
            scr[offset] = value;
            offset += x_unit;
            error_term = int16_t(error_term + ydiff);
            if (error_term >= xdiff) {
                error_term = int16_t(error_term - xdiff);
                offset += y_unit;
            }
        }
    } else {
        for (int32_t i = 0; i <= ydiff; ++i) {
            scr[offset] = value;
            offset += y_unit;
            error_term = int16_t(error_term + xdiff);
            if (error_term >= ydiff) {
                error_term = int16_t(error_term - ydiff);
                offset += x_unit;
            }
        }
    }
}
