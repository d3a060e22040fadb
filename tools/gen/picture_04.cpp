// VELMARIK.04: the font4 sheet, 76 cells of 6x6 in two rows (53 and 23).
// Glyphs keep column 5 clear so that neighbours never touch; each row of a
// glyph is one shade, bright on top.
#include "art.h"
#include "glyphs.h"
#include "picture.h"
#include "sheet_backdrop.h"

static void paint_cell(picture& pic, int cell, int x0, int y0)
{
    static const uint8_t row_colour[FONT4_ROWS] = {24, 23, 23, 22, 21, 20};
    const char* const* rows = font4_glyph(cell);
    fill_rect(pic, x0, y0, x0 + 6, y0 + 6, 0);
    for (int r = 0; r < FONT4_ROWS; ++r)
        for (int c = 0; c < 5; ++c)
            if (glyph_bit(rows, r, c)) put_pixel(pic, x0 + c, y0 + r, row_colour[r]);
}

void paint_velmarik_04(picture& pic)
{
    set_common_palette(pic);
    paint_sheet_backdrop(pic, 318, 12, "VELMARIK.04", "font4: 76 cells of 6x6, rows at y 0 and 6");
    for (int cell = 0; cell < FONT4_CELLS; ++cell) paint_cell(pic, cell, (cell % 53) * 6, (cell / 53) * 6);
}
