// VELMARIK.13: the font2 sheet, 55 cells of 8x10 in two rows (29 and 26).
// Each glyph is shaded from top to bottom across the font2 ramp and casts a
// dark shadow one pixel right and down; the rest of the cell stays 0.
#include "art.h"
#include "glyphs.h"
#include "picture.h"
#include "sheet_backdrop.h"

static void paint_cell(picture& pic, int cell, int x0, int y0)
{
    static const uint8_t row_colour[FONT2_ROWS] = {2, 3, 3, 4, 5, 6, 7, 8};
    const char* const* rows = font2_glyph(cell);
    fill_rect(pic, x0, y0, x0 + 8, y0 + 10, 0);
    for (int r = 0; r < FONT2_ROWS; ++r)
        for (int c = 0; c < 7; ++c) {
            if (glyph_bit(rows, r, c))
                put_pixel(pic, x0 + c, y0 + r, row_colour[r]);
            else if (r > 0 && c > 0 && glyph_bit(rows, r - 1, c - 1))
                put_pixel(pic, x0 + c, y0 + r, FONT2_RAMP);
        }
    for (int c = 1; c < 8; ++c)
        if (glyph_bit(rows, FONT2_ROWS - 1, c - 1)) put_pixel(pic, x0 + c, y0 + FONT2_ROWS, FONT2_RAMP);
}

void paint_velmarik_13(picture& pic)
{
    set_common_palette(pic);
    paint_sheet_backdrop(pic, 29 * 8, 20, "VELMARIK.13", "font2: 55 cells of 8x10, rows at y 0 and 10");
    for (int cell = 0; cell < FONT2_CELLS; ++cell) paint_cell(pic, cell, (cell % 29) * 8, (cell / 29) * 10);
}
