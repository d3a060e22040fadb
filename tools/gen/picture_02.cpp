// VELMARIK.02: the font3 sheet, 38 cells of 14x15 in two rows (22 and 16),
// and the palette of the credits (the shared block; the rest only colours
// the unseen backdrop). The half-size designs are doubled with Scale2x,
// which rounds their corners and smooths their diagonals, and thickened;
// the face is shaded like chrome and casts a shadow one pixel right and
// down.
#include "art.h"
#include "glyphs.h"
#include "picture.h"
#include "sheet_backdrop.h"

constexpr int FACE_W = 11, FACE_H = 2 * FONT3_ROWS;

// The glyph's face at full size, face[r][c]: the design doubled with
// Scale2x, then every set pixel also sets its right neighbour.
static void build_face(int cell, bool face[FACE_H][FACE_W])
{
    const char* const* rows = font3_glyph(cell);
    auto at = [rows](int r, int c) { return r >= 0 && r < FONT3_ROWS && glyph_bit(rows, r, c); };
    bool doubled[FACE_H][FACE_W - 1];
    for (int r = 0; r < FONT3_ROWS; ++r)
        for (int c = 0; c < (FACE_W - 1) / 2; ++c) {
            const bool e = at(r, c), b = at(r - 1, c), d = at(r, c - 1), f = at(r, c + 1), h = at(r + 1, c);
            const bool ok = b != h && d != f;
            doubled[2 * r][2 * c] = ok && d == b ? d : e;
            doubled[2 * r][2 * c + 1] = ok && b == f ? f : e;
            doubled[2 * r + 1][2 * c] = ok && d == h ? d : e;
            doubled[2 * r + 1][2 * c + 1] = ok && h == f ? f : e;
        }
    for (int r = 0; r < FACE_H; ++r)
        for (int c = 0; c < FACE_W; ++c) face[r][c] = (c < FACE_W - 1 && doubled[r][c]) || (c > 0 && doubled[r][c - 1]);
}

static void paint_cell(picture& pic, int cell, int x0, int y0)
{
    static const uint8_t row_colour[FACE_H] = {10, 10, 11, 11, 12, 12, 13, 14, 15, 15, 15, 16, 16, 16};
    bool face[FACE_H][FACE_W];
    build_face(cell, face);
    auto at = [&face](int r, int c) { return r >= 0 && r < FACE_H && c >= 0 && c < FACE_W && face[r][c]; };
    fill_rect(pic, x0, y0, x0 + 14, y0 + 15, 0);
    for (int r = 0; r <= FACE_H; ++r)
        for (int c = 0; c <= FACE_W; ++c) {
            if (at(r, c))
                put_pixel(pic, x0 + c, y0 + r, row_colour[r]);
            else if (at(r - 1, c - 1))
                put_pixel(pic, x0 + c, y0 + r, FONT3_RAMP);
        }
}

void paint_velmarik_02(picture& pic)
{
    set_common_palette(pic);
    paint_sheet_backdrop(pic, 22 * 14, 30, "VELMARIK.02", "font3: 38 cells of 14x15, rows at y 0 and 15");
    for (int cell = 0; cell < FONT3_CELLS; ++cell) paint_cell(pic, cell, (cell % 22) * 14, (cell / 22) * 15);
}
