// The labelled background of the sheet pictures.
#include "sheet_backdrop.h"

#include "art.h"
#include "glyphs.h"

// Surrounds a sheet's cell block with a dithered dark gradient, then writes two lines of text over
// it below the block. Only set glyph bits are drawn, so the ground shows between the strokes.
void draw_label(picture& pic, int x, int y, const char* text, uint8_t index)
{
    for (; *text; ++text, x += 6) {
        const int cell = font4_cell(*text);
        // The loop header still moves x on by 6, so the gap keeps later characters in their
        // columns.
        if (cell < 0) continue;
        const char* const* rows = font4_glyph(cell);
        for (int r = 0; r < FONT4_ROWS; ++r)
            for (int c = 0; c < 5; ++c)
                if (glyph_bit(rows, r, c)) put_pixel(pic, x + c, y + r, index);
    }
}

void paint_sheet_backdrop(picture& pic, int cells_w, int cells_h, const char* title, const char* detail)
{
    static const rgb6 ground[] = {{2, 3, 8}, {6, 8, 18}, {3, 4, 10}};
    set_ramp(pic, BACKDROP_RAMP, BACKDROP_RAMP + BACKDROP_RAMP_LEN - 1, ground, 3);
    // The ground ramp ends at 95, so this one covers 96..254, up to the label's entry.
    static const rgb6 rest[] = {{4, 5, 12}, {12, 14, 24}};
    set_ramp(pic, BACKDROP_RAMP + BACKDROP_RAMP_LEN, LABEL_COLOUR - 1, rest, 2);
    set_entry(pic, LABEL_COLOUR, {48, 54, 63});

    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            if (x < cells_w && y < cells_h) continue;
            const float shade = float(y) / 199.0f + 0.08f * noise2(x * 0.05f, y * 0.05f, 77);
            put_pixel(pic, x, y, dither_ramp(shade, x, y, BACKDROP_RAMP, BACKDROP_RAMP_LEN));
        }
    // Text must follow the fill, which would otherwise overwrite it.
    draw_label(pic, 8, cells_h + 12, title, LABEL_COLOUR);
    draw_label(pic, 8, cells_h + 22, detail, LABEL_COLOUR);
}
