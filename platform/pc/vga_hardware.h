// The VGA card's facts: its display memory's and the mode 13h screen's
// sizes, the display's timing and the kinds of display it can report. One
// home for them: the card (vga.h), the machine's state, the refresh grid and
// the recordings take them from here.
#pragma once
#include <cstdint>

// Bytes of each of the four planes of display memory.
constexpr int VGA_PLANE_SIZE = 65536;

// The mode 13h screen: 320x200 pixels of one byte, rows of 320. The
// program's off-screen frames and its pictures have the same layout.
constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 200;
constexpr int SCREEN_BYTES = SCREEN_WIDTH * SCREEN_HEIGHT;

// The display's timing: a refresh is 800 x 449 pixel clocks at 25.175 MHz
// (about 70.086 Hz), its vertical retrace the first 2 of the 449 lines. The
// clock and the recordings' frame rate take it from here.
constexpr int64_t VGA_PIXEL_CLOCK_HZ = 25175000;
constexpr int64_t VGA_CLOCKS_PER_LINE = 800;
constexpr int64_t VGA_LINES_PER_REFRESH = 449;
constexpr int64_t VGA_RETRACE_LINES = 2;

// The displays the display-combination query can report: a colour VGA,
// a monochrome one, or an adapter without the function.
enum class vga_display { colour, monochrome, no_dcc };
