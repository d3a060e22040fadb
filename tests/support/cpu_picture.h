// What a window should show: a screen drawn by the CPU in a look, placed in
// an output as every backend places it, and how far a picture read back
// from a window is from it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/look/looks.h"
#include "platform/pc/machine.h"

// `view` in `look`, placed in an out_w x out_h output of black, as
// 0x00RRGGBB rows from the top (the blinking as it stands on the clock).
std::vector<uint32_t> cpu_picture(const screen_view& view, scale_mode look, int out_w, int out_h);

// The largest difference of one channel between two pictures of one size,
// and how many pixels differ at all.
struct picture_difference {
    int worst = 0;
    size_t differing = 0;
};
picture_difference compare_pictures(const std::vector<uint32_t>& shown, const std::vector<uint32_t>& expected);
