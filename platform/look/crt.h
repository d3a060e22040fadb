// The crt look on the CPU: the picture as a VGA monitor of 1994 drew it, 400
// beam lines a picture (mode 13h's 200 rows each scanned twice, the text
// mode's 400 once) with dark gaps between them that close where the picture
// is bright. The same look as the GPU's (platform/look/look.frag, whose
// numbers these are), computed from tables; PHILOSOPHY.md says what it
// imitates and why.
#pragma once
#include <cstdint>

#include "platform/look/look_rows.h"

// Whether a picture `height` output pixels tall shows beam lines: at least
// CRT_MIN_PIXELS_PER_LINE pixels a line. Below that the lines could not be
// drawn without aliasing, and the look is the softened sharp one instead.
bool crt_shows_lines(int height);

// Draws the src_w x src_h picture `src` (0x00RRGGBB or RGBA bytes; 320x200
// or 720x400) into the dest_w x dest_h rectangle whose top-left pixel is
// `dest`, rows `dest_pitch` pixels apart. Byte 3 (the page's alpha) is
// carried from a pixel of the nearest line, never mixed.
//
// Across, every beam line is its source row with the beam's rise between
// pixels: a ramp CRT_SOFTNESS_DOTS dots of a 720-dot line wide (at least
// one output pixel), mixed as light (the signal to the power CRT_GAMMA).
// Down, each output pixel takes the mean over its height of the light of
// the three beam lines nearest its centre. With beam lines, a line's spot is
// a Gaussian of unit integral whose radius grows from CRT_SIGMA_DARK to
// CRT_SIGMA_BRIGHT line pitches with the line's signal there, each channel
// its own, and CRT_HALO of its light spreads as a Gaussian of radius
// CRT_SIGMA_HALO (the mean over at most two line pitches); without, each
// line is flat across its pitch and a pixel takes each line's share of it
// (of the three lines' part of it, where it is taller than two lines).
//
// With `changed` (a flag for each source row), only the output rows lit by
// a changed row are drawn; the others are left as they are. Returns the
// output rows drawn.
look_rows draw_crt(const uint32_t* src, int src_w, int src_h, uint32_t* dest, int dest_pitch, int dest_w, int dest_h,
                   const uint8_t* changed = nullptr);
