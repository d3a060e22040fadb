// The designs of the three sprite fonts, as rows of text: '#' is a set
// pixel, anything else (and the end of a shorter row) a clear one. An
// empty cell (the space) has no set pixel at all.
#pragma once

constexpr int FONT2_CELLS = 55, FONT3_CELLS = 38, FONT4_CELLS = 76;

// font2: 8 rows per glyph, up to 7 columns; the painter adds a drop shadow
// one pixel right and down.
constexpr int FONT2_ROWS = 8;
const char* const* font2_glyph(int cell);

// font3: designed at half size with one-pixel strokes, 7 rows of up to 5
// columns; the painter doubles them (smoothing the diagonals) and thickens
// the strokes by one pixel to the right.
constexpr int FONT3_ROWS = 7;
const char* const* font3_glyph(int cell);

// font4: 6 rows of up to 5 columns (capitals in rows 0..4, descenders in
// row 5); column 5 always stays clear.
constexpr int FONT4_ROWS = 6;
const char* const* font4_glyph(int cell);
// The cell of character `c` in font4, or -1 when it has none: the labels of
// the sheets and the contact sheet are written with it.
int font4_cell(char c);

// True when row `r` of a design has a set pixel in column `c`.
bool glyph_bit(const char* const* rows, int r, int c);
