// What the sheet pictures show around their cells: a dark, labelled
// background, never seen in the demo, that makes the files easy to tell
// apart in an image viewer.
#pragma once
#include <cstdint>

#include "picture.h"

// Entries of the backdrop: a dark ramp and the label colour.
constexpr int BACKDROP_RAMP = 64, BACKDROP_RAMP_LEN = 32, LABEL_COLOUR = 255;

// Sets entries 64..255 to the backdrop's colours and fills everything but
// the cell block (x 0..cells_w-1, y 0..cells_h-1) with the dark ground and
// the two lines of text.
void paint_sheet_backdrop(picture& pic, int cells_w, int cells_h, const char* title, const char* detail);

// Writes `text` with font4's designs in one colour from (x, y), 6 pixels
// per character; characters font4 lacks are left out as blanks.
void draw_label(picture& pic, int x, int y, const char* text, uint8_t index);
