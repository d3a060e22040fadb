// The text screen's cell font: 256 glyphs of 8x16 pixels in code page 437
// order, the top row first, bit 7 the leftmost pixel. Generated at build
// time from a Debian console font.
#pragma once

extern const unsigned char text_font_8x16[256][16];
