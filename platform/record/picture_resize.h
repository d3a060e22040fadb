// Resizing a picture of 0x00RRGGBB pixels for the recorders and the
// screenshots: nearest neighbour, or the average of a box of whole source
// pixels where the picture shrinks to half or less.
#pragma once
#include <cstdint>

// `src` is src_w x src_h, `dst` dst_w x dst_h. Along each axis, output
// pixel i starts at source pixel floor(i * src / dst) and averages
// max(1, src / dst) source pixels from there (integer division). So 320 to
// 640 doubles every pixel, 720 to 640 keeps the first 8 of every 9 columns
// (a text cell without its ninth column) and 720x400 to 320x200 averages
// boxes of 2x2.
void resize_xrgb(const uint32_t* src, int src_w, int src_h, uint32_t* dst, int dst_w, int dst_h);
