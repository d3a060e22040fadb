// The sharp, nearest and square looks on the CPU, for a window without a
// GPU (a software OpenGL rasteriser would spend most of a core on them), for
// the page (one pass instead of the canvas's two for the sharp look) and for
// the recordings: the same pixels as the GPU's (platform/look/look.frag).
// Works on 32-bit pixels byte by byte, so 0x00RRGGBB and RGBA alike.
#pragma once
#include <cstdint>

#include "platform/look/look_rows.h"

// Draws the src_w x src_h picture `src` into the dest_w x dest_h rectangle
// whose top-left pixel is `dest`, rows `dest_pitch` pixels apart. Pixels
// are sampled at their centres, as OpenGL does: nearest neighbour, or with
// `sharp` the picture is first enlarged by the whole multiples that fit
// (dest_w / src_w across, dest_h / src_h down, at least 1) and that is
// filtered linearly to the rectangle, with weights in 1/256 steps; where no
// multiple above 1 fits, sharp is nearest too.
//
// With `changed` (a flag for each source row), only the output rows made
// from a changed row are drawn; the others are left as they are. Returns the
// output rows [first, end) that were drawn (first == end: none).
look_rows draw_scaled(const uint32_t* src, int src_w, int src_h, uint32_t* dest, int dest_pitch, int dest_w, int dest_h,
                      bool sharp, const uint8_t* changed = nullptr);
