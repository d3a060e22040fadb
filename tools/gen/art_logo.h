// Bevelled metallic lettering for the title pictures. The letters are our
// own: stroke skeletons (straight bars and arcs with square ends) turned into
// a distance field, so that each letter gets a flat chrome face, a lit bevel,
// a dark outline and a soft drop shadow.
#pragma once
#include <cstdint>

#include "art.h"

// What a logo leaves at one screen pixel. Later logos only raise the part.
enum logo_part : uint8_t { logo_none, logo_shadow, logo_outline, logo_bevel, logo_face };

struct logo_pixel {
    uint8_t part;  // a logo_part
    float shade;   // face: chrome ramp position; bevel: brightness; shadow: strength (all 0..1)
};

struct logo_style {
    float size;                  // cap height in pixels
    float slant;                 // shear to the right per unit of height (0 = upright)
    float bold;                  // extra stroke thickness on each side, in cap heights
    float bevel;                 // bevel width in pixels
    float horizon;               // height of the chrome horizon above the baseline, in cap heights
    float shadow_dx, shadow_dy;  // drop-shadow offset in pixels
};

// Width in pixels of `text` set in `style` (letters the set lacks count as blanks).
float logo_width(const char* text, const logo_style& style);

// Adds `text` to `layer` (64000 pixels), its baseline at `baseline` and
// centred on x = `centre_x`.
void logo_render(const char* text, float centre_x, float baseline, const logo_style& style, logo_pixel* layer);

// Chrome ramp of `count` entries from `first`: the lower half runs from the
// sky's zenith colour to its horizon, the upper half from the ground at the
// horizon to the ground below, so that the face shows a sharp horizon.
void set_chrome_ramp(picture& pic, int first, int count, rgb6 zenith, rgb6 sky_horizon, rgb6 ground_horizon,
                     rgb6 ground);

// Paints the outline, bevel and face pixels of `layer`: faces dithered onto the
// chrome ramp, bevels onto the bevel ramp, outlines in `outline`.
void logo_paint(picture& pic, const logo_pixel* layer, int chrome_first, int chrome_count, int bevel_first,
                int bevel_count, uint8_t outline);

// A four-pointed glint centred on (x, y) with arms of `radius` pixels, painted
// with the brightest entries of the ramp first..first+count-1.
void paint_glint(picture& pic, int x, int y, int radius, int first, int count);
