// The generator's picture: a 320x200 indexed image with a 6-bit palette,
// written as a PCX file that the demo reads.
#pragma once
#include <cstdint>
#include <string>

struct picture {
    uint8_t pixels[64000];  // pixel (x, y) at y*320 + x
    uint8_t palette[768];   // entry i: red, green, blue at 3i..3i+2, each 0..63
};

// Palette plan shared by every picture. Glyphs and balls are cut from the
// sheets but drawn with other pictures' palettes, so entries 0..63 hold the
// same colours in every palette:
//   0          black (transparent around glyphs and balls)
//   1..8       font2 shading ramp (8x10 font: scroller, quote and slide cards)
//   9..16      font3 shading ramp (14x15 bold font: credits)
//   17..24     font4 shading ramp (6x6 font: credits, music card, attribution)
//   25..40     ball 0 shades (16, dark to highlight)
//   41..56     ball 1 shades (16, dark to highlight)
//   57..63     neutral greys
// Entry 3 doubles as the flying carpet's line colour (with VELMARIK.20's
// palette), so it is a bright, clear colour on black.
// Pictures paint their art with entries 64..255 (and may use 0..63 as the
// fixed colours they are), keeping the fixed indices their part names.
constexpr int COMMON_FIRST = 0;
constexpr int COMMON_LAST = 63;
constexpr int FONT2_RAMP = 1, FONT3_RAMP = 9, FONT4_RAMP = 17, RAMP_LEN = 8;
constexpr int BALL0_RAMP = 25, BALL1_RAMP = 41, BALL_RAMP_LEN = 16;
constexpr int GREYS = 57;

// Fills entries 0..63 of `pic.palette` with the shared colours.
void set_common_palette(picture& pic);

// Writes `pic` as a 320x200 8-bit PCX (version 5, RLE, runs within lines,
// 0Ch and the palette stored as (v << 2) | (v >> 4)). False on an I/O error.
bool write_pcx(const std::string& path, const picture& pic);

// The painters, one per data file. Each fills the whole picture (pixels and
// all 256 palette entries; call set_common_palette first).
void paint_velmarik_02(picture& pic);  // font3 sheet; credits' palette
void paint_velmarik_03(picture& pic);  // wire cube backdrop (entry 237 lines)
void paint_velmarik_04(picture& pic);  // font4 sheet
void paint_velmarik_05(picture& pic);  // wire pyramid backdrop (entry 160 lines)
void paint_velmarik_07(picture& pic);  // slide
void paint_velmarik_09(picture& pic);  // slide
void paint_velmarik_10(picture& pic);  // opening picture 1; quote cards' palette
void paint_velmarik_11(picture& pic);  // opening picture 2
void paint_velmarik_12(picture& pic);  // opening picture 3
void paint_velmarik_13(picture& pic);  // font2 sheet
void paint_velmarik_14(picture& pic);  // before the ball parts; their palette
void paint_velmarik_15(picture& pic);  // ball sheet
void paint_velmarik_16(picture& pic);  // slide
void paint_velmarik_17(picture& pic);  // slide; palette of the "contact us" card
void paint_velmarik_18(picture& pic);  // slide
void paint_velmarik_19(picture& pic);  // slide
void paint_velmarik_20(picture& pic);  // space trip frame; stars, carpet, tunnel
void paint_velmarik_21(picture& pic);  // light cube background (entries 208..223)
void paint_velmarik_22(picture& pic);  // before the advertisement card
void paint_velmarik_23(picture& pic);  // advertisement card background
