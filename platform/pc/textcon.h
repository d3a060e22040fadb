// The 80x25 colour text console: cells of character and attribute, a cursor,
// standard output and colour output. Columns and rows count from 1.
#pragma once
#include <cstdint>
#include <string>

// Clears the screen to blanks in light grey on black; cursor to (1, 1).
void clrscr();
// Moves the cursor to column `col`, row `row`.
void gotoxy(int col, int row);
// The cursor's column and row.
int wherex();
int wherey();
// Clears from the cursor to the end of its row.
void clreol();
// Sets the colour of colour output (0 to 15; the PC's sixteen text colours).
void textcolor(int color);

// Standard output: light grey on black, "\n" starts a new line in column 1,
// the screen scrolls at the bottom row. The driver's printf.
void con_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Colour output in the colour set by textcolor: "\n" moves one row down and
// keeps the column, "\r" goes to column 1. The driver's cprintf.
void cprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// `text` by standard output, centred on the cursor's row (column
// 40 - length / 2): the program's own helper over gotoxy and con_printf.
void ctr_printf(const char* text);

// The screen as plain text: 25 rows, trailing blanks trimmed, trailing empty
// rows dropped, each row ending in "\n". Written to the host's standard
// output at every end, and compared by tests.
std::string text_dump();

// A screen's `cells` (TEXT_COLUMNS x TEXT_ROWS) as text_dump has them, but
// each character in UTF-8, as the text log records it: what a screen
// reader is given of the screen.
std::string text_screen_utf8(const uint16_t* cells);

// The same screen in its colours, for a terminal: each character in UTF-8
// and its attribute as ANSI colours (SGR, the sixteen colours as a terminal
// shows them, bit 7 as blinking). Trimmed as text_dump trims,
// where a blank on black counts as trailing; each row ends with the colours
// reset.
std::string text_dump_ansi();

// The 80x25 cells, character in the low byte and attribute in the high byte
// (tests and the window's text renderer).
const unsigned short* text_cells();
