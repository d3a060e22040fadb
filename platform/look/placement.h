// Where the picture goes in the output, for every backend and look: the one
// computation of the picture's rectangle and its whole multiples.
#pragma once

#include "platform/platform.h"

struct picture_placement {
    int x, y, w, h;  // the rectangle, from the output's top left
    int mx, my;      // the whole multiples of the source that fit it, at least 1
};

// The picture of src_w x src_h pixels in an out_w x out_h output: square
// takes the largest whole multiple that fits both ways, centred; the other
// looks fill the largest 4:3 frame that fits, centred (letterboxed).
picture_placement place_picture(scale_mode look, int out_w, int out_h, int src_w, int src_h);
