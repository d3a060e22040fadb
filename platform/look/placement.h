// Where the picture goes in the output, for every backend and look: the one
// computation of the picture's rectangle and its whole multiples.
#pragma once

#include "platform/look/looks.h"

// The largest picture a look draws, either way, in pixels: a larger output
// gets it centred, black around. An 8K screen's width fits; OpenGL ES 3.0
// and WebGL2 on most GPUs draw it, and on the CPU one picture of it costs
// tens of milliseconds already.
constexpr int LARGEST_PICTURE = 8192;

struct picture_placement {
    int x, y, w, h;  // the rectangle, from the output's top left
    int mx, my;      // the whole multiples of the source that fit it, at least 1
};

// The picture of src_w x src_h pixels in an out_w x out_h output: square
// takes the largest whole multiple that fits both ways, centred; the other
// looks fill the largest 4:3 frame that fits, centred (letterboxed); either
// within LARGEST_PICTURE both ways.
picture_placement place_picture(scale_mode look, int out_w, int out_h, int src_w, int src_h);
